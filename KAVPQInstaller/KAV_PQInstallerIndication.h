// The installer's indication sender: an event of the catalogue as an
// alert of class "KAV_PQInstallerIndication", delivered into the
// provider's namespace (no trap is made for it).
#pragma once

#include <memory>
#include <string>

#include "CmpiCpp.h"
#include "IndicationDB.h"
#include "Logger.h"

namespace KAV {

class KAV_PQInstallerIndication {
 public:
  static const std::string _name;
  static const int PQInstallerHeartBeat = 100;

  KAV_PQInstallerIndication(Logger& log, const std::string& nameSpace);
  ~KAV_PQInstallerIndication();
  KAV_PQInstallerIndication(const KAV_PQInstallerIndication&) = delete;
  KAV_PQInstallerIndication& operator=(const KAV_PQInstallerIndication&) = delete;
  void sendIndication(int eventID, const std::string& PQInstallerAME, const CmpiCpp::CmpiContext& context);

 private:
  const std::string _nameSpace;
  Logger _log;
  std::unique_ptr<IndicationDB> _PQInstallerDB;
};

}  // namespace KAV

// The management processor's "ipmanager" blob of the blob namespace
// "perm", read anew for every request.
#pragma once

#include <string>

#include "CmpiManagedInstance.h"
#include "Logger.h"
#include "MPMRASMIF.h"

namespace KAV {

class KAV_LumoBlobdata : public CmpiManagedInstance {
 public:
  static const std::string _name;
  KAV_LumoBlobdata(Logger& log, const std::string& nameSpace, const MPMRASMIF& mp);
  ~KAV_LumoBlobdata() override;
  CmpiCpp::CmpiObjectPath getPath() override;
  CmpiCpp::CmpiInstance getInstance() override;
  CmpiCpp::CmpiName getClassName() override { return CmpiCpp::CmpiName(_name); }

 private:
  const std::string _nameSpace;
  Logger _log;
  MPMRASMIF _mpMraSmifObject;
};

}  // namespace KAV

// The one capabilities instance of the installation service: what
// InstallFromURI supports, as fixed values.
#pragma once

#include <string>

#include "CmpiManagedInstance.h"
#include "Logger.h"

namespace KAV {

class KAV_PQInstallationServiceCapabilities : public CmpiManagedInstance {
 public:
  static const std::string _name;

  static const CMPIUint16 PQISCActionsNone = 2;
  static const CMPIUint16 PQISCActionsURI = 5;
  static const CMPIUint16 PQISCExtendedResourceTypePakkit = 12;
  static const CMPIUint16 PQISCTargetOSTypeVM = 39;
  static const CMPIUint16 PQISCTargetOSTypeVMwareESXi = 104;
  static const CMPIUint16 PQISCInstallOptionDeferReset = 2;
  static const CMPIUint16 PQISCInstallOptionForceInstall = 3;
  static const CMPIUint16 PQISCInstallOptionInstall = 4;
  static const CMPIUint16 PQISCInstallOptionUpdate = 5;
  static const CMPIUint16 PQISCInstallOptionRepair = 6;
  static const CMPIUint16 PQISCInstallOptionReboot = 7;
  static const CMPIUint16 PQISCInstallOptionPassword = 8;
  static const CMPIUint16 PQISCInstallOptionUninstall = 9;
  static const CMPIUint16 PQISCInstallOptionLog = 10;
  static const CMPIUint16 PQISCInstallOptionSilentMode = 11;
  static const CMPIUint16 PQISCInstallOptionAdminstrativeMode = 12;
  static const CMPIUint16 PQISCInstallOptionScheduleInstallAt = 13;
  static const CMPIUint16 PQISCInstallOptionQNUnpack = 32768;
  static const CMPIUint16 PQISCInstallOptionQNFile = 32769;
  static const CMPIUint16 PQISCInstallOptionQNDiscovery = 32770;
  static const CMPIUint16 PQISCInstallOptionQNDowngrade = 32771;
  static const CMPIUint16 PQISCInstallOptionQNMutual = 32772;
  static const CMPIUint16 PQISCInstallOptionExecTime = 32773;
  static const CMPIUint16 PQISCURISchemeFile = 3;
  static const CMPIUint16 PQISCURISchemeHttp = 5;

  KAV_PQInstallationServiceCapabilities(Logger& log, const std::string& nameSpace);
  ~KAV_PQInstallationServiceCapabilities() override;
  CmpiCpp::CmpiObjectPath getPath() override;
  CmpiCpp::CmpiInstance getInstance() override;
  CmpiCpp::CmpiName getClassName() override { return CmpiCpp::CmpiName(_name); }

 private:
  const std::string _nameSpace;
  Logger _log;
};

}  // namespace KAV

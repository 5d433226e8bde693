// The installer's software installation service. Its InstallFromURI checks
// the request, prepares the work directories, turns the install options
// into the flasher's options and creates the job with its two
// associations, which the provider then adds to its collection.
#pragma once

#include <string>
#include <vector>

#include "CmpiManagedInstance.h"
#include "Logger.h"

namespace KAV {

class KAV_PQInstallationService : public CmpiManagedInstance {
 public:
  static const std::string _name;

  static const CMPIUint16 PQISInstallOptionDeferReset = 2;
  static const CMPIUint16 PQISInstallOptionForceInstall = 3;
  static const CMPIUint16 PQISInstallOptionInstall = 4;
  static const CMPIUint16 PQISInstallOptionUpdate = 5;
  static const CMPIUint16 PQISInstallOptionRepair = 6;
  static const CMPIUint16 PQISInstallOptionReboot = 7;
  static const CMPIUint16 PQISInstallOptionPassword = 8;
  static const CMPIUint16 PQISInstallOptionUninstall = 9;
  static const CMPIUint16 PQISInstallOptionLog = 10;
  static const CMPIUint16 PQISInstallOptionSilentMode = 11;
  static const CMPIUint16 PQISInstallOptionAdminstrativeMode = 12;
  static const CMPIUint16 PQISInstallOptionSchedulInstallAt = 13;
  static const CMPIUint16 PQISInstallOptionQNUnpack = 0x8000;
  static const CMPIUint16 PQISInstallOptionQNFile = 0x8001;
  static const CMPIUint16 PQISInstallOptionQNDiscovery = 0x8002;
  static const CMPIUint16 PQISInstallOptionQNDowngrade = 0x8003;
  static const CMPIUint16 PQISInstallOptionQNMutual = 0x8004;
  static const CMPIUint16 PQISInstallOptionExecTime = 0x8005;

  static const CMPIUint32 PQISURIStatusOK = 0;
  static const CMPIUint32 PQISURIStatusNotSupported = 1;
  static const CMPIUint32 PQISURIStatusError = 2;
  static const CMPIUint32 PQISURIStatusTimeout = 3;
  static const CMPIUint32 PQISURIStatusFailed = 4;
  static const CMPIUint32 PQISURIStatusInvalidParm = 5;
  static const CMPIUint32 PQISURIStatusTargetInUse = 6;
  static const CMPIUint32 PQISURIStatusJobStarted = 4096;
  static const CMPIUint32 PQISURIStatusUnsuppTargetType = 4097;
  static const CMPIUint32 PQISURIStatusSilentInstallNotSupp = 4098;
  static const CMPIUint32 PQISURIStatusDowngradeNotSupp = 4099;
  static const CMPIUint32 PQISURIStatusNotEnoughMem = 4100;
  static const CMPIUint32 PQISURIStatusNotEnoughSwap = 4101;
  static const CMPIUint32 PQISURIStatusUnsuppVersionTrans = 4102;
  static const CMPIUint32 PQISURIStatusNotEnoughDiskSpace = 4103;
  static const CMPIUint32 PQISURIStatusMismatch = 4104;
  static const CMPIUint32 PQISURIStatusMissingDepend = 4105;
  static const CMPIUint32 PQISURIStatusNA = 4106;
  static const CMPIUint32 PQISURIStatusURINotAccessible = 4107;

  KAV_PQInstallationService(Logger& log, const std::string& nameSpace);
  ~KAV_PQInstallationService() override;
  CmpiCpp::CmpiObjectPath getPath() override;
  CmpiCpp::CmpiInstance getInstance() override;
  CmpiCpp::CmpiName getClassName() override { return CmpiCpp::CmpiName(_name); }
  using CmpiManagedInstance::invokeMethod;
  void manageDynamic(const CmpiCpp::CmpiContext&) {}

  // InstallFromURI: delivers "Job" and 4096 and starts the job, or throws.
  void invokeMethod(const CmpiCpp::CmpiName& methodName, const CmpiCpp::CmpiArgs& in,
                    CmpiCpp::CmpiContext* threadContext, CmpiCpp::CmpiMethodResult& result,
                    std::vector<CmpiManagedInstance*>& instancesToAdd);

 private:
  const std::string _nameSpace;
  Logger _log;
  uint32_t _jobId;
};

}  // namespace KAV

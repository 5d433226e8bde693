// The installer module's provider: its instances answered from the
// collection, "PerformWork" (the heartbeat and the removal of expired
// jobs), InstallFromURI on the installation service and the job methods,
// each client method after a rights check with the host's authorization
// service. At most one installation job is active at a time.
#pragma once

#include <memory>
#include <string>

#include "HardwareProvider.h"

namespace KAV {

class KAVPQInstallerProvider : public HardwareProvider {
 public:
  static const std::string providerName;       // "KAVPQInstaller"
  static const std::string providerNameSpace;  // "root/qnz"

  KAVPQInstallerProvider(const CmpiCpp::CmpiBroker& broker, Logger& log);
  ~KAVPQInstallerProvider() override;

  void invokeMethod(const CmpiCpp::CmpiContext& context, const CmpiCpp::CmpiObjectPath& path,
                    const CmpiCpp::CmpiName& methodName, const CmpiCpp::CmpiArgs& in,
                    CmpiCpp::CmpiMethodResult& result) override;

 protected:
  int _backgroundWorker(const CmpiCpp::CmpiContext& context) override;

 private:
  void _cmpiManagedInstanceFactory();
  void _checkPermissions(const CmpiCpp::CmpiContext& context);
  CmpiManagedInstance* _lookUp(const CmpiCpp::CmpiObjectPath& path);

  bool _activeJob;
  std::unique_ptr<CmpiCpp::CmpiContext> _threadContext;
};

}  // namespace KAV

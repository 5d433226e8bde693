#include "KAVPQInstallerProvider.h"

#include <algorithm>
#include <new>
#include <vector>

#include "AutoMutex.h"
#include "InstallerPaths.h"
#include "KAVUtil.h"
#include "KAV_LumoBlobdata.h"
#include "KAV_PQInstallationService.h"
#include "KAV_PQInstallationServiceCapabilities.h"
#include "KAV_PQInstallerAssociations.h"
#include "KAV_PQInstallerConcreteJob.h"
#include "KAV_PQInstallerIndication.h"
#include "MPMRASMIF.h"
#include "PackageTransfer.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAVPQInstallerProvider::providerName = "KAVPQInstaller";
const std::string KAVPQInstallerProvider::providerNameSpace = "root/qnz";

namespace {

// libcurl's global set-up is not thread-safe: done once, when the module
// is loaded, before any request thread can reach it.
const bool transfersReady = (initPackageTransfers(), true);

}  // namespace

KAVPQInstallerProvider::KAVPQInstallerProvider(const CmpiBroker& broker, Logger& log)
    : HardwareProvider(broker, log, neverUnload, OtherMethodNotFound), _activeJob(false) {
  (void)transfersReady;
  _cmpiManagedInstanceFactory();
}

KAVPQInstallerProvider::~KAVPQInstallerProvider() {
  _log.info("dxtor()");
  // The jobs (and their threads) go before the context their threads use.
  _managedCollection.clear();
}

void KAVPQInstallerProvider::_cmpiManagedInstanceFactory() {
  _log.info("_cmpiManagedInstanceFactory");
  CmpiObjectPath system = KAVUtil::getComputerSystemPath();
  try {
    auto* service = new KAV_PQInstallationService(_log, providerNameSpace);
    _managedCollection.createInstance(service);
    _managedCollection.createInstance(new KAV_PQInstallerHostedService(_log, providerNameSpace, service, system));
    auto* capabilities = new KAV_PQInstallationServiceCapabilities(_log, providerNameSpace);
    _managedCollection.createInstance(capabilities);
    _managedCollection.createInstance(
        new KAV_PQInstallerElementCapabilities(_log, providerNameSpace, service, capabilities));
    MPMRASMIF mp(_log);
    _managedCollection.createInstance(new KAV_LumoBlobdata(_log, providerNameSpace, mp));
  } catch (const std::bad_alloc&) {
    _log.error("_cmpiManagedInstanceFactory failed to create objects!");
    throw CmpiStatus(100, "_cmpiManagedInstanceFactory failed to create objects!");
  }
}

void KAVPQInstallerProvider::_checkPermissions(const CmpiContext& context) {
  _log.info("Getting username");
  const CMPIContext* ctx = context.toCMPI();
  CMPIStatus st = {CMPI_RC_ERR_FAILED, nullptr};
  CMPIData principal = {};
  if (ctx) principal = ctx->ft->getEntry(ctx, CMPIPrincipal, &st);
  if (st.rc != CMPI_RC_OK || principal.type != CMPI_string || (principal.state & CMPI_nullValue) ||
      !principal.value.string) {
    _log.error("Error determining caller user name.");
    throw CmpiStatus(CMPI_RC_ERR_FAILED, "Error determining caller user name.");
  }
  std::string user = CmpiData(principal).str();

  _log.info("Getting user permissions");
  CmpiBroker broker(KAVUtil::getBroker());
  CmpiObjectPath path = makeCmpiObjectPath(broker, "root/cimv2", "VMware_UserAuthorizationService");
  path.addKey("Name", "VMware:UserAuthorizationService");
  path.setHost(KAVUtil::getHostName());
  CmpiArgs in = makeCmpiArgs(broker);
  in.addArg("User", user);
  CmpiArgs out = makeCmpiArgs(broker);
  CmpiData answer;
  _log.info("invoking VMware method");
  try {
    CmpiMBService mb(KAVUtil::getBroker(), _log);
    answer = mb.invokeMethod(context, path, "CheckPermissions", in, out);
  } catch (const CmpiStatus& s) {
    _log.error("CIM exception validating user permissions: %s", s.str().c_str());
    throw CmpiStatus(CMPI_RC_ERR_ACCESS_DENIED);
  } catch (...) {
    _log.error("unknown exception validating user permissions");
    throw CmpiStatus(CMPI_RC_ERR_ACCESS_DENIED);
  }
  _log.info("After invoking VMware method");
  _log.info("After invoking VMware method, methodResult type = %d; methodResult value = %s", int(answer.getType()),
            answer.str().c_str());
  CMPIUint16 granted = 0;
  try {
    granted = answer;
  } catch (const CmpiStatus&) {
    // An answer of another type grants nothing.
    _log.error("permission denied");
    throw CmpiStatus(CMPI_RC_ERR_ACCESS_DENIED);
  }
  _log.info("Result value as uint16 = %d", int(granted));
  if (granted != 5) {
    _log.error("permission denied");
    throw CmpiStatus(CMPI_RC_ERR_ACCESS_DENIED);
  }
  _log.info("Permission granted");
}

CmpiManagedInstance* KAVPQInstallerProvider::_lookUp(const CmpiObjectPath& path) {
  CmpiObjectPath local(path);
  local.setHost(KAVUtil::getHostName());
  return _managedCollection.getManagedInstance(local);
}

void KAVPQInstallerProvider::invokeMethod(const CmpiContext& context, const CmpiObjectPath& path,
                                          const CmpiName& methodName, const CmpiArgs& in,
                                          CmpiMethodResult& result) {
  _log.info("Calling invokeMethod");
  _log.info("Calling invokeMethod with name %s:", methodName.c_str());
  if (methodName == CmpiName(WorkerMethodName)) {
    HardwareProvider::invokeMethod(context, path, methodName, in, result);
    return;
  }
  if (methodName == CmpiName("InstallFromURI")) {
    _log.info("In InstallFromURI code");
    _checkPermissions(context);
    AutoMutex lock(&_mutex);
    if (!_threadContext) {
      _log.info("Calling prepareAttachThread");
      const CMPIBroker* broker = KAVUtil::getBroker();
      CMPIContext* prepared = broker->bft->prepareAttachThread(broker, context.toCMPI());
      _log.info("Creating thread context");
      _threadContext.reset(new CmpiContext(prepared));
      _log.info("Adding thread context");
      if (prepared) {
        CMPIValue v;
        v.boolean = 1;
        prepared->ft->addEntry(prepared, "kavexecutive", &v, CMPI_boolean);
      }
    }
    if (path.getClassName() != CmpiName(KAV_PQInstallationService::_name)) {
      const char* text = "Installation Service classname not used for installFromURI()";
      _log.error("%s", text);
      throw CmpiStatus(CMPI_RC_ERR_NOT_FOUND, text);
    }
    if (_activeJob) {
      _log.error("Error only one active Job allowed.");
      result.deliver(KAV_PQInstallationService::PQISURIStatusTargetInUse);
      return;
    }
    CmpiManagedInstance* mi = _lookUp(path);
    if (!mi) {
      const char* text = "Not Installation Service instance for installFromURI()";
      _log.error("%s", text);
      throw CmpiStatus(CMPI_RC_ERR_NOT_FOUND, text);
    }
    _log.info("Instance is installation service for InstallFromURI");
    auto* service = dynamic_cast<KAV_PQInstallationService*>(mi);
    if (!service) {
      const char* text = "Installation Service instance not found for installFromURI()";
      _log.error("%s", text);
      throw CmpiStatus(CMPI_RC_ERR_NOT_FOUND, text);
    }
    _log.info("Calling installation service InstallFromURI");
    std::vector<CmpiManagedInstance*> instancesToAdd;
    service->invokeMethod(methodName, in, _threadContext.get(), result, instancesToAdd);
    _log.info("Adding Job instances %d:", int(instancesToAdd.size()));
    _activeJob = true;
    for (CmpiManagedInstance* added : instancesToAdd) _managedCollection.createInstance(added);
    return;
  }
  if (methodName == CmpiName("GetDetailedStatus") || methodName == CmpiName("GetDiscoveryData") ||
      methodName == CmpiName("RequestStateChange")) {
    _log.info("In GetXXX code");
    _checkPermissions(context);
    AutoMutex lock(&_mutex);
    const std::string method = methodName.str();
    if (path.getClassName() != CmpiName(KAV_PQInstallerConcreteJob::_name)) {
      std::string text = "Installation Job classname not used for " + method;
      _log.error("%s", text.c_str());
      throw CmpiStatus(CMPI_RC_ERR_NOT_FOUND, text);
    }
    CmpiManagedInstance* mi = _lookUp(path);
    if (!mi) {
      std::string text = "Not Installation Job instance for " + method;
      _log.error("%s", text.c_str());
      throw CmpiStatus(CMPI_RC_ERR_NOT_FOUND, text);
    }
    auto* job = dynamic_cast<KAV_PQInstallerConcreteJob*>(mi);
    if (!job) {
      std::string text = "Installation Job instance not found for " + method;
      _log.error("%s", text.c_str());
      throw CmpiStatus(CMPI_RC_ERR_NOT_FOUND, text);
    }
    job->invokeMethod(methodName, in, result);
    return;
  }
  throw CmpiStatus(CMPI_RC_ERR_METHOD_NOT_FOUND);
}

int KAVPQInstallerProvider::_backgroundWorker(const CmpiContext& context) {
  _log.info("::_backgroundWorker");
  if (_readyToSendIndications) {
    _log.info("Creating PQInstallerIndication object");
    KAV_PQInstallerIndication sender(_log, providerNameSpace);
    _log.info("Done creating PQInstallerIndication object");
    if (_heartBeatIndicationEnabled) sender.sendIndication(KAV_PQInstallerIndication::PQInstallerHeartBeat, "", context);
  }

  AutoMutex lock(&_mutex);
  _log.info("Looking for expired jobs to be removed");
  std::vector<CmpiObjectPath> jobs;
  std::vector<uint32_t> held;
  bool active = false;
  uint32_t lastExpired = 0;
  for (unsigned i = 0; i < _managedCollection.size(); ++i) {
    auto* job = dynamic_cast<KAV_PQInstallerConcreteJob*>(_managedCollection.getManagedInstance(i));
    if (!job) continue;
    bool expired = false;
    job->manageDynamic(context, expired);
    if (expired) {
      jobs.push_back(job->getPath());
      lastExpired = std::max(lastExpired, job->jobNumber());
    } else {
      held.push_back(job->jobNumber());
    }
    if (job->getCompletionTime() == 0) active = true;
  }
  _activeJob = active;
  // The status files that jobs of an earlier provider kept have expired
  // with the later job (an expired job removes its own); below job 0
  // there are none.
  if (lastExpired > 0) InstallerPaths::removeKeptStatusBelow(lastExpired, held);

  _log.info("Looking for associations to jobs to be removed");
  std::vector<CmpiObjectPath> associations;
  for (unsigned i = 0; i < _managedCollection.size(); ++i) {
    auto* assoc = dynamic_cast<CmpiManagedInstanceAssociation*>(_managedCollection.getManagedInstance(i));
    if (!assoc) continue;
    for (const CmpiObjectPath& job : jobs)
      if (!assoc->getAssociatedPath(job).empty()) associations.push_back(assoc->getPath());
  }
  _log.info("Removing %d association instances", int(associations.size()));
  for (const CmpiObjectPath& p : associations) _managedCollection.deleteInstance(p);
  _log.info("Removing %d job instances", int(jobs.size()));
  for (const CmpiObjectPath& p : jobs) _managedCollection.deleteInstance(p);
  return 0;
}

}  // namespace KAV

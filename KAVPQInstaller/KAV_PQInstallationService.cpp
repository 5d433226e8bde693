#include "KAV_PQInstallationService.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <new>

#include "Host/HostSeam.h"
#include "InstallerPaths.h"
#include "KAVUtil.h"
#include "KAV_PQInstallerAssociations.h"
#include "KAV_PQInstallerConcreteJob.h"
#include "PackageTransfer.h"
#include "ProviderClass.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_PQInstallationService::_name = "KAV_PQInstallationService";

namespace {

const char* const kServiceName = "QN Pakkit Installer";

// One named argument, its read failures turned into status 4 with the
// texts of that argument.
CmpiData argument(Logger& log, const CmpiArgs& in, const char* name, const std::string& notFound,
                  const std::string& badType, const std::string& other, std::string* text) {
  try {
    CmpiData d = in.getArg(name);
    if (text) *text = static_cast<std::string>(d);
    return d;
  } catch (const CmpiStatus& s) {
    std::string why = s.getRC() == 6 || s.getRC() == 12    ? notFound
                      : s.getRC() == 13 || s.getRC() == 61 ? badType
                                                           : other + s.getMsg();
    log.error("%s", why.c_str());
    throw CmpiStatus(CMPI_RC_ERR_INVALID_PARAMETER, why);
  }
}

[[noreturn]] void fail(Logger& log, const std::string& text) {
  log.error("%s", text.c_str());
  throw CmpiStatus(CMPI_RC_ERR_INVALID_PARAMETER, text);
}

}  // namespace

KAV_PQInstallationService::KAV_PQInstallationService(Logger& log, const std::string& nameSpace)
    : _nameSpace(nameSpace), _log(classLogger(log, _name)), _jobId(0) {
  _log.info("cxtor()");
}

KAV_PQInstallationService::~KAV_PQInstallationService() { _log.info("dxtor()"); }

CmpiObjectPath KAV_PQInstallationService::getPath() {
  CmpiObjectPath path = classPath(_nameSpace, _name);
  path.addKey("SystemCreationClassName", ScopedCentralClassName);
  path.addKey("CreationClassName", _name);
  path.addKey("SystemName", KAVUtil::getHostName());
  path.addKey("Name", kServiceName);
  return path;
}

CmpiInstance KAV_PQInstallationService::getInstance() {
  CmpiBroker broker(KAVUtil::getBroker());
  CmpiInstance inst = makeCmpiInstance(broker, getPath());
  inst.addProperty("SystemCreationClassName", ScopedCentralClassName);
  inst.addProperty("CreationClassName", _name);
  inst.addProperty("SystemName", KAVUtil::getHostName());
  for (const char* p : {"Name", "ElementName", "Description", "Caption"}) inst.addProperty(p, kServiceName);
  inst.addProperty("EnabledState", CMPIUint16(5));
  inst.addProperty("RequestedState", CMPIUint16(12));
  inst.addProperty("EnabledDefault", CMPIUint16(2));
  inst.addProperty("Status", "OK");
  inst.addProperty("HealthState", CMPIUint16(5));
  CmpiArray op = makeCmpiArray(broker, 1, CMPI_uint16);
  op.setElementAt(0, CMPIUint16(2));
  inst.addProperty("OperationalStatus", op);
  CmpiArray texts = makeCmpiArray(broker, 1, CMPI_string);
  texts.setElementAt(0, "Service is operating properly");
  inst.addProperty("StatusDescriptions", texts);
  return inst;
}

void KAV_PQInstallationService::invokeMethod(const CmpiName& methodName, const CmpiArgs& in,
                                             CmpiContext* threadContext, CmpiMethodResult& result,
                                             std::vector<CmpiManagedInstance*>& instancesToAdd) {
  _log.info("In invokeMethod");
  if (methodName != CmpiName("InstallFromURI")) throw CmpiStatus(CMPI_RC_ERR_METHOD_NOT_FOUND);
  _log.info("In InstallFromURI");
  if (in.getArgCount() != 4) {
    _log.error("Incorrect number of arguments in installFromURI()");
    throw CmpiStatus(CMPI_RC_ERR_INVALID_PARAMETER);
  }

  std::string uri;
  argument(_log, in, "URI", "URI parameter not found in InstallFromURI()",
           "Invalid type for URI parameter in InstallFromURI(): ", "Error getting URI parameter in InstallFromURI(): ",
           &uri);
  const std::string shown = redactedURI(uri);

  _log.info("::invokeMethod::installFromURI getting InstallOptions");
  CmpiData optionsData = argument(_log, in, "InstallOptions", "InstallOptions parameter not found in InstallFromURI()",
                                  "Invalid type for InstallOptions parameter in InstallFromURI(): ",
                                  "Error getting InstallOptions parameter in InstallFromURI(): ", nullptr);
  _log.info("installFromURI checking InstallOptions");
  if (optionsData.isNull() || !optionsData.isArray() || optionsData.getType() != CMPI_uint16) {
    _log.error("Invalid InstallOptions parameter in InstallFromURI(): ");
    throw CmpiStatus(CMPI_RC_ERR_INVALID_PARAMETER);
  }
  _log.info("installFromURI saving InstallOptions");
  CmpiArray options = optionsData;
  _log.info("installFromURI InstallOptions array size = %d type = %d", int(options.getSize()),
            int(options.getSimpleType()));

  _log.info("installFromURI getting InstallOptionValues");
  CmpiData valuesData = argument(_log, in, "InstallOptionValues",
                                 "InstallOptionValues parameter not found in InstallFromURI()",
                                 "Invalid type for InstallOptionValues parameter in InstallFromURI(): ",
                                 "Error getting InstallOptionValues parameter in InstallFromURI(): ", nullptr);
  _log.info("installFromURI checking InstallOptionValues");
  if (valuesData.isNull() || !valuesData.isArray() || valuesData.getType() != CMPI_string) {
    _log.error("Invalid InstallOptionValues parameter in InstallFromURI(): ");
    throw CmpiStatus(CMPI_RC_ERR_INVALID_PARAMETER);
  }
  _log.info("installFromURI saving InstallOptionValues");
  CmpiArray values = valuesData;
  _log.info("installFromURI InstallOptionValues array size = %d type = %d", int(values.getSize()),
            int(values.getSimpleType()));
  if (options.getSize() != values.getSize())
    fail(_log, "Mismatched InstallOptions and InstallOptionValues parameters in InstallFromURI(): ");

  _log.info("validating InstallOption and InstallOptionValues");
  const std::vector<std::string> dirs = {InstallerPaths::VarRoot, InstallerPaths::TmpRoot, InstallerPaths::LibraryDir,
                                         InstallerPaths::VarWork, InstallerPaths::TmpWork};
  for (size_t i = 0; i < dirs.size(); ++i) {
    const char* dir = dirs[i].c_str();
    // A directory put in place whole comes with the later ones inside it.
    std::vector<std::string> within;
    for (size_t j = i + 1; j < dirs.size(); ++j)
      if (dirs[j].compare(0, dirs[i].size(), dirs[i]) == 0) within.push_back(dirs[j].substr(dirs[i].size()));
    int err = 0;
    std::string moved;
    InstallerPaths::WorkDirResult made =
        InstallerPaths::makeWorkDirectory(KAVHost::hostPath(dir), err, moved, within);
    if (!moved.empty())
      _log.warn("work directory %s was another user's: moved aside to %s", dir, moved.c_str());
    if (made == InstallerPaths::WorkDirOk) continue;
    if (made == InstallerPaths::WorkDirUnsafe)
      _log.error("work directory %s is not a root-owned directory closed to others", dir);
    _log.error("_invokeMethod InstallFromURI() failed to create directory: %d!", err);
    throw CmpiStatus(100, "_invokeMethod InstallFromURI() failed to create directory!");
  }

  // The job's number first: the use and discovery files bear it too. It
  // counts as taken once the job is made.
  uint32_t jobId = 0;
  std::string counterFault;
  if (!InstallerPaths::nextJobNumber(_jobId, jobId, counterFault)) {
    _log.error("_invokeMethod InstallFromURI() cannot read the next job number: %s", counterFault.c_str());
    throw CmpiStatus(100, "_invokeMethod InstallFromURI() cannot read the next job number!");
  }

  bool deferReset = false, force = false, install = false, repair = false, reboot = false, silent = false,
       discovery = false, downgrade = false, mutual = false, useFileOption = false;
  std::string useFile;
  uint32_t execTime = 0;
  for (unsigned i = 0; i < options.getSize(); ++i) {
    CmpiData element = options.getElementAt(i);
    _log.info("installFromURI InstallOptions %d element type %d", int(i), int(element.getType()));
    _log.info("installFromURI getting InstallOption element %d as CMPIUint16", int(i));
    CMPIUint16 option = element;
    _log.info("installFromURI getting InstallOption element[%d] = %d", int(i), int(option));
    switch (option) {
      case PQISInstallOptionDeferReset: deferReset = true; break;
      case PQISInstallOptionForceInstall: force = true; break;
      case PQISInstallOptionInstall: install = true; break;
      case PQISInstallOptionRepair: repair = true; break;
      case PQISInstallOptionReboot: reboot = true; break;
      case PQISInstallOptionSilentMode: silent = true; break;
      case PQISInstallOptionQNDiscovery: discovery = true; break;
      case PQISInstallOptionQNDowngrade: downgrade = true; break;
      case PQISInstallOptionQNMutual: mutual = true; break;
      case PQISInstallOptionQNFile: {
        useFileOption = true;
        _log.info("installFromURI validating InstallOptionValues for QNFile option");
        CmpiData value = values.getElementAt(i);
        _log.info("installFromURI InstallOptionValues for QNFile option element type %d", int(value.getType()));
        std::string text = value.isNull() ? "" : value.str();
        if (text.empty()) fail(_log, "Missing InstallOptionValues value in InstallFromURI(): ");
        _log.error("Use File String read: %s", text.c_str());
        useFile = InstallerPaths::numbered("/tmp/vlr/KAVPQInstaller/QNZDiscoveryUse_", jobId);
        int fd = open(useFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0660);
        // Without the file the flasher would be handed a path to nothing.
        if (fd < 0) fail(_log, "Cannot create file for Use File option value in  InstallFromURI(): ");
        text += "\n";
        bool written = write(fd, text.data(), text.size()) == ssize_t(text.size());
        if (close(fd) != 0) written = false;
        if (!written) fail(_log, "Cannot write use file data for Use File option value in  InstallFromURI(): ");
        break;
      }
      case PQISInstallOptionExecTime: {
        _log.info("installFromURI validating InstallOptionValues for ExecTime");
        CmpiData value = values.getElementAt(i);
        _log.info("installFromURI InstallOptionValues for ExecTime element type %d ", int(value.getType()));
        std::string text = value.isNull() ? "" : value.str();
        if (text.empty()) fail(_log, "Missing InstallOptionValues value for ExecTime in InstallFromURI(): ");
        int converted = int(strtol(text.c_str(), nullptr, 10));
        _log.error("ExecTime unconverted value = %s", text.c_str());
        _log.error("ExecTime converted value = %d", converted);
        if (converted == 0) fail(_log, "Invalid InstallOptionValues value for ExecTime in InstallFromURI(): ");
        execTime = uint32_t(converted);
        break;
      }
      default:
        fail(_log, "Invalid or unsupported value for InstallOptions parameter in InstallFromURI(): ");
    }
  }

  _log.info("installFromURI() with URI = %s", shown.c_str());
  for (unsigned i = 0; i < options.getSize(); ++i) {
    _log.info("installFromURI() with InstallOptions[%d] = %d", int(i), int(CMPIUint16(options.getElementAt(i))));
    CmpiData value = values.getElementAt(i);
    _log.info("installFromURI() with InstallOptionValues[%d] = %s", int(i), value.isNull() ? "" : value.str().c_str());
  }
  const char* const badScheme = "Invalid URI scheme in URI parameter in InstallFromURI(): ";
  if (uri.compare(0, 7, "http://") != 0) fail(_log, badScheme);
  if (!install && !discovery) fail(_log, "Missing install discovery option in InstallFromURI(): ");
  if (discovery && (install || useFileOption || reboot || deferReset || force || repair || downgrade || mutual))
    fail(_log, "install option found in discovery request InstallFromURI(): ");
  if (install && deferReset && reboot)
    fail(_log, "mutually exclusive install option reboot and defer reset found InstallFromURI(): ");
  std::string localFile = InstallerPaths::localFile(uri);
  if (localFile.empty()) fail(_log, badScheme);

  _log.info("Setup Jobs");
  std::vector<std::string> flasherOptions;
  if (discovery) {
    if (silent) flasherOptions.push_back("-s");
    flasherOptions.push_back("-d");
    flasherOptions.push_back(InstallerPaths::numbered("/var/vlr/KAVPQInstaller/QNZDiscovery_", jobId));
  } else {
    if (force) flasherOptions.push_back("-f");
    if (silent) flasherOptions.push_back("-s");
    if (reboot) flasherOptions.push_back("-r");
    if (repair) flasherOptions.push_back("-e");
    if (useFileOption) {
      flasherOptions.push_back("-u");
      flasherOptions.push_back(useFile);
    }
    if (downgrade) flasherOptions.push_back("-g");
    if (mutual) flasherOptions.push_back("-m");
  }
  _log.info("installFromURI() with localfile = %s and %d options", localFile.c_str(), int(flasherOptions.size()));
  for (size_t i = 0; i < flasherOptions.size(); ++i)
    _log.info("installFromURI() option[%d] = %s", int(i), flasherOptions[i].c_str());

  int numberErr = 0;
  if (!InstallerPaths::keepJobNumber(jobId, numberErr)) {
    _log.error("_invokeMethod InstallFromURI() failed to keep the next job number in %s: %s!",
               KAVHost::hostPath(InstallerPaths::NextJob).c_str(),
               numberErr == EAGAIN ? "something else took its fresh file at every try, the counter is left as it was"
                                   : strerror(numberErr));
    throw CmpiStatus(100, "_invokeMethod InstallFromURI() failed to keep the next job number!");
  }
  _jobId = jobId + 1;

  _log.info("Create Jobs");
  KAV_PQInstallerConcreteJob* job = nullptr;
  try {
    job = new KAV_PQInstallerConcreteJob(_log, _nameSpace, flasherOptions, uri, localFile, useFile, jobId, execTime);
    instancesToAdd.push_back(job);
    instancesToAdd.push_back(new KAV_PQInstallerJobHostedDependency(_log, _nameSpace, this, job));
    instancesToAdd.push_back(new KAV_PQInstallerOwningJobElement(_log, _nameSpace, this, job));
  } catch (const std::bad_alloc&) {
    for (CmpiManagedInstance* mi : instancesToAdd) delete mi;
    instancesToAdd.clear();
    _log.error("_invokeMethod InstallFromURI() failed to create objects!");
    throw CmpiStatus(100, "_invokeMethod InstallFromURI() failed to create objects!");
  }
  result.deliver(CmpiName("Job"), job->getPath());
  result.deliver(PQISURIStatusJobStarted);
  _log.info("InstallFromURI method request PID: %d  PPID: %d", int(getpid()), int(getppid()));
  job->startJob(threadContext);
}

}  // namespace KAV

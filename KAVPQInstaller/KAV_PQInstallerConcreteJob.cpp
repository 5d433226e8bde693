#include "KAV_PQInstallerConcreteJob.h"

#include <dirent.h>
#include <errno.h>
#include <sys/stat.h>
#include <syslog.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "Host/HostSeam.h"
#include "InstallerPaths.h"
#include "KAVUtil.h"
#include "PackageTransfer.h"
#include "ProviderClass.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_PQInstallerConcreteJob::_name = "KAV_PQInstallerConcreteJob";

namespace {

std::vector<std::string> pieces(FILE* f, size_t most) {
  std::vector<std::string> out;
  std::vector<char> buf(most + 1);
  while (fgets(buf.data(), int(buf.size()), f)) out.push_back(buf.data());
  return out;
}

bool exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

CmpiData stringArrayData(const std::vector<std::string>& values) {
  CmpiArray a = makeCmpiArray(CmpiBroker(KAVUtil::getBroker()), unsigned(values.size()), CMPI_string);
  for (size_t i = 0; i < values.size(); ++i) a.setElementAt(unsigned(i), values[i]);
  CMPIData d;
  d.type = CMPI_stringA;
  d.state = CMPI_goodValue;
  d.value.array = const_cast<CMPIArray*>(a.toCMPI());
  return CmpiData(d);  // a copy of the array
}

}  // namespace

bool writeFirmwareAudit(Logger& log, const std::string& statusFile, const std::string& source, int errorCode) {
  FILE* f = fopen(statusFile.c_str(), "re");
  if (!f) return false;
  std::vector<std::string> kept;
  for (const std::string& p : pieces(f, 255))
    if (!p.empty() && p != "\n") kept.push_back(p);
  fclose(f);
  std::vector<std::string> lines = {"Firmware Update Log Start", "Firmware Update Source: " + source};
  lines.insert(lines.end(), kept.begin(), kept.end());
  lines.push_back("Component " + source + " execution finished with exit code [" + std::to_string(errorCode) + "]");
  lines.push_back("Firmware Update Log End");
  Logger::sysLogAs("KAVPQInstaller:FirmwareUpdate", LOG_PID | LOG_NDELAY, LOG_USER, LOG_ERR, lines);
  for (size_t i = 0; i < kept.size(); ++i) log.info("Audit Logging line[%d]: %s", int(i), kept[i].c_str());
  return true;
}

KAV_PQInstallerConcreteJob::KAV_PQInstallerConcreteJob(Logger& log, const std::string& nameSpace,
                                                       const std::vector<std::string>& options,
                                                       const std::string& URI, const std::string& localFile,
                                                       const std::string& useFile, uint32_t jobId, uint32_t execTime)
    : _nameSpace(nameSpace),
      _log(classLogger(log, _name)),
      _URI(URI),
      _localFile(localFile),
      _options(options),
      _jobId(jobId),
      _jobState(Starting),
      _errorCode(PQIErrorCodePQOK),
      _downloadCompletionTime(0),
      _completionTime(0),
      _startTime(KAVHost::timeNow()),
      // The unsigned seconds count as a signed number: above 2^31 - 1 they
      // are negative and give no estimate.
      _estimatedExecutionTime(time_t(int32_t(execTime))),
      _timeBeforeRemoval(300),
      _percentComplete(0),
      _killRequested(false),
      _expired(false),
      _threadContext(nullptr),
      _statusFile(KAVHost::hostPath(InstallerPaths::StatusFile)),
      _discoveryFile(InstallerPaths::numbered("/var/vlr/KAVPQInstaller/QNZDiscovery_", jobId)),
      _useFile(useFile),
      _unpackDir(InstallerPaths::numbered("/tmp/vlr/KAVPQInstaller/UnpackDir_", jobId)),
      _inflateFile(InstallerPaths::numbered("/tmp/vlr/KAVPQInstaller/tgzFile_", jobId)),
      _signatureFile(localFile + ".sig") {
  _log.info("cxtor()");
  unlink(_statusFile.c_str());
  unlink(_discoveryFile.c_str());
  unlink(_localFile.c_str());
  unlink(InstallerPaths::numbered("/var/vlr/KAVPQInstaller/QNZStatus_", jobId).c_str());
  _log.info("Clearing all files in unpack dir %s", _unpackDir.c_str());
  _clearDir(_unpackDir);
}

KAV_PQInstallerConcreteJob::~KAV_PQInstallerConcreteJob() {
  _log.info("dxtor()");
  // A job still running when the provider goes (a restart, the object
  // manager's stop) ends here all the same, and its end is recorded as at
  // a poll: a download under way is stopped, a flash is waited for and
  // audited, its status kept. On every way out the thread removes the
  // download it made.
  if (_jobState == Running && _executeJobThread) {
    _log.info("job still running as the provider goes: waiting for its end");
    threadResultStruct r;
    bool cancelled = false;
    if (_executeJobThread->finishNow(r, cancelled)) _recordEnd(r, cancelled, KAVHost::timeNow());
  }
  _executeJobThread.reset();
  // Only what is this job's own by name: the status file once it was kept
  // under the job's number (only when the job is removed as expired: a
  // job that goes with its provider leaves the record of its flash), the
  // discovery, use and unpack places of that number. The download and
  // the status file the flasher writes have names every job shares; by
  // now they may be a later job's.
  if (_expired && _statusFile != KAVHost::hostPath(InstallerPaths::StatusFile)) unlink(_statusFile.c_str());
  unlink(_discoveryFile.c_str());
  if (!_useFile.empty()) unlink(_useFile.c_str());
  _log.info("Clearing all files in unpack dir %s", _unpackDir.c_str());
  _clearDir(_unpackDir);
}

CmpiObjectPath KAV_PQInstallerConcreteJob::getPath() {
  CmpiObjectPath path = classPath(_nameSpace, _name);
  path.addKey("InstanceID", "QNZ:" + std::to_string(_jobId));
  return path;
}

CmpiInstance KAV_PQInstallerConcreteJob::getInstance() {
  CmpiBroker broker(KAVUtil::getBroker());
  CmpiInstance inst = makeCmpiInstance(broker, getPath());
  inst.addProperty("InstanceID", "QNZ:" + std::to_string(_jobId));
  // User information of the URI is for the download only.
  std::string name = "Job for execution of Pakkit " + redactedURI(_URI);
  for (const char* p : {"Name", "ElementName", "Description", "Caption"}) inst.addProperty(p, name);
  inst.addProperty("DeleteOnCompletion", true);
  inst.addProperty("TimeBeforeRemoval",
                   makeCmpiDateTime(broker, CMPIUint64(_timeBeforeRemoval) * CMPIUint64(1000000), true));
  inst.addProperty("StartTime", makeCmpiDateTime(broker, _startTime));
  inst.addProperty("PercentComplete", _percentComplete);
  inst.addProperty("JobState", _jobState);

  struct Row {
    const char* status;
    std::vector<CMPIUint16> op;
    std::vector<std::string> texts;
  };
  Row row;
  bool errors = true;
  if (_jobState == Starting || _jobState == Running) {
    row = {"OK", {2}, {_jobState == Starting ? "Job is starting" : "Job is running"}};
    errors = false;
  } else if (_jobState == Terminated || _jobState == Killed) {
    row = {"Error", {6, 17}, {"The job did not complete normally and job was canceled", "Job has completed"}};
  } else if (_jobState == Exception) {
    row = {"Error", {6, 17}, {"The job did not complete normally and an error has occurred", "Job has completed"}};
  } else {
    row = {"OK", {2, 17}, {"Job has completed normally", "Job has completed"}};
  }
  inst.addProperty("Status", row.status);
  if (errors) {
    inst.addProperty("ErrorCode", _errorCode);
    inst.addProperty("ErrorDescription", _errorDescription);
  }
  CmpiArray op = makeCmpiArray(broker, unsigned(row.op.size()), CMPI_uint16);
  for (size_t i = 0; i < row.op.size(); ++i) op.setElementAt(unsigned(i), row.op[i]);
  inst.addProperty("OperationalStatus", op);
  CmpiArray texts = makeCmpiArray(broker, unsigned(row.texts.size()), CMPI_string);
  for (size_t i = 0; i < row.texts.size(); ++i) texts.setElementAt(unsigned(i), row.texts[i]);
  inst.addProperty("StatusDescriptions", texts);
  return inst;
}

void KAV_PQInstallerConcreteJob::startJob(CmpiContext* threadContext) {
  _log.info("::startJob");
  _jobState = Running;
  _threadContext = threadContext;
  JobThread::Args args;
  args.log = _log;
  args.URI = _URI;
  args.options = _options;
  args.run = {_localFile,
              _signatureFile,
              _unpackDir,
              _inflateFile,
              KAVHost::hostPath(InstallerPaths::KeyDirectory),
              KAVHost::hostPath(InstallerPaths::LibraryDir) + "/",
              UnpackLimits()};
  const CMPIContext* context = threadContext ? threadContext->toCMPI() : nullptr;
  args.attach = [context] {
    const CMPIBroker* broker = KAVUtil::getBroker();
    if (broker && context) broker->bft->attachThread(broker, context);
  };
  _log.info("Thread setup");
  _log.info("Start Thread");
  _executeJobThread.reset(new JobThread);
  if (!_executeJobThread->start(args, AttachWaitNs)) {
    _log.info("Starting Thread Failed");
    time_t now = KAVHost::timeNow();
    _errorDescription = "Failed to create thread";
    _errorCode = PQIErrorCodeDownloadFailed;
    _completionTime = now;
    _percentComplete = 100;
    _downloadCompletionTime = now;
    _jobState = Exception;
    return;
  }
  _log.info("thread attached, can return now");
  _log.info("returning from startJob");
}

CMPIUint32 KAV_PQInstallerConcreteJob::_stopJob(bool clean) {
  _log.info("::_stopJob");
  if (_jobState != Running) return PQIStateChangeStatusInvalidState;
  if (_downloadCompletionTime != 0) return PQIStateChangeStatusInPQExec;
  if (clean) {
    _log.info("::stopJob clean");
  } else {
    _log.info("::stopJob kill");
    _killRequested = true;
  }
  // Refused once the download has ended: the package is executing then,
  // and the request would have no effect.
  if (!_executeJobThread || !_executeJobThread->requestCancel()) {
    _log.info("cancel request failed");
    return PQIStateChangeStatusInPQExec;
  }
  return PQIStateChangeStatusTransitionStarted;
}

void KAV_PQInstallerConcreteJob::manageDynamic(const CmpiContext&, bool& expired) {
  _log.info("::manageDynamic");
  time_t now = KAVHost::timeNow();
  if (_jobState == Running && _executeJobThread) {
    if (_downloadCompletionTime == 0 && _executeJobThread->downloadDone()) {
      _log.info("download completed");
      _downloadCompletionTime = now;
    }
    if (_executeJobThread->executionDone()) {
      _log.info("execution completed wait for thread to exit");
      threadResultStruct r;
      bool cancelled = false;
      if (!_executeJobThread->join(r, cancelled)) {
        _log.error("ERROR: join failed on job execution thread: %s(%d)", strerror(EINVAL), EINVAL);
      } else {
        _recordEnd(r, cancelled, now);
      }
    } else if (_estimatedExecutionTime > 0) {
      _log.info("Calculate percentComplete: currentTime = %d, startTime = %d, execTime = %d", int(now),
                int(_startTime), int(_estimatedExecutionTime));
      if (now < _startTime + _estimatedExecutionTime) {
        _percentComplete = CMPIUint16(double(now - _startTime) / double(_estimatedExecutionTime) * 100.0);
        _log.info("Calculated %d", int(_percentComplete));
      } else {
        _percentComplete = 99;
        _log.info("Ran over, setting to 99");
      }
    }
  }
  if (_completionTime != 0 && _completionTime + _timeBeforeRemoval < now) {
    _log.info("Found expired job instance %s", getPath().str().c_str());
    expired = true;
    _expired = true;
  }
}

// The end of a joined thread, however it was joined.
void KAV_PQInstallerConcreteJob::_recordEnd(const threadResultStruct& r, bool cancelled, time_t now) {
  if (cancelled) {
    _errorDescription = "Canceled by user";
    _errorCode = PQIErrorCodePQCanceled;
  } else {
    _log.info("thread join returned %d %s", r.result, r.resultStr);
    _errorDescription = r.resultStr;
    _errorCode = CMPIUint16(r.result);
  }
  _completionTime = now;
  _percentComplete = 100;
  if (_downloadCompletionTime == 0) _downloadCompletionTime = now;
  if (cancelled) {
    _jobState = _killRequested ? Killed : Terminated;
  } else {
    if (_errorCode != PQIErrorCodeDownloadFailed) _keepStatusAndAudit();
    _jobState = _errorCode != 0 ? Exception : Completed;
  }
  _log.info("Execution done, Clearing all files in unpack dir %s", _unpackDir.c_str());
  _clearDir(_unpackDir);
}

void KAV_PQInstallerConcreteJob::_keepStatusAndAudit() {
  std::string kept = InstallerPaths::numbered("/var/vlr/KAVPQInstaller/QNZStatus_", _jobId);
  _log.info("Moving status file %s to %s", _statusFile.c_str(), kept.c_str());
  if (rename(_statusFile.c_str(), kept.c_str()) != 0) {
    _log.info("Move failed %d", errno);
    return;
  }
  _log.info("Move worked");
  _statusFile = kept;
  _log.info("Audit logging start");
  if (!writeFirmwareAudit(_log, _statusFile, _localFile, _errorCode))
    _log.info("detailed status file %s read for audit logging failed", _statusFile.c_str());
  _log.error("SYSLOG test end");
}

void KAV_PQInstallerConcreteJob::_lines(const std::string& file, size_t piece,
                                        const char* missing, const char* unreadable, const char* outName,
                                        CmpiMethodResult& result) {
  std::vector<std::string> out = {""};
  CMPIUint32 rc = 0;
  if (_jobState != Completed && _jobState != Exception) {
    _log.info("job not done");
  } else if (!exists(file)) {
    _log.info(missing, file.c_str());
  } else if (FILE* f = fopen(file.c_str(), "re")) {
    out = pieces(f, piece);
    fclose(f);
  } else {
    _log.info(unreadable, file.c_str());
    rc = 4;
  }
  result.deliver(CmpiName(outName), stringArrayData(out));
  result.deliver(rc);
}

void KAV_PQInstallerConcreteJob::invokeMethod(const CmpiName& methodName, const CmpiArgs& in,
                                              CmpiMethodResult& result) {
  _log.info("::invokeMethod");
  if (methodName == CmpiName("GetDetailedStatus")) {
    _log.info("GetDetailedStatus from file %s", _statusFile.c_str());
    if (in.getArgCount() != 0) {
      _log.error("Incorrect number of arguments in GetDetailedStatus()");
      throw CmpiStatus(CMPI_RC_ERR_INVALID_PARAMETER);
    }
    _lines(_statusFile, 255, "detailed status file %s doesn't exist",
           "detailed status file %s read failed", "DetailedStatus", result);
    return;
  }
  if (methodName == CmpiName("GetDiscoveryData")) {
    _log.info("GetDiscoveryData from file %s", _discoveryFile.c_str());
    if (in.getArgCount() != 0) {
      _log.error("Incorrect number of arguments in GetDiscoveryData()");
      throw CmpiStatus(CMPI_RC_ERR_INVALID_PARAMETER);
    }
    _lines(_discoveryFile, 127, "discovery file %s doesn't exist",
           "discovery data file %s read failed", "DiscoveryData", result);
    return;
  }
  if (methodName == CmpiName("RequestStateChange")) {
    _log.info("RequestStateChange");
    if (in.getArgCount() != 1) {
      _log.error("Incorrect number of arguments in RequestStateChange()");
      throw CmpiStatus(CMPI_RC_ERR_INVALID_PARAMETER);
    }
    CMPIUint16 requested = 0;
    try {
      requested = in.getArg("RequestedState");
    } catch (const CmpiStatus& s) {
      std::string text;
      if (s.getRC() == 6 || s.getRC() == 12)
        text = "RequestedState parameter not found in RequestStateChange()";
      else if (s.getRC() == 13 || s.getRC() == 61)
        text = "Invalid type for RequestedState parameter in RequestStateChange()";
      else
        text = "Error getting RequestedState parameter in RequestStateChange(): " + s.getMsg();
      _log.error("%s", text.c_str());
      throw CmpiStatus(CMPI_RC_ERR_INVALID_PARAMETER, text);
    }
    if (requested == PQIStateChangeReqStateTerminate || requested == PQIStateChangeReqStateKill) {
      result.deliver(_stopJob(requested == PQIStateChangeReqStateTerminate));
      return;
    }
    const char* text = "Invalid value for RequestedState parameter in RequestStaetChange()";
    _log.error("%s", text);
    throw CmpiStatus(CMPI_RC_ERR_INVALID_PARAMETER, text);
  }
  throw CmpiStatus(CMPI_RC_ERR_METHOD_NOT_FOUND);
}

void KAV_PQInstallerConcreteJob::_clearDir(std::string dir) {
  DIR* d = opendir(dir.c_str());
  if (!d) {
    _log.info("Couldn't open dir to delete it %s", dir.c_str());
    return;
  }
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    _log.info("found file %s", name.c_str());
    std::string path = dir + "/" + name;
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      _log.info("clearing directory %s", path.c_str());
      _clearDir(path);
    } else {
      _log.info("removing %s", path.c_str());
      unlink(path.c_str());
    }
  }
  closedir(d);
  _log.info("Deleting directory %s", dir.c_str());
  rmdir(dir.c_str());
}

}  // namespace KAV

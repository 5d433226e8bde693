// One installation of a firmware package, published as a CIM concrete
// job. Its work runs in its own thread (JobThread); the provider's worker
// polls the job (manageDynamic), which takes over the thread's progress
// and result, writes the audit and reports when the finished job expired.
// The job has no lock of its own: the provider calls it under its mutex.
#pragma once

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "CmpiManagedInstance.h"
#include "JobThread.h"
#include "Logger.h"

namespace KAV {

class KAV_PQInstallerConcreteJob : public CmpiManagedInstance {
 public:
  static const std::string _name;

  static const CMPIUint16 PQIErrorCodePQOK = 0;
  static const CMPIUint16 PQIErrorCodePQRebootRequired = 1;
  static const CMPIUint16 PQIErrorCodePQFWVersionMatch = 2;
  static const CMPIUint16 PQIErrorCodePQNoAction = 3;
  static const CMPIUint16 PQIErrorCodePQNoRemoteTarget = 4;
  static const CMPIUint16 PQIErrorCodePQCanceled = 5;
  static const CMPIUint16 PQIErrorCodePQMissingDepToolFailure = 6;
  static const CMPIUint16 PQIErrorCodePQInstallFailed = 7;
  static const CMPIUint16 PQIErrorCodeDownloadFailed = 500;
  static const CMPIUint32 PQIStateChangeStatusInPQExec = 2;
  static const CMPIUint32 PQIStateChangeStatusTransitionStarted = 4096;
  static const CMPIUint32 PQIStateChangeStatusInvalidState = 4097;
  static const CMPIUint16 PQIStateChangeReqStateTerminate = 4;
  static const CMPIUint16 PQIStateChangeReqStateKill = 5;

  enum JobState { Starting = 3, Running = 4, Completed = 7, Terminated = 8, Killed = 9, Exception = 10 };

  // How long startJob waits for the thread to attach (clock seam time).
  static const int64_t AttachWaitNs = int64_t(60) * 1000000000;

  KAV_PQInstallerConcreteJob(Logger& log, const std::string& nameSpace, const std::vector<std::string>& options,
                             const std::string& URI, const std::string& localFile, const std::string& useFile,
                             uint32_t jobId, uint32_t execTime);
  ~KAV_PQInstallerConcreteJob() override;

  CmpiCpp::CmpiObjectPath getPath() override;
  CmpiCpp::CmpiInstance getInstance() override;
  CmpiCpp::CmpiName getClassName() override { return CmpiCpp::CmpiName(_name); }
  void invokeMethod(const CmpiCpp::CmpiName& methodName, const CmpiCpp::CmpiArgs& in,
                    CmpiCpp::CmpiMethodResult& result) override;

  // Starts the thread; returns once it attached, or with the job ended in
  // Exception (500, "Failed to create thread") when it did not.
  void startJob(CmpiCpp::CmpiContext* threadContext);
  CMPIUint32 _stopJob(bool clean);
  void manageDynamic(const CmpiCpp::CmpiContext& context, bool& expired);
  time_t getCompletionTime() const { return _completionTime; }
  uint32_t jobNumber() const { return _jobId; }
  time_t getDownloadCompletionTime() const { return _downloadCompletionTime; }
  CMPIUint16 jobState() const { return _jobState; }

  void _clearDir(std::string dir);

 private:
  void _recordEnd(const threadResultStruct& r, bool cancelled, time_t now);
  void _keepStatusAndAudit();
  void _lines(const std::string& file, size_t piece, const char* missing, const char* unreadable,
              const char* outName, CmpiCpp::CmpiMethodResult& result);

  const std::string _nameSpace;
  Logger _log;
  std::string _URI;
  std::string _localFile;
  std::vector<std::string> _options;
  uint32_t _jobId;
  CMPIUint16 _jobState;
  CMPIUint16 _errorCode;
  std::string _errorDescription;
  time_t _downloadCompletionTime;
  time_t _completionTime;
  time_t _startTime;
  time_t _estimatedExecutionTime;
  time_t _timeBeforeRemoval;
  CMPIUint16 _percentComplete;
  bool _killRequested;
  bool _expired;  // reported expired: its removal takes its kept status with it
  std::unique_ptr<JobThread> _executeJobThread;
  CmpiCpp::CmpiContext* _threadContext;
  std::string _statusFile;
  std::string _discoveryFile;
  std::string _useFile;
  std::string _unpackDir;
  std::string _inflateFile;
  std::string _signatureFile;
};

// The audit of a finished job: the kept status file's lines (pieces of at
// most 255 bytes, empty ones left out) between a start and an end line, to
// the system log under the identity "KAVPQInstaller:FirmwareUpdate".
// False when the file cannot be read (nothing is written then).
bool writeFirmwareAudit(Logger& log, const std::string& statusFile, const std::string& source, int errorCode);

}  // namespace KAV

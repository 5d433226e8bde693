#include "JobThread.h"

#include <errno.h>
#include <unistd.h>

#include <cstring>

#include "Host/HostSeam.h"

namespace KAV {

namespace {

void setResult(threadResultStruct& r, int code, const std::string& text) {
  r.result = code;
  snprintf(r.resultStr, sizeof r.resultStr, "%s", text.c_str());
}

}  // namespace

JobThread::JobThread()
    : _thread(), _started(false), _joined(false), _attached(false), _abandoned(false), _cancel(false),
      _downloadDone(false), _executionDone(false), _result(), _cancelled(false) {
  pthread_mutex_init(&_mutex, nullptr);
  pthread_cond_init(&_cond, nullptr);
}

JobThread::~JobThread() {
  if (_started && !_joined) {
    _abandoned = true;
    _cancel = true;
    pthread_join(_thread, nullptr);
  }
  pthread_cond_destroy(&_cond);
  pthread_mutex_destroy(&_mutex);
}

bool JobThread::start(const Args& args, int64_t waitNs) {
  if (_started) return false;
  _args = args;
  if (pthread_create(&_thread, nullptr, _jobThreadExecutor, this) != 0) return false;
  _started = true;
  pthread_mutex_lock(&_mutex);
  int rc = 0;
  while (!_attached && rc != ETIMEDOUT) rc = KAVHost::condWaitFor(&_cond, &_mutex, waitNs);
  bool attached = _attached;
  if (!attached) _abandoned = true;  // seen by the thread once it attaches
  pthread_mutex_unlock(&_mutex);
  return attached;
}

bool JobThread::requestCancel() {
  pthread_mutex_lock(&_mutex);
  bool taken = !_downloadDone.load() && !_executionDone.load();
  if (taken) _cancel = true;
  pthread_mutex_unlock(&_mutex);
  return taken;
}

bool JobThread::join(threadResultStruct& result, bool& cancelled) {
  if (!_started || _joined || !_executionDone.load()) return false;
  pthread_join(_thread, nullptr);
  _joined = true;
  result = _result;
  cancelled = _cancelled;
  return true;
}

bool JobThread::finishNow(threadResultStruct& result, bool& cancelled) {
  if (!_started || _joined) return false;
  pthread_mutex_lock(&_mutex);
  _cancel = true;  // taken only before the download's end is decided
  pthread_mutex_unlock(&_mutex);
  pthread_join(_thread, nullptr);
  _joined = true;
  result = _result;
  cancelled = _cancelled;
  return true;
}

void JobThread::finish() {
  pthread_mutex_lock(&_mutex);
  _executionDone = true;
  pthread_cond_broadcast(&_cond);
  pthread_mutex_unlock(&_mutex);
}

bool JobThread::waitExecutionDone(int64_t waitNs) {
  if (!_started) return false;
  pthread_mutex_lock(&_mutex);
  int rc = 0;
  while (!_executionDone.load() && rc != ETIMEDOUT) rc = KAVHost::condWaitFor(&_cond, &_mutex, waitNs);
  bool done = _executionDone.load();
  pthread_mutex_unlock(&_mutex);
  return done;
}

void* JobThread::_jobThreadExecutor(void* self) {
  static_cast<JobThread*>(self)->run();
  return nullptr;
}

void JobThread::run() {
  Logger log = _args.log;
  log.info("::_jobThreadExecutor");
  log.info("Command options %d", int(_args.options.size()));
  for (size_t i = 0; i < _args.options.size(); ++i) log.info("Option[%d]: %s", int(i), _args.options[i].c_str());
  log.info("attaching thread");
  if (_args.attach) _args.attach();
  log.info("done attaching thread");
  pthread_mutex_lock(&_mutex);
  _attached = true;
  pthread_cond_broadcast(&_cond);
  bool abandoned = _abandoned.load();
  pthread_mutex_unlock(&_mutex);
  if (abandoned) {
    log.error("job thread attached after its job gave up waiting: ending");
    setResult(_result, 500, "Failed to create thread");
    finish();
    return;
  }

  setResult(_result, 0, "");
  DownloadControl control = _args.download;
  control.cancel = &_cancel;
  int result = 0;
  std::string text;
  _doDownload(log, _args.URI, _args.run.localPath, result, text, control);
  if (result == 0 && !_cancel.load()) {
    // The signature travels beside the package; where the server has none
    // the package check fails the job. A signature transfer that fails
    // otherwise (past its size, out of room, stalled) fails the job here.
    DownloadControl sigControl = control;
    sigControl.maxBytes = maxSignatureBytes;
    int sigResult = 0;
    std::string sigText;
    bool refused = false;
    _doDownload(log, _args.URI + ".sig", _args.run.signaturePath, sigResult, sigText, sigControl, &refused);
    if (sigResult != 0 && !refused && !_cancel.load()) {
      const std::string plain = "Failed to download file. ";
      if (sigText.compare(0, plain.size(), plain) == 0) sigText = "Failed to download signature. " + sigText.substr(plain.size());
      result = sigResult;
      text = sigText;
      unlink(_args.run.localPath.c_str());
    }
  }
  log.info("done with download, result: %d, resultStr: %s", result, text.c_str());
  setResult(_result, result, text);
  if (_args.step) _args.step(Args::Downloaded);
  // The point of no return: a cancel request either came before it and
  // stops the job, or comes after it and is refused.
  pthread_mutex_lock(&_mutex);
  bool cancel = _cancel.load();
  if (_args.step) _args.step(Args::Deciding);
  if (!cancel) _downloadDone = true;
  pthread_mutex_unlock(&_mutex);
  if (cancel) {
    unlink(_args.run.localPath.c_str());
    unlink(_args.run.signaturePath.c_str());
    _cancelled = true;
    log.info("exiting thread due to cancel request");
    finish();
    return;
  }
  log.info("send download done condition");
  if (_args.step) _args.step(Args::Committed);
  if (result == 0) {
    log.info("download worked, trying execute");
    unlink(KAVHost::hostPath("/var/vlr/Component.log").c_str());
    _executeFlasher(log, _args.URI, _args.run, _args.options, result, text);
    log.info("done with execute, result: %d, resultStr: %s", result, text.c_str());
    setResult(_result, result, text);
  }
  unlink(_args.run.signaturePath.c_str());
  log.info("exiting thread");
  finish();
}

}  // namespace KAV

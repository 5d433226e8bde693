// One installation job's thread: download, then everything after it. The
// job object and its thread share only this object's state (atomics and a
// condition variable), never marker files.
#pragma once

#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "JobExecution.h"
#include "Logger.h"
#include "PackageTransfer.h"

namespace KAV {

struct threadResultStruct {
  char resultStr[128];
  int result;
};

class JobThread {
 public:
  struct Args {
    Logger log;
    std::string URI;
    std::vector<std::string> options;
    FlasherRun run;
    std::function<void()> attach;  // attaches the thread to the broker
    // The package download's bounds (its cancel flag is the thread's own);
    // the signature's is the same but for its size.
    DownloadControl download;
    // Told each step of the thread's end of the download (tests stop it
    // there): downloaded, just before the cancel decision; deciding, in
    // it (with the job's lock held), between the look at the cancel
    // request and the commitment; committed, just after it, when the job
    // goes on to the flasher.
    enum Step { Downloaded, Deciding, Committed };
    std::function<void(Step)> step;
  };

  JobThread();
  ~JobThread();  // joins a thread that is still running
  JobThread(const JobThread&) = delete;
  JobThread& operator=(const JobThread&) = delete;

  // Starts the thread and waits at most waitNs (the clock seam's time) for
  // it to attach; false when it could not be made or did not attach in
  // time (it then ends without doing any work).
  bool start(const Args& args, int64_t waitNs);

  bool downloadDone() const { return _downloadDone.load(); }
  bool executionDone() const { return _executionDone.load(); }
  // Waits at most waitNs (the clock seam's time) for the thread's end.
  bool waitExecutionDone(int64_t waitNs);
  // Asks the download to stop; refused (false) once it has ended. The
  // answer and the thread's decision to go on are taken under one lock:
  // a request answered true always ends the job cancelled.
  bool requestCancel();
  // Once executionDone(): joins and fills result; cancelled when the job
  // ended on a cancel request. False when there is nothing to join yet.
  bool join(threadResultStruct& result, bool& cancelled);
  // The job's end now, whatever the thread is doing: a download under way
  // is asked to stop (as by a cancel request), a flash runs to its end;
  // then as join. False when there is no thread to join.
  bool finishNow(threadResultStruct& result, bool& cancelled);

 private:
  static void* _jobThreadExecutor(void* self);
  void run();
  void finish();

  Args _args;
  pthread_t _thread;
  bool _started;
  bool _joined;
  pthread_mutex_t _mutex;
  pthread_cond_t _cond;
  bool _attached;
  std::atomic<bool> _abandoned;
  std::atomic<bool> _cancel;
  std::atomic<bool> _downloadDone;
  std::atomic<bool> _executionDone;
  threadResultStruct _result;
  bool _cancelled;
};

}  // namespace KAV

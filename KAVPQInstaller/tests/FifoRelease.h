// Lets go an open that waits at a FIFO (the fault a test looks for would
// otherwise hold it): opens both of the FIFO's ends, now and then, until
// it goes.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

namespace {

class FifoRelease {
 public:
  explicit FifoRelease(const std::string& path)
      : _thread([this, path] {
          signal(SIGPIPE, SIG_IGN);
          while (!_done) {
            int r = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            int w = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            usleep(10000);
            if (w >= 0) close(w);
            if (r >= 0) close(r);
          }
        }) {}
  ~FifoRelease() {
    _done = true;
    _thread.join();
  }
  FifoRelease(const FifoRelease&) = delete;
  FifoRelease& operator=(const FifoRelease&) = delete;

 private:
  std::atomic<bool> _done{false};
  std::thread _thread;
};

}  // namespace

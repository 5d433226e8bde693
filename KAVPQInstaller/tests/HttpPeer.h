// The HTTP server of the installer's tests (httppeer.py on 127.0.0.1).
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>

namespace {

// The server of httppeer.py, its output read line by line. The test waits
// for what the server reports, each line for at most a minute: a line that
// does not come (a download that never reached the server) fails the test
// instead of holding it.
class Peer {
 public:
  explicit Peer(const std::string& root) {
    int out[2];
    // Not inherited by other children of the test, so that the server's
    // end is seen when it ends.
    if (pipe2(out, O_CLOEXEC) != 0) std::abort();
    _pid = fork();
    if (_pid < 0) std::abort();
    if (_pid == 0) {
      dup2(out[1], 1);
      execlp("python3", "python3", HTTPPEER, root.c_str(), (char*)nullptr);
      _exit(127);
    }
    close(out[1]);
    _out = out[0];
    // The server prints its port once it listens: the downloads go there.
    port = line();
    if (port.empty() || port.find_first_not_of("0123456789") != std::string::npos)
      ADD_FAILURE() << "the package server did not start: \"" << port << "\"";
  }
  ~Peer() {
    kill(_pid, SIGTERM);
    waitpid(_pid, nullptr, 0);
    close(_out);
  }
  Peer(const Peer&) = delete;
  Peer& operator=(const Peer&) = delete;
  // The next line the server printed, without its end; "" when none came
  // within the limit or the server ended.
  std::string line() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::string s;
    for (;;) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
      pollfd p = {_out, POLLIN, 0};
      int ready = left.count() > 0 ? poll(&p, 1, int(left.count())) : 0;
      if (ready < 0 && errno == EINTR) continue;
      char c;
      if (ready <= 0 || read(_out, &c, 1) != 1) {
        ADD_FAILURE() << "no line from the package server (so far: \"" << s << "\")";
        return "";
      }
      if (c == '\n') return s;
      s += c;
    }
  }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + port + path; }
  std::string port;

 private:
  pid_t _pid;
  int _out;
};

}  // namespace

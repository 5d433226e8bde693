// The HTTP server of the installer's tests (httppeer.py on 127.0.0.1).
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The server of httppeer.py, its output read line by line (blocking reads:
// the test waits for what the server reports, never for a time).
class Peer {
 public:
  explicit Peer(const std::string& root) {
    int out[2];
    if (pipe(out) != 0) std::abort();
    _pid = fork();
    if (_pid == 0) {
      dup2(out[1], 1);
      close(out[0]);
      close(out[1]);
      execlp("python3", "python3", HTTPPEER, root.c_str(), (char*)nullptr);
      _exit(127);
    }
    close(out[1]);
    _out = fdopen(out[0], "r");
    port = line();
  }
  ~Peer() {
    kill(_pid, SIGTERM);
    waitpid(_pid, nullptr, 0);
    fclose(_out);
  }
  std::string line() {
    char buffer[256] = {0};
    if (!fgets(buffer, sizeof buffer, _out)) return "";
    std::string s(buffer);
    if (!s.empty() && s.back() == '\n') s.pop_back();
    return s;
  }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + port + path; }
  std::string port;

 private:
  pid_t _pid;
  FILE* _out;
};

}  // namespace

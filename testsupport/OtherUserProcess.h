#ifndef KAV_TESTSUPPORT_OTHERUSERPROCESS_H
#define KAV_TESTSUPPORT_OTHERUSERPROCESS_H
// The test program started anew to stand as another user (uid and gid
// 65534), for tests that need one: the start finds what to do in an
// environment variable of its own, before main (so that a test process with
// threads of its own need not fork one to do it), and talks with the test
// over its standard input (words, one byte each) and output (lines). It
// first says "ready", and at the word 'q' (or at the end of its input)
// says a number and exits.

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <string>
#include <sys/socket.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace KAVTest {

class OtherUserProcess {
public:
    static constexpr uid_t Uid = 65534;

    // Starts the program anew with variable=value, its name argv[0].
    OtherUserProcess(const char* variable, const std::string& value, const char* name)
    {
        std::string spec = std::string(variable) + "=" + value;
        size_t length = strlen(variable) + 1;
        std::vector<char*> env;
        for (char** e = environ; *e != nullptr; ++e)
            if (strncmp(*e, spec.c_str(), length) != 0)
                env.push_back(*e);
        env.push_back(&spec[0]);
        env.push_back(nullptr);
        // (a socket for the words, so that one to a start gone raises no SIGPIPE)
        int control[2], report[2];
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, control) != 0)
            return;
        if (pipe2(report, O_CLOEXEC) != 0) {
            close(control[0]);
            close(control[1]);
            return;
        }
        _pid = fork();
        if (_pid == 0) {
            if (dup2(control[0], 0) == 0 && dup2(report[1], 1) == 1) {
                char* argv[] = {const_cast<char*>(name), nullptr};
                execve("/proc/self/exe", argv, env.data());
            }
            _exit(127);
        }
        close(control[0]);
        close(report[1]);
        _control = control[1];
        _report = report[0];
        if (_pid <= 0 || readLine() != "ready")
            stop();
    }
    ~OtherUserProcess() { stop(); }
    OtherUserProcess(const OtherUserProcess&) = delete;
    OtherUserProcess& operator=(const OtherUserProcess&) = delete;

    bool running() const { return _pid > 0; }
    // A word; the line it is answered with ("" if none).
    std::string ask(char word)
    {
        return _pid > 0 && send(_control, &word, 1, MSG_NOSIGNAL) == 1 ? readLine() : std::string();
    }
    // Stops it: the number it said at its end, -1 when it did not run or
    // did not end well.
    long stop()
    {
        if (_pid <= 0)
            return _said;
        // A word, not the end of the socket: a fork of the test's may hold
        // it open too.
        if (send(_control, "q", 1, MSG_NOSIGNAL) != 1) {
        }
        close(_control);
        std::string line = readLine();
        close(_report);
        int status = 0;
        waitpid(_pid, &status, 0);
        _pid = -1;
        _said = WIFEXITED(status) && WEXITSTATUS(status) == 0 && !line.empty() ? atol(line.c_str()) : -1;
        return _said;
    }

private:
    std::string readLine()
    {
        std::string line;
        char c;
        while (read(_report, &c, 1) == 1 && c != '\n')
            line += c;
        return line;
    }
    pid_t _pid = -1;
    int _control = -1, _report = -1;
    long _said = -1;
};

// In the start: stands as the other user, for good (false: it could not).
inline bool becomeOtherUser()
{
    return setgroups(0, nullptr) == 0 && setgid(OtherUserProcess::Uid) == 0 && setuid(OtherUserProcess::Uid) == 0;
}

} // namespace KAVTest

#endif

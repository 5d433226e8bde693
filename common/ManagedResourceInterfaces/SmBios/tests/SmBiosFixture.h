#ifndef KAV_SMBIOS_TEST_FIXTURE_H
#define KAV_SMBIOS_TEST_FIXTURE_H
// Tables for the reader's tests, written by the simulator's builder from
// readable descriptions into a private root.

#include <memory>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "Layout.h"
#include "SmBios.h"
#include "SmBiosBuilder.h"
#include "TestSupport.h"

namespace SmBiosTestSupport {

using Sim::json;

inline void writeTable(const KAVTest::TempRoot& root, const json& section)
{
    KAVTest::writeFile(root(Sim::smbiosDevicePath), Sim::buildSmBios(section));
}

// A reader that has scanned the table built from the description.
struct Scanned {
    KAVTest::TempRoot root;
    Logger log;
    SmBios smbios{log};
    SmBios::ScanStatus status;
    explicit Scanned(const json& section)
    {
        writeTable(root, section);
        status = smbios.scan();
    }
};

// One record in a table of its own.
inline std::unique_ptr<Scanned> one(const json& record)
{
    return std::unique_ptr<Scanned>(new Scanned(json{{"records", json::array({record})}}));
}

// Runs a program (no shell) and collects its standard output; returns the
// exit status, or -1 when it did not exit normally.
inline int runProgram(const std::vector<std::string>& argv, std::string& out)
{
    out.clear();
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        close(fds[0]);
        close(fds[1]);
        std::vector<char*> args;
        for (const auto& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    close(fds[1]);
    char buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0)
        out.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace SmBiosTestSupport

#endif

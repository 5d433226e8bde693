// The cost of one inventory update on generated topologies of 16, 128 and
// 512 drives behind expanders: time and controller requests per drive.
// Each topology runs in a child process (the library enumerates the
// controllers once per process). Nothing is asserted; the ratio of the
// time per drive at 512 drives to that at 16 is reported.

#include <chrono>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

#include "Sas.h"
#include "SasCsmi.h"
#include "SasSim.h"

namespace {

using namespace SasTest;

struct Result {
    double usPerDrive;
    double requestsPerDrive;
};

// One root expander on phy 4, a child expander per 32 drives.
json topology(int drives)
{
    json devices = json::array();
    json root = json::array({nullptr});
    const int children = (drives + 31) / 32;
    for (int c = 0; c < children; ++c) {
        json phys = json::array({addr(0x4000)});
        for (int d = 0; d < 32 && c * 32 + d < drives; ++d) {
            const int n = 1 + c * 32 + d;
            phys.push_back(addr(n));
            devices.push_back(disk(n));
        }
        devices.push_back(json{{"sasAddress", addr(0x4001 + c)}, {"kind", "expander"}, {"phys", phys}});
        root.push_back(addr(0x4001 + c));
    }
    devices.push_back(json{{"sasAddress", addr(0x4000)}, {"kind", "expander"}, {"phys", root}});
    json c = controller(json::array({phy(4, addr(0x4000))}), devices);
    c["raid"] = json{{"maxDrives", 16}, {"sets", json::array()}};
    return c;
}

Result measure(int drives, int updates)
{
    auto s = server(MODEL10, topology(drives));
    SAS_LL_HEAD root{};
    root.PollTime = 60;
    CreateSasLists(&root);
    UpdateSasData(&root);
    const uint64_t before = Sim::sasRequests();
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < updates; ++i)
        UpdateSasData(&root);
    auto t1 = std::chrono::steady_clock::now();
    const double per = double(drives) * updates;
    Result r{std::chrono::duration<double, std::micro>(t1 - t0).count() / per,
             double(Sim::sasRequests() - before) / per};
    FreeSasList(&root);
    return r;
}

} // namespace

int main()
{
    const int sizes[] = {16, 128, 512};
    Result results[3];
    for (int i = 0; i < 3; ++i) {
        int fds[2];
        if (pipe(fds) != 0)
            return 1;
        pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            Result r = measure(sizes[i], 3);
            ssize_t n = write(fds[1], &r, sizeof r);
            _exit(n == sizeof r ? 0 : 1);
        }
        close(fds[1]);
        ssize_t n = read(fds[0], &results[i], sizeof results[i]);
        close(fds[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        if (n != sizeof results[i] || status != 0)
            return 1;
        printf("%4d drives: %8.1f us per drive, %5.1f controller requests per drive per update\n", sizes[i],
               results[i].usPerDrive, results[i].requestsPerDrive);
    }
    printf("time per drive at 512 drives / at 16: %.2f (goal: at most 1.5)\n", results[2].usPerDrive / results[0].usPerDrive);
    return 0;
}

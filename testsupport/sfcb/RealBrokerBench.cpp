// One enumeration of many instances asked with Debian's wbemcli through each
// object manager: the real broker (sfcb) and the stand-in through its
// CIM-XML front (the x86-64 build's kavcimxml). Reported side by side, once;
// nothing is asserted.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/wait.h>

#include "RealBroker.h"

namespace {

using KAVTest::RealBroker;

// The median wall time of wbemcli asking url, in milliseconds, and the
// number of instances the last answer held.
double medianMs(const std::string& url, const std::string& cls, int runs, int& instances)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; i++) {
        auto t0 = std::chrono::steady_clock::now();
        KAVTest::CommandRun r = KAVTest::runCommand("wbemcli ei " + KAVTest::quoted(url) + " 2>&1");
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        instances = 0;
        for (const std::string& line : KAVTest::splitLines(r.output))
            instances += line.find(cls) != std::string::npos;
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

} // namespace

int main()
{
    if (!RealBroker::peerPresent()) {
        printf("real-broker benchmark skipped: no sfcb peer directory at %s\n", RealBroker::peerDir().c_str());
        return 0;
    }
    const char* f = getenv("KAV_CIMXML");
    std::string front = f && *f ? f : KAVTest::sourceDir() + "/build/x86_64/platform/cimom/cimxml/kavcimxml";
    if (!KAVTest::fileExists(front)) {
        printf("real-broker benchmark skipped: no CIM-XML front at %s (scripts/build.sh x86_64 kavcimxml)\n", front.c_str());
        return 0;
    }
    RealBroker broker;
    if (!broker.ok()) {
        printf("real-broker benchmark: the object managers did not start:\n%s\n", broker.problem().c_str());
        return 1;
    }
    // The stand-in's front on a loopback port of its own, with a login made
    // for this run (the password only in wbemcli's host indirection file).
    KAVTest::TempDir login;
    std::string user = KAVTest::runCommand("id -un").output;
    user.erase(user.find_last_not_of("\n") + 1);
    std::string password = KAVTest::runCommand("head -c 18 /dev/urandom | base64 | tr -d '/+=\\n'").output;
    std::string creds = login("credentials");
    KAVTest::runCommand("printf '%s\\n' " + KAVTest::quoted(password) + " | " + KAVTest::quoted(front) + " --credentials " +
                        KAVTest::quoted(creds) + " --add-user " + KAVTest::quoted(user));
    KAVTest::useWbemcliLogin(user, password, login("wbemcli.ind"));
    KAVTest::CommandRun p = KAVTest::runCommand("python3 -c 'import socket; s=socket.socket(); s.bind((\"127.0.0.1\", 0)); "
                                       "print(s.getsockname()[1])'");
    int port = atoi(p.output.c_str());
    std::string log = broker.brokerDir() + "/kavcimxml.log";
    pid_t pid = fork();
    if (pid == 0) {
        setenv("KAV_ROOT", broker.standinRoot().c_str(), 1);
        if (freopen(log.c_str(), "w", stdout) == nullptr || freopen(log.c_str(), "a", stderr) == nullptr)
            _exit(126);
        execl(front.c_str(), front.c_str(), "--port", std::to_string(port).c_str(), "--credentials", creds.c_str(),
              (char*)nullptr);
        _exit(127);
    }
    for (int i = 0; i < 100 && KAVTest::readFile(log).find("serving") == std::string::npos; i++)
        usleep(100 * 1000);
    // The default server's largest class: every processor's hardware threads.
    const std::string cls = "root/qnz:KAV_HardwareThread";
    int nBroker = 0, nStandin = 0;
    double broker_ms = medianMs(broker.url(cls), cls, 5, nBroker);
    double standin_ms = medianMs("http://localhost:" + std::to_string(port) + "/" + cls, cls, 5, nStandin);
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    printf("wbemcli ei %s, median of 5:\n", cls.c_str());
    printf("  sfcb broker:               %8.1f ms (%d instances)\n", broker_ms, nBroker);
    printf("  stand-in through its front: %7.1f ms (%d instances)\n", standin_ms, nStandin);
    printf("  broker / stand-in:          %7.2f\n", standin_ms > 0 ? broker_ms / standin_ms : 0.0);
    return 0;
}

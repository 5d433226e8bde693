#ifndef TOKD_TESTS_REVERSEHOST_H
#define TOKD_TESTS_REVERSEHOST_H
// The fixture of the reverse relay's end-to-end tests: a supported system
// whose SNMP agent is on (one trap target, on the discard port), reverse
// mode enabled in the simulated management processor, which answers the
// reverse hellos.

#include "TokdHarness.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace TokdTest {

class ReverseHost : public ::testing::Test {
protected:
    void SetUp() override
    {
        KAV_NEED_ROOT("the daemon's debug log follows a root-owned marker");
        host.supportedSystem();
        KAVTest::writeFile(host.path("/etc/vmware/snmp.xml"),
                           "<enable>true</enable>\n<targets>127.0.0.1@9/public</targets>\n");
        sim().setEv("VLHVM6", std::string(1, '\1'));
        sim().setReverseReplies(3);
    }
    MpSim::Sim& sim() { return host.sim(); }
    // `tokd option` run to its end: its output, and its exit status.
    std::string tokd(const std::string& option, int* status = nullptr)
    {
        std::string out;
        int rc = host.run(tokdBinary(), {option}, &out);
        if (status != nullptr)
            *status = rc;
        return out;
    }
    // The running marker.
    bool running() { return KAVTest::fileExists(host.path("/opt/qov/tok_rev.text")); }
    // No process of the daemon left, and these have ended to the last
    // (closed their sockets), not only let go of their memory.
    bool gone(const std::vector<pid_t>& relay)
    {
        return KAVTest::eventually(
            [&] {
                for (pid_t p : relay)
                    if (TokdTest::living(p))
                        return false;
                return host.daemonProcesses().empty();
            },
            10, 20);
    }

    // The trap-socket process's debug line as it waits for a connection.
    static constexpr const char* kWaiting = " reverse mode:  Waiting for a connection with forward mode QOV";
    TokdTest::Host host;
};

} // namespace TokdTest

#endif

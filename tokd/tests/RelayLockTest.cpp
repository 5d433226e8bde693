// The reverse relay's lock fails closed: where it cannot be taken no relay
// starts (and -E and -R say why), and where it cannot be read -D says that
// it cannot tell and asks any relay to stop all the same.
#include "ReverseHost.h"
#include "TokdHarness.h"

#include "PrivateMounts.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const char* const kConnected = "BMC Reverse Proxy Connected.";
const std::string kLock = "/opt/qov/tok_rev.lock";

std::string refused(int err)
{
    return "Failed to start TOK Reverse Proxy Service: its lock [" + kLock + "] cannot be taken (" + strerror(err) +
           ").\n";
}

std::string unknown(int err)
{
    return "Cannot tell whether TOK Reverse Proxy Service is running: its lock [" + kLock + "] cannot be read (" +
           strerror(err) + ").\nStopping TOK Reverse Proxy Service...\n";
}

class RelayLock : public TokdTest::ReverseHost {
protected:
    // -E with the setting on, and the relay's two processes up.
    void start()
    {
        ASSERT_EQ("TOK Reverse Mode is already enabled.\nTOK Reverse Mode is Enabled.\n"
                  "Starting TOK Reverse Proxy Service...\n",
                  tokd("-E"));
        ASSERT_TRUE(sim().waitLog(kConnected));
        ASSERT_TRUE(sim().waitLog(kWaiting));
        ASSERT_EQ(2u, host.daemonProcesses().size());
    }
    // -D with the setting off already, so that it waits for nothing.
    std::string stop()
    {
        sim().setEv("VLHVM6", std::string(1, '\0'));
        return tokd("-D");
    }
};

} // namespace

TEST_F(RelayLock, ALinkAtItsNameStartsNoRelayAndStopCannotTell)
{
    ASSERT_EQ(0, symlink("elsewhere", host.path(kLock).c_str()));
    int status = -1;
    EXPECT_EQ("TOK Reverse Mode is already enabled.\n" + refused(ELOOP), tokd("-E", &status));
    EXPECT_EQ(1, status);
    EXPECT_EQ(refused(ELOOP), tokd("-R", &status));
    EXPECT_EQ(1, status);
    EXPECT_TRUE(host.daemonProcesses().empty());
    EXPECT_EQ(unknown(ELOOP) + "TOK Reverse Mode is already disabled.\n", stop());
    EXPECT_TRUE(KAVTest::fileExists(host.path("/opt/qov/stop_tok_rev.text")));
}

TEST_F(RelayLock, ARelayWhoseLockCannotBeReadIsStoppedAllTheSame)
{
    start();
    std::vector<pid_t> relay = host.daemonProcesses();
    // Both processes in their wait of a second, which looks at the stop.
    ASSERT_TRUE(sim().waitFor([&] { return sim().wakeCountLocked(1000) >= 2; }));
    // The lock the relay holds is no longer at its name, nor the marker.
    ASSERT_EQ(0, rename(host.path(kLock).c_str(), host.path(kLock + ".held").c_str()));
    ASSERT_EQ(0, symlink("tok_rev.lock.held", host.path(kLock).c_str()));
    ASSERT_EQ(0, unlink(host.path("/opt/qov/tok_rev.text").c_str()));
    EXPECT_EQ(unknown(ELOOP) + "TOK Reverse Mode is already disabled.\n", stop());
    sim().advance(1000);
    EXPECT_TRUE(gone(relay));
}

// With no entry left on the file system of "/opt/qov" the lock cannot be
// made; once there is room again one relay starts, and only one.
TEST_F(RelayLock, NoRoomForItStartsNoRelayUntilThereIs)
{
    std::string why = KAVTest::privateMountNamespace();
    if (!why.empty())
        GTEST_SKIP() << why;
    KAVTest::CoveredDirectory qov(host.path("/opt/qov"));
    ASSERT_EQ("", qov.tmpfs(1 << 20, 8));
    host.supportedSystem(); // its PCI list, on the new file system
    std::vector<std::string> fillers;
    for (int i = 0;; ++i) {
        std::string f = host.path("/opt/qov/filler-" + std::to_string(i));
        int fd = open(f.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            ASSERT_EQ(ENOSPC, errno);
            break;
        }
        close(fd);
        fillers.push_back(f);
    }
    int status = -1;
    EXPECT_EQ("TOK Reverse Mode is already enabled.\n" + refused(ENOSPC), tokd("-E", &status));
    EXPECT_EQ(1, status);
    EXPECT_TRUE(host.daemonProcesses().empty());
    EXPECT_EQ("TOK Reverse Proxy Service is Not Running.\nTOK Reverse Mode is already disabled.\n", stop());

    for (const std::string& f : fillers)
        unlink(f.c_str());
    sim().setEv("VLHVM6", std::string(1, '\1'));
    start();
    EXPECT_EQ("TOK Reverse Mode is already enabled.\nTOK Reverse Proxy Service is already running.\n", tokd("-E"));
    EXPECT_EQ(2u, host.daemonProcesses().size());
}

// The executive's token: what proves that a "PerformWork" (and the
// "PostStatus" of its worker) is the executive's; and the worker guard,
// which lets one such call at a time run the worker.

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "FrameworkFixture.h"
#include "KAVExecutiveToken.h"
#include "KAVUtil.h"
#include "KAVWorkerGuard.h"

using namespace CmpiCpp;
namespace Token = KAV::ExecutiveToken;

namespace {

TEST(ExecutiveToken, OnlyTheStoredTokenInAnOwnerOnlyFileIsTheExecutives)
{
    KAVTest::Framework fw;
    CmpiBroker broker(KAV::KAVUtil::getBroker());
    const std::string file = fw.root()("/var/run/kavexecutive.token");
    auto args = [&](const std::function<void(CmpiArgs&)>& fill) {
        CmpiArgs in = makeCmpiArgs(broker);
        fill(in);
        return in;
    };

    // Before the executive has made one, nothing passes.
    EXPECT_EQ("", Token::current());
    EXPECT_FALSE(Token::carriedBy(args([](CmpiArgs& in) { in.addArg(Token::argumentName, ""); })));

    const std::string token = Token::issue();
    ASSERT_EQ(32u, token.size());
    EXPECT_EQ(token, Token::current());
    std::string other = token;
    other[0] = other[0] == '0' ? '1' : '0';
    struct Case {
        const char* what;
        std::function<void(CmpiArgs&)> fill;
        bool passes;
    } cases[] = {
        {"the token", [&](CmpiArgs& in) { in.addArg(Token::argumentName, token); }, true},
        {"as addTo adds it", [](CmpiArgs& in) { Token::addTo(in); }, true},
        {"another token", [&](CmpiArgs& in) { in.addArg(Token::argumentName, other); }, false},
        {"a part of it", [&](CmpiArgs& in) { in.addArg(Token::argumentName, token.substr(0, 31)); }, false},
        {"no argument", [](CmpiArgs&) {}, false},
        {"not a string", [](CmpiArgs& in) { in.addArg(Token::argumentName, static_cast<CMPIUint16>(1)); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.passes, Token::carriedBy(args(c.fill)));
    }
    auto theToken = [&](CmpiArgs& in) { in.addArg(Token::argumentName, token); };

    // A file the group or others may read or write, or a link, is nobody's
    // proof.
    for (mode_t mode : {0640, 0620, 0604, 0602, 0644}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(0, chmod(file.c_str(), mode));
        EXPECT_EQ("", Token::current());
        EXPECT_FALSE(Token::carriedBy(args(theToken)));
    }
    ASSERT_EQ(0, chmod(file.c_str(), 0600));
    EXPECT_TRUE(Token::carriedBy(args(theToken)));
    ASSERT_EQ(0, rename(file.c_str(), (file + ".real").c_str()));
    ASSERT_EQ(0, symlink((file + ".real").c_str(), file.c_str()));
    EXPECT_FALSE(Token::carriedBy(args(theToken)));
    ASSERT_EQ(0, unlink(file.c_str()));

    // A new executive thread's token replaces the old one.
    const std::string next = Token::issue();
    EXPECT_NE(token, next);
    EXPECT_FALSE(Token::carriedBy(args(theToken)));
    struct stat st;
    ASSERT_EQ(0, lstat(file.c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 0777);

    // A crash between writing the new token and renaming it over the old
    // one leaves the temporary file behind; the next thread's token is
    // stored all the same.
    KAVTest::writeFile(file + ".new", "left by a crash");
    const std::string after = Token::issue();
    ASSERT_EQ(32u, after.size());
    EXPECT_EQ(after, Token::current());
    EXPECT_FALSE(KAVTest::fileExists(file + ".new"));
}

// Two "PerformWork" calls at once, from two threads: the second waits at
// the guard, asleep, until the first has left it.
TEST(WorkerGuard, RunsOnePerformWorkAtATime)
{
    KAVTest::Framework fw;
    CmpiBroker broker(KAV::KAVUtil::getBroker());
    ASSERT_EQ(32u, Token::issue().size());
    CmpiArgs first = makeCmpiArgs(broker), second = makeCmpiArgs(broker);
    Token::addTo(first);
    Token::addTo(second);
    pthread_mutex_t workerMutex = PTHREAD_MUTEX_INITIALIZER;
    std::atomic<int> inside{0}, most{0};
    auto enter = [&] {
        int now = ++inside, seen = most;
        while (now > seen && !most.compare_exchange_weak(seen, now)) {
        }
    };
    std::mutex m;
    std::condition_variable released;
    bool release = false;
    std::atomic<pid_t> secondThread{0};
    std::thread other;
    {
        KAV::WorkerGuard guard(first, &workerMutex);
        enter();
        other = std::thread([&] {
            secondThread = KAVTest::threadId();
            KAV::WorkerGuard g(second, &workerMutex);
            enter();
            // Stays inside, asleep, until the test lets it go.
            std::unique_lock<std::mutex> lock(m);
            released.wait(lock, [&] { return release; });
            --inside;
        });
        while (secondThread.load() == 0)
            sched_yield();
        // Asleep: at the guard, or (were the calls let through together)
        // inside it beside this one.
        KAVTest::waitUntilAsleep(secondThread.load());
        EXPECT_EQ(1, inside.load());
        --inside;
    }
    {
        std::lock_guard<std::mutex> lock(m);
        release = true;
    }
    released.notify_all();
    other.join();
    EXPECT_EQ(1, most.load());
    pthread_mutex_destroy(&workerMutex);
}

} // namespace

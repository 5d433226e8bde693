// The system-log sink, received for real: a child process gets a private
// mount namespace whose /dev holds our own datagram socket at /dev/log, so
// that what the C library's syslog sends arrives here and nowhere else.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <regex>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <syslog.h>
#include <unistd.h>

#include "Logger.h"
#include "PrivateDevLog.h"
#include "TestSupport.h"

namespace {

TEST(LoggerSyslog, RecordsArriveAtTheSystemLogWithTheirPriorities)
{
    KAV_NEED_ROOT("markers owned by other users and a private mount namespace");
    KAVTest::TempRoot root;
    KAVTest::makeMarker(root("/tmp/KAVFan.syslog"), 0);
    std::string got = KAVTest::withPrivateDevLog([] {
        Logger log("KAVFan");
        log.appendLogSource(":FanMRA");
        log.info("fan %d ok", 1);
        log.warn("speed %s", "100%s");
        log.error("failed");
        Logger quiet("KAVOther"); // no marker: sends nothing
        quiet.error("never");
        return 4;
    });
    if (got.rfind("SKIP:", 0) == 0)
        GTEST_SKIP() << got;
    std::vector<std::string> msgs;
    for (size_t p = 0, q; (q = got.find('\x1e', p)) != std::string::npos; p = q + 1)
        msgs.push_back(got.substr(p, q - p));
    ASSERT_EQ(3u, msgs.size()) << got;
    // LOG_USER (8) plus the level's priority: 6, 4 and 3.
    const char* expect[] = {R"(<14>.*KAVFan: \[KAVFan:FanMRA\] fan 1 ok\n)",
                            R"(<12>.*KAVFan: \[KAVFan:FanMRA\] speed 100%s\n)",
                            R"(<11>.*KAVFan: \[KAVFan:FanMRA\] failed\n)"};
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(std::regex_match(msgs[i], std::regex(expect[i]))) << msgs[i];
}

TEST(LoggerSyslog, LinesUnderAnotherIdentityLeaveTheLoggersTheirs)
{
    KAV_NEED_ROOT("markers owned by other users and a private mount namespace");
    KAVTest::TempRoot root;
    KAVTest::makeMarker(root("/tmp/KAVFan.syslog"), 0);
    std::string got = KAVTest::withPrivateDevLog([] {
        Logger log("KAVFan");
        log.info("before");
        Logger::sysLogAs("Audit:Update", LOG_PID | LOG_NDELAY, LOG_USER, LOG_ERR, {"line %s%n", "two"});
        log.info("after");
        return 4;
    });
    if (got.rfind("SKIP:", 0) == 0)
        GTEST_SKIP() << got;
    std::vector<std::string> msgs = KAVTest::devLogDatagrams(got);
    ASSERT_EQ(4u, msgs.size()) << got;
    const char* expect[] = {R"(<14>.*KAVFan: \[KAVFan\] before\n)", R"(<11>.*Audit:Update\[[0-9]+\]: line %s%n)",
                            R"(<11>.*Audit:Update\[[0-9]+\]: two)", R"(<14>.*KAVFan: \[KAVFan\] after\n)"};
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(std::regex_match(msgs[i], std::regex(expect[i]))) << msgs[i];
}

TEST(LoggerSyslog, UserOwnedMarkerSendsNothing)
{
    KAV_NEED_ROOT("markers owned by other users and a private mount namespace");
    KAVTest::TempRoot root;
    KAVTest::makeMarker(root("/tmp/KAVFan.syslog"), 1000);
    std::string got = KAVTest::withPrivateDevLog([] {
        Logger log("KAVFan");
        log.error("never");
        return 1;
    });
    if (got.rfind("SKIP:", 0) == 0)
        GTEST_SKIP() << got;
    EXPECT_EQ("", got);
}

} // namespace

// The system-log sink, received for real: a child process gets a private
// mount namespace whose /dev holds our own datagram socket at /dev/log, so
// that what the C library's syslog sends arrives here and nowhere else.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <regex>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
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

// What others may plant at a log's name in a directory they can write is
// never written through, and told to the system log once however many
// loggers find it.
TEST(LoggerSyslog, PlantedLogNamesAreNotWrittenThroughAndToldOnce)
{
    KAV_NEED_ROOT("markers owned by other users and a private mount namespace");
    struct Case {
        const char* name;
        std::function<void(const KAVTest::TempDir&)> plant;
        const char* victim; // what must stay as it was ("" : must not come to be)
        const char* before;
        const char* type = "text"; // the marker's type, and the log it names
        const char* log = "Src.log";
    } cases[] = {
        {"a link to a file",
         [](const KAVTest::TempDir& d) {
             KAVTest::writeFile(d("victim"), "root's\n");
             ASSERT_EQ(0, symlink(d("victim").c_str(), d("Src.log").c_str()));
         },
         "victim", "root's\n"},
        {"a dangling link",
         [](const KAVTest::TempDir& d) { ASSERT_EQ(0, symlink(d("victim").c_str(), d("Src.log").c_str())); },
         "victim", nullptr},
        {"another user's file",
         [](const KAVTest::TempDir& d) {
             KAVTest::writeFile(d("Src.log"), "theirs\n");
             ASSERT_EQ(0, chown(d("Src.log").c_str(), 65534, 65534));
         },
         "Src.log", "theirs\n"},
        {"a FIFO with a reader",
         [](const KAVTest::TempDir& d) { ASSERT_EQ(0, mkfifo(d("Src.log").c_str(), 0666)); }, nullptr, nullptr},
        // A second name of root's own file (where the kernel lets anyone
        // link to a file they cannot write) is still a link.
        {"a hard link to root's file",
         [](const KAVTest::TempDir& d) {
             KAVTest::writeFile(d("victim"), "root's\n");
             ASSERT_EQ(0, link(d("victim").c_str(), d("Src.log.xml").c_str()));
         },
         "victim", "root's\n", "xml", "Src.log.xml"},
        {"root's log that others may write",
         [](const KAVTest::TempDir& d) {
             KAVTest::writeFile(d("Src.log"), "earlier\n");
             ASSERT_EQ(0, chmod(d("Src.log").c_str(), 0666));
         },
         "Src.log", "earlier\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KAVTest::TempRoot root;
        KAVTest::makeMarker(root(std::string("/tmp/Src.") + c.type), 0);
        KAVTest::TempDir cwd{true};
        c.plant(cwd);
        if (::testing::Test::HasFatalFailure())
            return;
        std::string got = KAVTest::withPrivateDevLog([&] {
            // A reader keeps a FIFO's open from failing on its own.
            struct stat st;
            int reader = lstat(cwd(c.log).c_str(), &st) == 0 && S_ISFIFO(st.st_mode)
                             ? open(cwd(c.log).c_str(), O_RDONLY | O_NONBLOCK)
                             : -1;
            for (int i = 0; i < 2; ++i) {
                Logger log("Src");
                log.info("the line %d", i);
            }
            char buf[64];
            if (reader >= 0 && read(reader, buf, sizeof buf) > 0)
                _exit(5);
            return 2;
        });
        if (got.rfind("SKIP:", 0) == 0)
            GTEST_SKIP() << got;
        std::vector<std::string> msgs = KAVTest::devLogDatagrams(got);
        ASSERT_EQ(1u, msgs.size()) << got;
        EXPECT_TRUE(std::regex_match(msgs[0], std::regex("<12>.*KAVLogger\\[[0-9]+\\]: log file " + cwd(c.log) +
                                                         " is a link or not a file of this user alone: nothing is "
                                                         "written to it")))
            << msgs[0];
        if (c.victim != nullptr) {
            if (c.before != nullptr)
                EXPECT_EQ(c.before, KAVTest::readFile(cwd(c.victim)));
            else
                EXPECT_FALSE(KAVTest::fileExists(cwd(c.victim)));
        }
    }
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

// Module loading in the stand-in object manager: idle modules are asked
// whether they may go and unloaded only when they agree; a subscription asks
// its indication provider whether it must be polled.

#include <cerrno>
#include <cstring>
#include <csignal>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "Backends.h"
#include "ObjectManager.h"
#include "Server.h"
#include "TestSupport.h"

using nlohmann::json;

namespace {

// Two of the tests build an object manager and its server inside the test process and send them
// JSON requests directly; the third runs the daemon program as a process of its own. The fixture
// registers one toy module under a temporary root and stops the clock, so idle time passes only
// when a test advances it. What the provider went through is read back from the text its State
// method returns, and from how many widgets it lists.
const char* const widget1 = "//toyhost/root/toy:Toy_Widget.CreationClassName=\"Toy_Widget\",Id=\"1\"";

class Loading : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clock is one instance shared by the whole process: it is made manual before the
        // manager exists, and TearDown gives real time back to whatever runs next.
        Sim::Clock::instance().setManual(0);
        // Both lines give the same module name and file, so a single module answers for the
        // widgets and for the alert indications.
        KAVTest::writeFile(_root("/etc/kavcimom/providers.reg"),
                           std::string("root/toy Toy_Widget Toy_ManagedElement KAVToy ") + TOY_MODULE +
                               " instance,method\n"
                               "root/toy Toy_Alert CIM_AlertIndication KAVToy " + TOY_MODULE + " indication\n");
        Cimom::Config config;
        config.registrations = _root("/etc/kavcimom/providers.reg");
        config.classes = CIMOM_CLASSES;
        config.idleUnloadSeconds = 60;
        config.log = [](const std::string&) {};
        _om.reset(new Cimom::ObjectManager(config));
        _server.reset(new Cimom::Server(*_om, _root("/var/run/kavcimom.sock")));
    }
    void TearDown() override
    {
        // The server was built on the manager, so it has to go first.
        _server.reset();
        _om.reset();
        Sim::Clock::instance().setReal();
    }
    json call(const json& request)
    {
        json answer = _server->handle(request, "root");
        // A refused request is recorded with its whole answer but does not stop the test; the
        // answer is still returned.
        EXPECT_TRUE(answer["ok"].get<bool>()) << answer.dump();
        return answer;
    }
    json invoke(const std::string& method, const json& args = json::array())
    {
        return call({{"op", "invoke"}, {"path", widget1}, {"method", method}, {"args", args}});
    }
    // This is itself a request to the provider, so it loads the module again if it was unloaded.
    std::string state() { return invoke("State")["return"]["value"].get<std::string>(); }
    // The LL factor makes the product 64 bits wide: 60 seconds is 60,000,000,000 ns, too large for
    // 32 bits.
    void idleFor(unsigned seconds) { Sim::Clock::instance().advance(seconds * 1000000000LL); }

    KAVTest::TempRoot _root;
    std::unique_ptr<Cimom::ObjectManager> _om;
    std::unique_ptr<Cimom::Server> _server;
};

TEST_F(Loading, AnIdleModuleIsUnloadedOnlyWhenItsProviderAgrees)
{
    // Five widgets differ from the default three, which lets the last check tell a fresh module
    // from the old one.
    invoke("SetPopulation", json::array({{{"name", "Count"}, {"type", "uint32"}, {"value", 5}}}));
    idleFor(59);
    EXPECT_EQ(0u, _om->unloadIdle()); // not idle long enough
    EXPECT_TRUE(_om->isLoaded("KAVToy"));

    invoke("HoldUnload", json::array({{{"name", "Hold"}, {"type", "boolean"}, {"value", true}}}));
    idleFor(60);
    EXPECT_EQ(0u, _om->unloadIdle()); // asked, and it refused
    EXPECT_TRUE(_om->isLoaded("KAVToy"));
    EXPECT_NE(std::string::npos, state().find("built=1")); // still the same provider

    invoke("HoldUnload", json::array({{{"name", "Hold"}, {"type", "boolean"}, {"value", false}}}));
    idleFor(60);
    // The result is not checked, since the sweep may have unloaded the module first and left this
    // call nothing to count.
    _om->unloadIdle(); // (or the object manager's own sweep, which runs once a second)
    // This must come before the next state(), which brings the module back.
    EXPECT_FALSE(_om->isLoaded("KAVToy"));
    // The next request loads the module afresh: its population is the default again.
    EXPECT_NE(std::string::npos, state().find("built=1"));
    EXPECT_EQ(3u, call({{"op", "enumerateNames"}, {"namespace", "root/toy"}, {"class", "Toy_Widget"}})["paths"].size());
}

TEST_F(Loading, ASubscriptionAsksItsProviderWhetherItMustBePolled)
{
    std::string filter =
        call({{"op", "create"},
              {"path", "root/interop:CIM_IndicationFilter.CreationClassName=\"CIM_IndicationFilter\",Name=\"f\","
                       "SystemCreationClassName=\"CIM_ComputerSystem\",SystemName=\"localhost\""},
              {"properties",
               {{{"name", "Query"}, {"type", "string"}, {"value", "SELECT * FROM CIM_ProcessIndication"}},
                {{"name", "SourceNamespace"}, {"type", "string"}, {"value", "root/toy"}}}}})["path"];
    std::string handler =
        call({{"op", "create"},
              {"path", "root/interop:CIM_IndicationHandlerCIMXML.CreationClassName=\"CIM_IndicationHandlerCIMXML\","
                       "Name=\"h\",SystemCreationClassName=\"CIM_ComputerSystem\",SystemName=\"localhost\""},
              {"properties", {{{"name", "Destination"}, {"type", "string"}, {"value", "http://localhost"}}}}})["path"];
    // Dumping a path as a JSON string quotes it and escapes its inner quotes, so Name="f" becomes
    // Name=\"f\" inside the subscription's key.
    json quotedFilter = filter, quotedHandler = handler;
    std::string path = "root/interop:CIM_IndicationSubscription.Filter=" + quotedFilter.dump() +
                       ",Handler=" + quotedHandler.dump();
    // The baseline: the provider is loaded and has not been asked yet, so the later polls=1 comes
    // from creating the subscription.
    EXPECT_NE(std::string::npos, state().find("polls=0"));
    call({{"op", "create"},
          {"path", path},
          {"properties",
           {{{"name", "Filter"}, {"type", "ref"}, {"value", filter}},
            {{"name", "Handler"}, {"type", "ref"}, {"value", handler}}}}});
    EXPECT_NE(std::string::npos, state().find("enabled=1 filters=1"));
    EXPECT_NE(std::string::npos, state().find("polls=1"));
}

} // namespace

// A daemon keeps nothing of its caller's standard streams once it serves:
// a caller reading its output through a pipe sees the end while it runs,
// and what the modules write goes nowhere. Why a start fails still reaches
// the caller.
TEST(Daemon, LeavesItsCallersStreamsAndSaysWhyItCannotStart)
{
    KAVTest::TempRoot root;
    KAVTest::writeFile(root("/etc/kavcimom/providers.reg"),
                       std::string("root/toy Toy_Widget Toy_ManagedElement KAVToy ") + TOY_MODULE + " instance\n");
    std::string start = std::string("timeout 30 ") + CIMOM_PROGRAM + " --daemon --classes " + CIMOM_CLASSES +
                        " --registrations " + root("/etc/kavcimom/providers.reg") + " --socket " +
                        root("/kavcimom.sock") + " --pidfile " + root("/pid");
    // cat ends only when every writer has closed the pipe, so a daemon that kept either stream
    // would hold this call up. A pipeline's status is by default that of its last command, so the
    // pid file is the better sign of a start.
    KAVTest::CommandRun run = KAVTest::runCommand("(" + start + ") 2>&1 | cat");
    ASSERT_EQ(0, run.status) << run.output;
    std::string pidText = KAVTest::readFile(root("/pid"));
    ASSERT_FALSE(pidText.empty()) << run.output;
    pid_t pid = std::stoi(pidText);
    // The daemon is no child of this process, so waitpid cannot wait for it; a pidfd turns
    // readable when it exits. Opened before the signal, it stays tied to this process even if the
    // number is reused.
    int exited = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    ASSERT_GE(exited, 0) << strerror(errno);
    for (int fd = 0; fd <= 2; fd++) {
        // readlink writes no terminator; the zeroed array and the size less one keep the target a
        // proper string.
        char target[256] = {};
        std::string link = "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd);
        ASSERT_GT(readlink(link.c_str(), target, sizeof target - 1), 0) << link;
        EXPECT_STREQ("/dev/null", target) << link;
    }
    ASSERT_EQ(0, kill(pid, SIGTERM));
    pollfd end{exited, POLLIN, 0};
    // One means the daemon exited; zero would mean it was still running after 30 seconds.
    EXPECT_EQ(1, poll(&end, 1, 30000));
    close(exited);

    // The classes path was never written under the root, so the start fails, and its reason must
    // come through the same kind of pipe.
    run = KAVTest::runCommand(std::string("timeout 30 ") + CIMOM_PROGRAM + " --daemon --classes " +
                              root("/etc/kavcimom/none") + " --registrations " +
                              root("/etc/kavcimom/providers.reg") + " --socket " + root("/kavcimom.sock") +
                              " 2>&1 | cat");
    EXPECT_NE(std::string::npos, run.output.find("cannot read " + root("/etc/kavcimom/none"))) << run.output;
}

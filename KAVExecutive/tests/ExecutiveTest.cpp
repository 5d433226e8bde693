// The executive in the stand-in object manager with three test modules
// (interval and stagger 30/18 passing, 10/34 failing with 4, 30/28 whose
// provider cannot be built), its ticks run in lockstep with the test by the
// simulator's gated clock: minutes of ticks take milliseconds.

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "Backends.h"
#include "ExecutiveProbe.h"
#include "KAVExecutiveToken.h"
#include "Layout.h"
#include "ObjectManager.h"
#include "Server.h"
#include "TestSupport.h"

using nlohmann::json;

namespace {

const char* const statusPath = "root/qnz:KAV_ExecutiveStatus.InstanceID=\"KAV_ExecutiveStatus\"";

std::string moduleFile(const std::string& name)
{
    return std::string(TEST_MODULE_DIR) + "/libKAVTest" + name + "Provider.so";
}

class Executive : public ::testing::Test {
protected:
    void SetUp() override
    {
        Sim::layout(Sim::defaultProfile(), _root.path());
        ExecutiveProbe::reset();
        _clock.setManual(1700000000LL * 1000000000LL);
        _clock.setGated(true);
    }
    // fastModule: where the registration finds the 10/34 module; more:
    // further registration lines.
    void start(const std::string& fastModule = moduleFile("Fast"), const std::string& more = "")
    {
        std::string reg = std::string("root/qnz KAV_ExecutiveStatus CIM_ManagedElement KAVExecutive ") +
                          EXECUTIVE_MODULE + " instance\n" +
                          "root/qnz KAV_AutoStartTestSteady KAV_AutoStart KAVTestSteady " + moduleFile("Steady") +
                          " instance,method\n" +
                          "root/qnz KAV_AutoStartTestFast KAV_AutoStart KAVTestFast " + fastModule +
                          " instance,method\n" +
                          "root/qnz KAV_AutoStartTestBroken KAV_AutoStart KAVTestBroken " + moduleFile("Broken") +
                          " instance,method\n" + more;
        KAVTest::writeFile(_root("/etc/kavcimom/providers.reg"), reg);
        Cimom::Config config;
        config.registrations = _root("/etc/kavcimom/providers.reg");
        config.classes = CIMOM_CLASSES;
        config.log = [](const std::string&) {};
        config.restartProviders = !_standardBroker;
        _om.reset(new Cimom::ObjectManager(config));
        _server.reset(new Cimom::Server(*_om, _root("/var/run/kavcimom.sock")));
        // The first request loads the executive, whose thread then waits
        // for its first tick.
        call({{"op", "enumerateNames"}, {"namespace", "root/qnz"}, {"class", "KAV_ExecutiveStatus"}});
    }
    void TearDown() override
    {
        _clock.setGated(false);
        _server.reset();
        _om.reset();
        _clock.setReal();
    }
    json call(const json& request)
    {
        json answer = _server->handle(request, "root");
        EXPECT_TRUE(answer["ok"].get<bool>()) << answer.dump();
        return answer;
    }
    json status() { return call({{"op", "get"}, {"path", statusPath}})["instances"][0]; }
    static json property(const json& inst, const std::string& name)
    {
        for (const json& p : inst["properties"])
            if (p["name"] == name)
                return p["value"];
        ADD_FAILURE() << "no property " << name;
        return json();
    }
    size_t count(const std::string& cls)
    {
        return call({{"op", "enumerateNames"}, {"namespace", "root/interop"}, {"class", cls}})["paths"].size();
    }

    KAVTest::TempRoot _root;
    Sim::Clock& _clock = Sim::Clock::instance();
    std::unique_ptr<Cimom::ObjectManager> _om;
    std::unique_ptr<Cimom::Server> _server;
    bool _standardBroker = false; // the broker without the host's restart entry
};

std::vector<uint64_t> every(uint64_t first, uint64_t step, uint64_t last)
{
    std::vector<uint64_t> v;
    for (uint64_t t = first; t <= last; t += step)
        v.push_back(t);
    return v;
}

TEST_F(Executive, CallsEachModuleAtItsIntervalAndStaggerAndCountsTheOutcomes)
{
    start();
    _clock.step(29);
    EXPECT_EQ(0u, count("CIM_IndicationFilter"));
    _clock.step(1); // tick 30: the indications are subscribed
    EXPECT_EQ(1u, count("CIM_IndicationFilter"));
    EXPECT_EQ(1u, count("CIM_IndicationHandlerCIMXML"));
    EXPECT_EQ(1u, count("CIM_IndicationSubscription"));
    json handler = call({{"op", "enumerate"}, {"namespace", "root/interop"}, {"class", "CIM_IndicationHandlerCIMXML"}});
    EXPECT_EQ("http://localhost", property(handler["instances"][0], "Destination"));
    _clock.step(65);

    EXPECT_EQ((std::vector<uint64_t>{12, 42, 72}), ExecutiveProbe::ticks("KAVTestSteady"));
    EXPECT_EQ(every(1, 10, 95), ExecutiveProbe::ticks("KAVTestFast"));
    EXPECT_TRUE(ExecutiveProbe::ticks("KAVTestBroken").empty());

    json s = status();
    EXPECT_EQ(true, property(s, "IsRunning"));
    EXPECT_EQ("OK", property(s, "StartupStatus"));
    EXPECT_EQ(95, property(s, "ElapsedTimeRunning"));
    EXPECT_EQ("None Requested", property(s, "RestartStatus"));
    EXPECT_EQ(json({"KAVTestSteady", "KAVTestFast", "KAVTestBroken"}), property(s, "WorkerProviderName"));
    EXPECT_EQ(json({"KAV_AutoStartTestSteady", "KAV_AutoStartTestFast", "KAV_AutoStartTestBroken"}),
              property(s, "WorkerClassName"));
    EXPECT_EQ(json({"root/qnz", "root/qnz", "root/qnz"}), property(s, "WorkerNameSpace"));
    EXPECT_EQ(json({30, 10, 30}), property(s, "WorkerPollInterval"));
    EXPECT_EQ(json({23, 4, 3}), property(s, "WorkerLastCall")); // ticks since each one's last call
    EXPECT_EQ(json({3, 0, 0}), property(s, "WorkerPassStatusCount"));
    EXPECT_EQ(json({0, 10, 0}), property(s, "WorkerFailStatusCount"));  // "PerformWork" gave 4
    EXPECT_EQ(json({0, 0, 4}), property(s, "WorkerExceptionCount"));    // ticks 2, 32, 62, 92
    // Each call takes one simulated millisecond more than the one before;
    // a call that failed leaves the times alone.
    EXPECT_EQ(json({3000, 10000, 0}), property(s, "WorkerLastTime"));
    EXPECT_EQ(json({3000, 10000, 0}), property(s, "WorkerMaxTime"));
}

TEST_F(Executive, ADiscoveryThatFailsIsTriedAgainOnTheNextTick)
{
    // The fast module is not where its registration says until tick 5, so
    // every enumeration of the autostart classes fails until then.
    std::string late = _root("/opt/late/libKAVTestFastProvider.so");
    start(late);
    _clock.step(3);
    json s = status();
    EXPECT_EQ(0u, property(s, "WorkerProviderName").size());
    EXPECT_EQ(0, std::string(property(s, "StartupStatus")).find("_findWorkers::CmpiStatus exception has occured :"));
    EXPECT_EQ(true, property(s, "IsRunning"));
    _clock.step(1);
    Sim::makeDirs(_root("/opt/late"));
    KAVTest::writeFile(late, KAVTest::readFile(moduleFile("Fast")));
    _clock.step(6); // found on tick 5
    EXPECT_EQ((std::vector<uint64_t>{5}), ExecutiveProbe::ticks("KAVTestFast"));
    EXPECT_EQ("OK", property(status(), "StartupStatus"));
}

TEST_F(Executive, PerformWorkFromAnybodyButTheExecutiveIsRefused)
{
    start();
    _clock.step(2);
    json answer = _server->handle({{"op", "invoke"},
                                   {"path", "root/qnz:KAV_AutoStartTestFast.ProviderName=\"KAVTestFast\""},
                                   {"method", "PerformWork"},
                                   {"args", json::array()}},
                                  "root");
    EXPECT_FALSE(answer["ok"].get<bool>());
    EXPECT_EQ(CMPI_RC_ERR_ACCESS_DENIED, answer["code"]);
    EXPECT_EQ((std::vector<uint64_t>{1}), ExecutiveProbe::ticks("KAVTestFast")); // only the executive's call ran
}

// With every module's text log on, the executive's token (which lets a
// caller run any worker) is in none of them: neither in the workers' lines
// of its "PerformWork" calls nor in the executive's own; and the logs are
// the object manager's user's alone.
TEST_F(Executive, TheTokenIsInNoLogAndTheLogsAreClosedToOthers)
{
    KAVTest::TempDir logs{true}; // the text logs go to the current directory
    KAVTest::makeMarker(_root("/tmp/KAVLogAll.text"), 0);
    start();
    _clock.step(45); // both workers called, the failing one several times
    std::string token = KAV::ExecutiveToken::current();
    ASSERT_EQ(32u, token.size());
    ASSERT_EQ(2u, ExecutiveProbe::ticks("KAVTestSteady").size());
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(logs.path())) {
        std::string name = e.path().filename().string();
        names.push_back(name);
        SCOPED_TRACE(name);
        std::string text = KAVTest::readFile(e.path().string());
        EXPECT_EQ(std::string::npos, text.find(token));
        struct stat st;
        ASSERT_EQ(0, lstat(e.path().c_str(), &st));
        EXPECT_EQ(0600u, st.st_mode & 07777);
    }
    for (const char* log : {"KAVExecutive.log", "KAVTestSteady.log", "KAVTestFast.log"})
        EXPECT_NE(names.end(), std::find(names.begin(), names.end(), log)) << log;
    std::string steady = KAVTest::readFile(logs("KAVTestSteady.log"));
    EXPECT_NE(std::string::npos, steady.find("methodName=\"PerformWork\", ExecutiveToken=********)")) << steady;
}

// Instances left by an earlier start: a handler without a host in its
// destination is made anew, one naming a host is left alone.
TEST_F(Executive, TheSubscriptionRepairsAHandlerWithoutAHost)
{
    struct Case {
        const char* destination;
        const char* after;
    } cases[] = {{"http://", "http://localhost"}, {"http://stratum-r3-01", "http://stratum-r3-01"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.destination);
        if (_om)
            TearDown(), SetUp();
        start();
        std::string keys = "Name=\"kav\",SystemCreationClassName=\"CIM_ComputerSystem\",SystemName=\"localhost\"";
        std::string filter = "root/interop:CIM_IndicationFilter.CreationClassName=\"CIM_IndicationFilter\"," + keys;
        std::string handler =
            "root/interop:CIM_IndicationHandlerCIMXML.CreationClassName=\"CIM_IndicationHandlerCIMXML\"," + keys;
        call({{"op", "create"},
              {"path", filter},
              {"properties",
               {{{"name", "Name"}, {"type", "string"}, {"value", "kav"}},
                {{"name", "Query"}, {"type", "string"}, {"value", "SELECT * FROM CIM_ProcessIndication"}},
                {{"name", "SourceNamespace"}, {"type", "string"}, {"value", "root/qnz"}}}}});
        call({{"op", "create"},
              {"path", handler},
              {"properties",
               {{{"name", "Name"}, {"type", "string"}, {"value", "kav"}},
                {{"name", "Destination"}, {"type", "string"}, {"value", c.destination}}}}});
        json f = filter, h = handler;
        call({{"op", "create"},
              {"path", "root/interop:CIM_IndicationSubscription.Filter=" + f.dump() + ",Handler=" + h.dump()},
              {"properties",
               {{{"name", "Filter"}, {"type", "ref"}, {"value", filter}},
                {{"name", "Handler"}, {"type", "ref"}, {"value", handler}}}}});
        _clock.step(30);
        EXPECT_EQ(1u, count("CIM_IndicationFilter"));
        EXPECT_EQ(1u, count("CIM_IndicationSubscription"));
        json handlers =
            call({{"op", "enumerate"}, {"namespace", "root/interop"}, {"class", "CIM_IndicationHandlerCIMXML"}});
        ASSERT_EQ(1u, handlers["instances"].size());
        EXPECT_EQ(c.after, property(handlers["instances"][0], "Destination"));
    }
}

// A subscription whose creation fails other than by "already exists" (here
// the steady module, which raises no alerts, is named the provider of the
// alerts it selects) is tried again 30 ticks later, ten times in all.
TEST_F(Executive, AFailedSubscriptionIsTriedAgainEvery30TicksTenTimes)
{
    KAVTest::makeMarker(_root("/tmp/KAVExecutive.stdout"), 0);
    KAVTest::StdoutCapture out;
    start(moduleFile("Fast"), "root/qnz QN_AlertIndication CIM_AlertIndication KAVTestSteady " + moduleFile("Steady") +
                                  " indication\n");
    for (unsigned tick = 1; tick <= 400; tick++) {
        _clock.step(1);
        printf("=tick %u\n", tick);
        fflush(stdout);
    }
    EXPECT_EQ(0u, count("CIM_IndicationSubscription"));
    TearDown(); // its goodbyes too go to the capture
    std::vector<uint64_t> attempts;
    uint64_t tick = 0;
    for (const std::string& line : KAVTest::splitLines(out.text())) {
        if (line.rfind("=tick ", 0) == 0)
            tick = std::stoull(line.substr(6));
        else if (line.find("subscription create exception") != std::string::npos)
            attempts.push_back(tick + 1);
    }
    EXPECT_EQ(every(30, 30, 300), attempts);
}

// A host-name change is noticed at the next check: every 31 ticks while the
// uptime is at most 1200 seconds, every 301 ticks after that.
TEST_F(Executive, AHostNameChangeRestartsTheProvidersAtTheNextCheck)
{
    struct Case {
        unsigned renameAt, requestAt;
    } cases[] = {{72, 93}, {1180, 1479}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.renameAt);
        if (_om)
            TearDown(), SetUp();
        start();
        _clock.step(c.renameAt);
        Sim::setState(_root.path(), "/server/hostname", "stratum-renamed");
        _clock.step(c.requestAt - 1 - c.renameAt);
        EXPECT_EQ(0u, _om->restartRequests());
        _clock.step(1);
        EXPECT_EQ(1u, _om->restartRequests());
    }
}

// A standard broker's table has no restart entry, though it announces
// capabilities of its own: the executive goes by the restart bit alone,
// does not reach past the table's end, records that the restart is not
// available and goes on.
TEST_F(Executive, WithoutTheRestartEntryAHostNameChangeIsRecordedOnly)
{
    _standardBroker = true;
    start();
    _clock.step(72);
    Sim::setState(_root.path(), "/server/hostname", "stratum-renamed");
    _clock.step(93 - 72);
    EXPECT_EQ(0u, _om->restartRequests());
    json s = status();
    EXPECT_EQ("restart not available", property(s, "RestartStatus"));
    EXPECT_EQ("OK", property(s, "StartupStatus"));
}

} // namespace

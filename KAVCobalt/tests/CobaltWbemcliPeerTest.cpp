// The array module asked through the CIM-XML front by a client no one here
// wrote (Debian's sblim-wbemcli), against what the object manager's own
// client (kavcimcli) is answered: every class the registration file names,
// with its instances' names and values, the associators and references of
// each class's first instance, "Identify" on every element that takes it;
// and the module's alerts as the front exports them, read by xmllint.

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include <gtest/gtest.h>
#include <httplib.h>

#include "CobaltRuns.h"
#include "Backends.h"
#include "Cobalt.h"
#include "CobaltRegistered.h"
#include "Front.h"
#include "HostSeam.h"
#include "ModuleHarness.h"
#include "OwnProcess.h"
#include "WbemcliText.h"

using nlohmann::json;
using KAVTest::fromNameSpace;
using KAVTest::propertiesText;
using KAVTest::wbemcliName;

namespace {

const char* const autostart = "root/qnz:KAV_AutoStartCobalt.ProviderName=\"KAVCobalt\"";

std::string wbemcli(const std::string& args)
{
    KAVTest::CommandRun r = KAVTest::runCommand("wbemcli " + args + " 2>&1");
    EXPECT_EQ(0, r.status) << args << ": " << r.output;
    return r.output;
}

// The namespace of a path ("//host/root/qnz:..." or "root/qnz:...").
std::string nameSpaceOf(const std::string& path)
{
    size_t at = path.find("root/");
    return path.substr(at, path.find(':', at) - at);
}

// The module on the default server (or another built-in one), its object
// manager's socket and the front on a free loopback port.
class CobaltWbemcli : public ::testing::Test {
protected:
    virtual const char* profile() const { return "default"; }
    void SetUp() override
    {
        Sim::Cobalt::instance().reload();
        h.reset(new KAVTest::ModuleHarness(Sim::builtInProfile(profile()), MODULE_DIR, "KAVCobalt.reg",
                                           "libKAVCobaltProvider.so"));
        CimXml::FrontConfig config;
        config.socket = h->root()("/var/run/kavcimom.sock");
        config.port = 0;
        config.log = [](const std::string&) {};
        front.reset(new CimXml::Front(config));
        classes = CobaltTest::registeredClasses(std::string(MODULE_DIR) + "/KAVCobalt.reg");
        ASSERT_FALSE(classes.empty());
    }
    void TearDown() override
    {
        front.reset();
        h.reset();
    }
    // The front's URL of a name or class in its namespace.
    std::string url(const std::string& nameSpace, const std::string& name)
    {
        return KAVTest::quoted("http://localhost:" + std::to_string(front->port()) + "/" + nameSpace + ":" + name);
    }
    std::string url(const std::string& path)
    {
        std::string ns = nameSpaceOf(path);
        return url(ns, path.substr(path.find(ns + ":") + ns.size() + 1));
    }
    // kavcimcli's answer, as it prints it with --json.
    json kavcimcli(const std::string& args)
    {
        KAVTest::CommandRun r = KAVTest::runCommand(std::string(KAVCIMCLI) + " --socket " +
                                                    KAVTest::quoted(h->root()("/var/run/kavcimom.sock")) + " --json " + args);
        EXPECT_EQ(0, r.status) << args << ": " << r.output;
        json answer = json::parse(r.output, nullptr, false);
        EXPECT_FALSE(answer.is_discarded()) << r.output;
        return answer;
    }
    // Instances (or names) as wbemcli writes them, from kavcimcli's answer
    // and from wbemcli's lines, each from its namespace on.
    static std::multiset<std::string> ours(const json& answer, const std::string& nameSpace, bool namesOnly = false)
    {
        std::multiset<std::string> out;
        for (const json& inst : answer["instances"])
            out.insert(wbemcliName(inst["path"], nameSpace) + (namesOnly ? "" : " " + propertiesText(inst)));
        return out;
    }
    static std::multiset<std::string> theirs(const std::string& output, const std::string& nameSpace)
    {
        std::multiset<std::string> out;
        for (const std::string& line : KAVTest::splitLines(output))
            if (!line.empty())
                out.insert(fromNameSpace(line, nameSpace));
        return out;
    }

    std::unique_ptr<KAVTest::ModuleHarness> h;
    std::unique_ptr<CimXml::Front> front;
    std::vector<CobaltTest::RegisteredClass> classes;
};

// The class walks on the default server and on the tiered one, whose
// controller adds carrier firmware, a cache volume and a spare in use.
class CobaltWbemcliOnEachProfile : public CobaltWbemcli, public ::testing::WithParamInterface<const char*> {
protected:
    const char* profile() const override { return GetParam(); }
};

// "ei" and "ein" of every class, and "gi" of the controller's and the
// views' instances: the same instances with the same values in the same
// order.
TEST_P(CobaltWbemcliOnEachProfile, EveryClassAnswersAsTheObjectManagersClient)
{
    std::set<std::string> published;
    for (const CobaltTest::RegisteredClass& c : classes) {
        SCOPED_TRACE(c.name);
        json answer = kavcimcli("enumerate " + c.nameSpace + " " + c.name);
        std::multiset<std::string> mine = ours(answer, c.nameSpace);
        EXPECT_EQ(mine, theirs(wbemcli("ei " + url(c.nameSpace, c.name)), c.nameSpace));
        EXPECT_EQ(ours(answer, c.nameSpace, true), theirs(wbemcli("ein " + url(c.nameSpace, c.name)), c.nameSpace));
        if (!mine.empty())
            published.insert(c.name);
        bool getEach = c.name == "KAV_CBArrayController" || c.nameSpace == "root/cimv2";
        for (const json& inst : answer["instances"]) {
            if (!getEach)
                break;
            std::string path = inst["path"];
            SCOPED_TRACE(path);
            std::multiset<std::string> one = ours(kavcimcli("get " + KAVTest::quoted(path)), c.nameSpace);
            EXPECT_EQ(one, theirs(wbemcli("gi " + url(path)), c.nameSpace));
        }
    }
    for (const char* cls : {"KAV_CBArrayController", "KAV_CBArraySystem", "QNVC_CBController",
                            "QNVC_CBControllerFirmware", "QNVC_CBBattery", "QNVC_CBStorageVolume",
                            "QNVC_CBStorageExtent"})
        EXPECT_EQ(1u, published.count(cls)) << cls;
    if (std::string(GetParam()) != "tiered")
        return;
    for (const char* cls : {"KAV_CBKesloCarrierAppFirmware", "KAV_CBKesloCarrierAppElementFirmwareIdentity",
                            "KAV_CBKesloCarrierAppInstalledFirmwareIdentity", "KAV_CBKesloCarrierBootldrFirmware",
                            "KAV_CBKesloCarrierBootldrElementFirmwareIdentity",
                            "KAV_CBKesloCarrierBootldrInstalledFirmwareIdentity", "KAV_CBCacheVolumeStorageVolume",
                            "KAV_CBSpareExtentStorageExtent"})
        EXPECT_EQ(1u, published.count(cls)) << cls;
}

// "ai" and "ri" from the first instance of every class that is not an
// association: the same associated objects, and the same links with the
// same values.
TEST_P(CobaltWbemcliOnEachProfile, AssociatorsAndReferencesOfEveryClass)
{
    size_t followed = 0;
    for (const CobaltTest::RegisteredClass& c : classes) {
        if (c.association())
            continue;
        json names = kavcimcli("names " + c.nameSpace + " " + c.name)["paths"];
        if (names.empty())
            continue;
        std::string from = names[0];
        SCOPED_TRACE(from);
        std::multiset<std::string> linked = ours(kavcimcli("associators " + KAVTest::quoted(from)), "root/qnz");
        EXPECT_EQ(linked, theirs(wbemcli("ai " + url(from)), "root/qnz"));
        std::multiset<std::string> links = ours(kavcimcli("references " + KAVTest::quoted(from)), "root/qnz");
        EXPECT_EQ(links, theirs(wbemcli("ri " + url(from)), "root/qnz"));
        if (!links.empty())
            ++followed;
    }
    EXPECT_GE(followed, 3u);
}

INSTANTIATE_TEST_SUITE_P(Profiles, CobaltWbemcliOnEachProfile, ::testing::Values("default", "tiered"));

// "cm Identify" on the first instance of every class that takes it, its
// Duration typed by the method the front describes with the class: the
// answer kavcimcli is given, and the controller blinks.
TEST_F(CobaltWbemcli, IdentifyThroughTheFront)
{
    size_t called = 0;
    for (const CobaltTest::RegisteredClass& c : classes) {
        if (!c.identifies())
            continue;
        json names = kavcimcli("names " + c.nameSpace + " " + c.name)["paths"];
        if (names.empty())
            continue;
        std::string path = names[0];
        SCOPED_TRACE(path);
        json mine = kavcimcli("invoke " + KAVTest::quoted(path) + " Identify Duration=uint32:3");
        EXPECT_EQ(0, mine["return"]["value"]);
        std::vector<uint8_t> blink = Sim::Cobalt::instance().lastBlink(0);
        // (Another Duration than kavcimcli's, so that the blink differs.)
        std::string out = wbemcli("cm " + url(path) + " Identify.Duration=5");
        EXPECT_NE(std::string::npos, out.find(" Identify: 0")) << out;
        EXPECT_NE(blink, Sim::Cobalt::instance().lastBlink(0));
        // A Duration too long for tenths of a second is refused.
        out = wbemcli("cm " + url(path) + " Identify.Duration=429496730");
        EXPECT_NE(std::string::npos, out.find(" Identify: 17")) << out;
        ++called;
    }
    EXPECT_GE(called, 3u); // the array system, a volume and a drive
}

// A drive failed with kavsim set: after the next "PerformWork" its alert
// reaches a listener of ours through the front's export, as a document
// that xmllint reads, naming the alert's class, event and trap.
TEST_F(CobaltWbemcli, ExportedAlertsAreWellFormed)
{
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<std::string> bodies;
    httplib::Server listener;
    listener.Post("/listen", [&](const httplib::Request& req, httplib::Response&) {
        std::lock_guard<std::mutex> lock(mutex);
        bodies.push_back(req.body);
        arrived.notify_all();
    });
    int port = listener.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    std::thread serving([&] { listener.listen_after_bind(); });
    KAVTest::subscribeTo([this](const json& r) { return h->call(r); }, "KAV_CobaltDiskDriveIndication", "x",
                         "http://127.0.0.1:" + std::to_string(port) + "/listen");
    // The adapter's refreshes a thousand times faster: its reader picks the
    // change up within a few runs (slices of 5 simulated seconds).
    Sim::Clock::instance().setScaled(1000);
    EXPECT_EQ(json(0), h->performWork(autostart)["value"]);
    h->takeIndications();
    h->setState("/cobalt/controllers/0/drives/0/status", "failed");
    std::vector<json> alerts = CobaltTest::runUntilAlerts(*h, autostart);
    Sim::Clock::instance().setReal();
    ASSERT_EQ(1u, alerts.size());
    {
        std::unique_lock<std::mutex> lock(mutex);
        // The front sends from its own thread; the wait is bounded.
        EXPECT_TRUE(arrived.wait_for(lock, std::chrono::seconds(30), [&] { return !bodies.empty(); }));
    }
    listener.stop();
    serving.join();
    ASSERT_EQ(1u, bodies.size());
    KAVTest::TempDir dir;
    std::string file = dir("export.xml");
    KAVTest::writeFile(file, bodies[0]);
    KAVTest::CommandRun lint = KAVTest::runCommand("xmllint --noout " + KAVTest::quoted(file));
    EXPECT_EQ(0, lint.status) << lint.output;
    auto xpath = [&](const std::string& expr) {
        KAVTest::CommandRun r = KAVTest::runCommand("xmllint --xpath " + KAVTest::quoted(expr) + " " + KAVTest::quoted(file));
        EXPECT_EQ(0, r.status) << expr << ": " << r.output;
        std::string out = r.output;
        while (!out.empty() && out.back() == '\n')
            out.pop_back();
        return out;
    };
    EXPECT_EQ("KAV_CobaltDiskDriveIndication", xpath("string(//EXPPARAMVALUE[@NAME='NewIndication']/INSTANCE/@CLASSNAME)"));
    EXPECT_EQ(h->property(alerts[0], "EventID").get<std::string>(), xpath("string(//PROPERTY[@NAME='EventID']/VALUE)"));
    EXPECT_EQ("3046", xpath("string(//PROPERTY[@NAME='TrapID']/VALUE)"));
}

} // namespace

int main(int argc, char** argv) { return KAVTest::runEachTestAlone(argc, argv); }

// The subscription the executive makes for itself, end to end: in a network
// namespace of the test's own a listener takes the handler's destination
// (http://localhost, port 80), the base server raises its alerts, and the
// CIM-XML front sends each one there, read back with libxml2. The ticks run
// in lockstep with the test on the simulator's gated simClock.

#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>
#include <httplib.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include "Backends.h"
#include "Front.h"
#include "FrontCredentials.h"
#include "IndicationDB.h"
#include "Layout.h"
#include "Logger.h"
#include "Mp.h"
#include "ObjectManager.h"
#include "Server.h"
#include "TestSupport.h"
#include "XmlRead.h"

using nlohmann::json;

namespace {

std::string registrations()
{
    std::string lines = std::string("root/qnz KAV_ExecutiveStatus CIM_ManagedElement KAVExecutive ") + EXECUTIVE_MODULE +
                        " instance\n";
    for (const std::string& line : KAVTest::splitLines(KAVTest::readFile(std::string(BASESERVER_DIR) + "/KAVBaseServer.reg"))) {
        size_t at = line.find("libKAVBaseServerProvider.so");
        lines += (at == std::string::npos ? line : line.substr(0, at) + BASESERVER_DIR + "/" + line.substr(at)) + "\n";
    }
    return lines;
}

TEST(ExecutiveExport, TheExecutivesOwnSubscriptionCarriesEachAlertToPort80Once)
{
    KAV_NEED_ROOT("a network namespace of its own, to listen on port 80");
    std::string unshared = KAVTest::privateNetwork();
    ASSERT_EQ("", unshared);

    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<std::string> bodies, methods;
    httplib::Server listener;
    listener.Post(".*", [&](const httplib::Request& req, httplib::Response&) {
        std::lock_guard<std::mutex> lock(mutex);
        bodies.push_back(req.body);
        methods.push_back(req.get_header_value("CIMExportMethod"));
        arrived.notify_all();
    });
    ASSERT_TRUE(listener.bind_to_port("127.0.0.1", 80));
    std::thread serving([&] { listener.listen_after_bind(); });
    struct Stop {
        httplib::Server& l;
        std::thread& t;
        ~Stop() { l.stop(), t.join(); }
    } stop{listener, serving};
    // The front sends from its own thread; each wait is bounded.
    auto waitFor = [&](size_t n) {
        std::unique_lock<std::mutex> lock(mutex);
        return arrived.wait_for(lock, std::chrono::seconds(30), [&] { return bodies.size() >= n; });
    };

    KAVTest::TempRoot root;
    Sim::layout(Sim::builtInProfile("default"), root.path());
    Sim::Mp::instance().reload();
    KAVTest::writeFile(root("/etc/kavcimom/providers.reg"), registrations());
    Sim::Clock& simClock = Sim::Clock::instance();
    simClock.setManual(1700000000LL * 1000000000LL);
    simClock.setGated(true);
    // Ungated before the executive is stopped, however the test ends.
    struct Ungate {
        Sim::Clock& c;
        ~Ungate() { c.setGated(false); }
    };
    {
        Cimom::Config config;
        config.registrations = root("/etc/kavcimom/providers.reg");
        config.classes = CIMOM_CLASSES;
        config.log = [](const std::string&) {};
        Cimom::ObjectManager om(config);
        Cimom::Server server(om, root("/var/run/kavcimom.sock"));
        auto call = [&](const json& request) {
            json answer = server.handle(request, "root");
            EXPECT_TRUE(answer["ok"].get<bool>()) << request.dump() << " -> " << answer.dump();
            return answer;
        };
        CimXml::FrontConfig fc;
        fc.socket = root("/var/run/kavcimom.sock");
        fc.port = 0;
        fc.readTimeoutSeconds = 1;
        fc.log = [](const std::string&) {};
        CimXml::Front front(fc);
        Ungate ungate{simClock};
        // Loads the executive, whose thread then waits for its first tick.
        call({{"op", "enumerateNames"}, {"namespace", "root/qnz"}, {"class", "KAV_ExecutiveStatus"}});

        simClock.step(29);
        EXPECT_EQ(0u, call({{"op", "enumerateNames"}, {"namespace", "root/interop"}, {"class", "CIM_IndicationSubscription"}})
                          ["paths"].size());
        simClock.step(1); // tick 30: the executive subscribes
        EXPECT_EQ(1u, call({{"op", "enumerateNames"}, {"namespace", "root/interop"}, {"class", "CIM_IndicationSubscription"}})
                          ["paths"].size());
        // The base server raises nothing until its alerts are subscribed;
        // its next periodic work sends its start-of-day alert.
        simClock.step(30);
        ASSERT_TRUE(waitFor(1));
        call({{"op", "invoke"},
              {"path", "root/qnz:KAV_ComputerSystem"},
              {"method", "SendTestIndication"},
              {"args", json::array({{{"name", "EventID"}, {"type", "uint32"}, {"value", 103}}})}});
        simClock.step(30);
        ASSERT_TRUE(waitFor(2));
        simClock.step(60); // nothing more is raised, nothing more is sent
    }
    simClock.setReal();

    Logger log("ExecutiveExportTest");
    KAV::IndicationDB db(log, "KAV_BaseServerIndication");
    const int events[] = {1, 103};
    std::lock_guard<std::mutex> lock(mutex);
    ASSERT_EQ(2u, bodies.size()); // one request per alert
    for (int i = 0; i < 2; i++) {
        SCOPED_TRACE(events[i]);
        EXPECT_EQ("ExportIndication", methods[i]);
        xmlDoc* doc = xmlReadMemory(bodies[i].data(), static_cast<int>(bodies[i].size()), "export", nullptr,
                                    XML_PARSE_NONET);
        ASSERT_NE(nullptr, doc);
        const xmlNode* top = xmlDocGetRootElement(doc);
        EXPECT_EQ("ExportIndication", KAVTest::xmlAttributeValue(KAVTest::xmlFindElement(top, "EXPMETHODCALL"), "NAME"));
        const xmlNode* inst = KAVTest::xmlFindElement(top, "INSTANCE");
        EXPECT_EQ("KAV_BaseServerIndication", KAVTest::xmlAttributeValue(inst, "CLASSNAME"));
        KAV::IndDBRec rec;
        ASSERT_EQ(0, db.getRecord(events[i], rec));
        EXPECT_EQ(rec.getDescription(), KAVTest::xmlPropertyText(inst, "Description"));
        EXPECT_EQ(rec.getRecommendedActions(), KAVTest::xmlPropertyText(inst, "RecommendedActions"));
        EXPECT_EQ(rec.getWBEMEventID(), KAVTest::xmlPropertyText(inst, "EventID"));
        EXPECT_EQ(0u, KAVTest::xmlPropertyText(inst, "Summary").find(rec.getSummary()));
        xmlFreeDoc(doc);
    }
}

} // namespace

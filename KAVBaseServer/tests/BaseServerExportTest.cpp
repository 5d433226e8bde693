// The base server's alerts as a CIM-XML listener receives them from the
// stand-in object manager's front, read with libxml2.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <httplib.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include "BaseServerFixture.h"
#include "Front.h"
#include "FrontCredentials.h"
#include "XmlRead.h"

namespace {

TEST(Export, EveryAlertReachesTheListenerWithTheCataloguesTexts)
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
    {
        BaseServerFixture fx("default");
        CimXml::FrontConfig config;
        config.socket = fx._root("/var/run/kavcimom.sock");
        config.port = 0;
        config.readTimeoutSeconds = 1;
        config.log = [](const std::string&) {};
        CimXml::Front front(config);
        fx.subscribe("http://127.0.0.1:" + std::to_string(port) + "/listen");
        fx.performWork();
        fx.clientInvoke("SendTestIndication", json::array({{{"name", "EventID"}, {"type", "uint32"}, {"value", 103}}}));
        fx.performWork();
        std::unique_lock<std::mutex> lock(mutex);
        // The front sends from its own thread; the wait is bounded.
        ASSERT_TRUE(arrived.wait_for(lock, std::chrono::seconds(30), [&] { return bodies.size() >= 4; }));
    }
    listener.stop();
    serving.join();

    // Started, the thermal shutdown and the POST error of the simulated
    // event log, then the requested critical test.
    Logger log("BaseServerExportTest");
    KAV::IndicationDB db(log, "KAV_BaseServerIndication");
    const int events[] = {1, 201, 202, 103};
    ASSERT_EQ(4u, bodies.size());
    for (int i = 0; i < 4; i++) {
        SCOPED_TRACE(events[i]);
        xmlDoc* doc = xmlReadMemory(bodies[i].data(), static_cast<int>(bodies[i].size()), "export", nullptr,
                                    XML_PARSE_NONET);
        ASSERT_NE(nullptr, doc);
        const xmlNode* root = xmlDocGetRootElement(doc);
        EXPECT_EQ("ExportIndication", KAVTest::xmlAttributeValue(KAVTest::xmlFindElement(root, "EXPMETHODCALL"), "NAME"));
        const xmlNode* inst = KAVTest::xmlFindElement(root, "INSTANCE");
        EXPECT_EQ("KAV_BaseServerIndication", KAVTest::xmlAttributeValue(inst, "CLASSNAME"));
        KAV::IndDBRec rec;
        ASSERT_EQ(0, db.getRecord(events[i], rec));
        EXPECT_EQ(rec.getDescription(), KAVTest::xmlPropertyText(inst, "Description"));
        EXPECT_EQ(rec.getRecommendedActions(), KAVTest::xmlPropertyText(inst, "RecommendedActions"));
        EXPECT_EQ(rec.getWBEMEventID(), KAVTest::xmlPropertyText(inst, "EventID"));
        std::string summary = KAVTest::xmlPropertyText(inst, "Summary");
        EXPECT_EQ(0u, summary.find(rec.getSummary())) << summary;
        EXPECT_EQ(std::to_string(rec.getSeverity()), KAVTest::xmlPropertyText(inst, "PerceivedSeverity"));
        xmlFreeDoc(doc);
    }
}

} // namespace

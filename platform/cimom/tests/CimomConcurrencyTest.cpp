// Several clients at once: requests run in parallel (no lock of the object
// manager is held across a provider call), up-calls run on the requesting
// thread, and indications reach a watcher while requests go on.

#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ToyFixture.h"

using nlohmann::json;
using ToyTest::Toy;
using ToyTest::widget1;

namespace {

TEST(CimomConcurrency, ParallelRequestsUpcallsAndIndications)
{
    Toy toy;
    toy.subscribe("all", "SELECT * FROM CIM_ProcessIndication", "root/toy");
    const int threads = 6, rounds = 20;
    std::atomic<int> failures{0};

    CmpiCpp::CimClient watcher(toy.socket());
    watcher.send({{"op", "watch"}});
    json ok;
    ASSERT_TRUE(watcher.receive(ok));

    std::vector<std::thread> pool;
    for (int t = 0; t < threads; t++) {
        pool.emplace_back([&, t] {
            try {
                CmpiCpp::CimClient client(toy.socket());
                json countUp = {{"op", "invoke"}, {"path", widget1}, {"method", "CountUp"},
                                {"args", {{{"name", "Namespace"}, {"type", "string"}, {"value", "root/toy"}},
                                          {{"name", "ClassName"}, {"type", "string"}, {"value", "Toy_Gizmo"}}}}};
                for (int r = 0; r < rounds; r++) {
                    json all = client.call({{"op", "enumerate"}, {"namespace", "root/toy"}, {"class", "Toy_ManagedElement"}});
                    if (all["instances"].size() != 5)
                        failures++;
                    if (client.call(countUp)["return"]["value"] != 2)
                        failures++;
                    if (client.call({{"op", "associatorNames"}, {"path", widget1}})["paths"].size() != 1)
                        failures++;
                    if (r % 5 == t % 5)
                        client.call({{"op", "invoke"}, {"path", widget1}, {"method", "Raise"},
                                     {"args", {{{"name", "Message"}, {"type", "string"}, {"value", "tick"}}}}});
                }
            } catch (const CmpiCpp::CmpiStatus&) {
                failures++;
            }
        });
    }
    int raised = 0;
    for (int t = 0; t < threads; t++)
        for (int r = 0; r < rounds; r++)
            raised += r % 5 == t % 5;
    for (int i = 0; i < raised; i++) {
        json msg;
        ASSERT_TRUE(watcher.receive(msg));
        EXPECT_EQ("Toy_Alert", msg["indication"]["instance"]["className"]);
    }
    for (auto& th : pool)
        th.join();
    EXPECT_EQ(0, failures.load());
}

TEST(CimomConcurrency, RequestsMeetInsideTheProvider)
{
    // Four requests that each wait inside the provider until all four are
    // there: they only meet if the object manager runs them side by side.
    Toy toy;
    const int parties = 4;
    std::vector<std::thread> pool;
    std::atomic<int> met{0};
    for (int i = 0; i < parties; i++)
        pool.emplace_back([&] {
            json answer = toy.invoke(widget1, "Rendezvous",
                                     json::array({{{"name", "Parties"}, {"type", "uint32"}, {"value", parties}}}));
            met += answer["return"]["value"].get<int>();
        });
    for (auto& t : pool)
        t.join();
    EXPECT_EQ(parties, met.load());
}

TEST(CimomConcurrency, RestartWhileClientsAsk)
{
    Toy toy;
    std::atomic<bool> stop{false};
    std::atomic<int> served{0};
    std::thread asker([&] {
        while (!stop) {
            try {
                toy.call({{"op", "enumerate"}, {"namespace", "root/toy"}, {"class", "Toy_Widget"}});
                served++;
            } catch (const CmpiCpp::CmpiStatus& s) {
                // Requests during the restart fail; nothing else may.
                EXPECT_EQ(CMPI_RC_ERR_FAILED, s.getRC());
            }
        }
    });
    for (int i = 0; i < 3; i++)
        toy.call({{"op", "restart"}});
    stop = true;
    asker.join();
    EXPECT_EQ(3u, toy.om().restartCount());
    EXPECT_NE(std::string::npos, toy.state().find("built=1"));
}

// A provider that holds its mutex for each whole request, items delivered
// included (as the hardware modules' do), making a long answer for a
// client that has taken its first piece and reads no more: the provider's
// call goes on to its end whatever the client reads, so that another
// client's request of that provider is answered meanwhile (within its
// bound). The first client then has its whole answer.
TEST(CimomConcurrency, ALongAnswerNotReadHoldsNoProviderLock)
{
    Toy toy;
    const unsigned widgets = 1000; // (a megabyte of answer: far past what its socket holds)
    auto set = [&](const char* method, const char* name, const json& typed) {
        toy.invoke(widget1, method, json::array({typed.is_boolean()
                                                      ? json{{"name", name}, {"type", "boolean"}, {"value", typed}}
                                                      : json{{"name", name}, {"type", "uint32"}, {"value", typed}}}));
    };
    set("SetPopulation", "Count", widgets);
    set("Serialise", "Hold", true);
    CmpiCpp::CimClient slow(toy.socket());
    slow.send({{"op", "enumerate"}, {"namespace", "root/toy"}, {"class", "Toy_Widget"}});
    size_t items = 0;
    json last;
    auto count = [&](const std::string&, json&) { items++; };
    // Its first piece: the provider's call is under way, and holds its mutex.
    bool finished = slow.receivePiece(count, last);
    EXPECT_FALSE(finished);
    json got;
    try {
        CmpiCpp::CimClient other(toy.socket(), 20000);
        got = other.call({{"op", "get"},
                          {"path", "root/toy:Toy_Widget.CreationClassName=\"Toy_Widget\",Id=\"2\""}});
    } catch (const CmpiCpp::CmpiStatus& s) {
        ADD_FAILURE() << s.getMsg();
    }
    while (!finished)
        finished = slow.receivePiece(count, last);
    set("Serialise", "Hold", false);
    set("SetPopulation", "Count", 3);
    EXPECT_EQ(1u, got["instances"].size()) << got.dump().substr(0, 300);
    EXPECT_EQ(widgets, items);
}

} // namespace

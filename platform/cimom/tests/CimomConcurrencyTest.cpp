// Several clients at once: requests run in parallel (no lock of the object
// manager is held across a provider call), up-calls run on the requesting
// thread, indications reach a watcher while requests go on, and an
// answer's instance is written as delivered while its provider changes it.

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ToyFixture.h"

using nlohmann::json;
using ToyTest::Toy;
using ToyTest::widget1;

namespace {

// What a thread of a test failed with, kept for the test to report once
// the thread is joined: every wait there is bounded (ToyTest::waitMs), so
// that each thread ends, and a failure says what it waited for.
class Failures {
public:
    template <typename Work>
    void of(const std::string& who, Work work)
    {
        try {
            work();
        } catch (const CmpiCpp::CmpiStatus& s) {
            add(who + ": " + s.str());
        } catch (const std::exception& e) {
            add(who + ": " + e.what());
        }
    }
    void add(const std::string& what)
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _all.push_back(what);
    }
    std::vector<std::string> all()
    {
        std::lock_guard<std::mutex> lock(_mutex);
        return _all;
    }

private:
    std::mutex _mutex;
    std::vector<std::string> _all;
};

// An answer's instance is written once its provider's call has returned,
// as the provider delivered it, whatever the provider does with it after
// delivering it: let it go, change it first, leave it to the call's scope,
// or keep it and change it later (while the answer is written, too).
TEST(CimomConcurrency, AnInstanceIsWrittenAsItWasDeliveredWhateverItsProviderDoesNext)
{
    // (Handed out in the call, as the broker makes it; or the provider's
    // own to keep.)
    auto made = [](bool handedOut) {
        CMPIObjectPath* op = Cimom::newObjectPath("root/toy", "Toy_Widget");
        op->ft->addKey(op, "Id", reinterpret_cast<const CMPIValue*>("1"), CMPI_chars);
        CMPIInstance* inst = Cimom::newInstance(op);
        op->ft->release(op);
        inst->ft->setProperty(inst, "Name", reinterpret_cast<const CMPIValue*>("before"), CMPI_chars);
        CMPIArray* levels = Cimom::newArray(2, CMPI_uint16);
        CMPIUint16 level = 7;
        levels->ft->setElementAt(levels, 0, reinterpret_cast<const CMPIValue*>(&level), CMPI_uint16);
        inst->ft->setProperty(inst, "Levels", reinterpret_cast<const CMPIValue*>(&levels), CMPI_uint16A);
        levels->ft->release(levels);
        return handedOut ? Cimom::handOut(inst) : inst;
    };
    auto change = [](CMPIInstance* inst) {
        inst->ft->setProperty(inst, "Name", reinterpret_cast<const CMPIValue*>("after"), CMPI_chars);
    };
    auto repath = [](CMPIInstance* inst) {
        CMPIObjectPath* op = Cimom::newObjectPath("root/toy", "Toy_Widget");
        op->ft->addKey(op, "Id", reinterpret_cast<const CMPIValue*>("2"), CMPI_chars);
        inst->ft->setObjectPath(inst, op);
        op->ft->release(op);
    };
    auto changeInPlace = [](CMPIInstance* inst) { // (an array taken from it, changed where it stands)
        CMPIData levels = inst->ft->getProperty(inst, "Levels", nullptr);
        CMPIUint16 level = 9;
        levels.value.array->ft->setElementAt(levels.value.array, 0, reinterpret_cast<const CMPIValue*>(&level),
                                             CMPI_uint16);
    };
    enum After {
        Released,
        ChangedThenReleased,
        ChangedInPlaceThenReleased,
        RepathedThenReleased,
        LeftToTheScope,
        KeptAndChangedLater
    };
    const struct Case {
        const char* what;
        After after;
    } cases[] = {
        {"released", Released},
        {"changed, then released", ChangedThenReleased},
        {"an array of it changed in place, then released", ChangedInPlaceThenReleased},
        {"its path changed, then released", RepathedThenReleased},
        {"left to the call's scope", LeftToTheScope},
        {"kept by the provider and changed as the answer is written", KeptAndChangedLater},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string delivered, written;
        CMPIInstance* providers = nullptr; // what the provider keeps past its call
        {
            Cimom::DeliveredInstance kept;
            {
                Cimom::CallScope call;
                CMPIInstance* inst = made(c.after != KeptAndChangedLater);
                Cimom::writeInstance(delivered, inst, true);
                ASSERT_TRUE(kept.keep(inst));
                Cimom::DeliveredInstance other; // (another answer does not keep it too)
                EXPECT_FALSE(other.keep(inst));
                if (c.after == ChangedThenReleased)
                    change(inst);
                if (c.after == ChangedInPlaceThenReleased)
                    changeInPlace(inst);
                if (c.after == RepathedThenReleased)
                    repath(inst);
                if (c.after == KeptAndChangedLater)
                    providers = inst;
                else if (c.after != LeftToTheScope)
                    inst->ft->release(inst);
            }
            std::thread changer;
            if (providers)
                changer = std::thread([&] { change(providers); });
            const CMPIInstance* settled = kept.settle();
            ASSERT_NE(nullptr, settled);
            Cimom::writeInstance(written, settled, true);
            if (changer.joinable())
                changer.join();
        }
        EXPECT_EQ(delivered, written);
        if (providers) {
            std::string now; // (the provider's own, changed)
            Cimom::writeInstance(now, providers, true);
            EXPECT_NE(std::string::npos, now.find("\"after\""));
            providers->ft->release(providers);
        }
    }
    // One of another's making is not kept: it is to be read at once.
    CMPIInstance* own = made(false);
    CMPIInstanceFT otherFT = *own->ft;
    CMPIInstance foreign = {own->hdl, &otherFT};
    Cimom::DeliveredInstance kept;
    EXPECT_FALSE(kept.keep(&foreign));
    EXPECT_EQ(nullptr, kept.settle());
    own->ft->release(own);
}

TEST(CimomConcurrency, ParallelRequestsUpcallsAndIndications)
{
    Toy toy;
    toy.subscribe("all", "SELECT * FROM CIM_ProcessIndication", "root/toy");
    const int threads = 6, rounds = 20;
    std::atomic<int> failures{0};
    Failures failed;

    CmpiCpp::CimClient watcher(toy.socket(), ToyTest::waitMs);
    watcher.send({{"op", "watch"}});
    json ok;
    ASSERT_EQ("", ToyTest::receive(watcher, ok, "the watch's first answer"));

    std::vector<std::thread> pool;
    for (int t = 0; t < threads; t++) {
        pool.emplace_back([&, t] {
            failed.of("client " + std::to_string(t), [&] {
                CmpiCpp::CimClient client(toy.socket(), ToyTest::waitMs);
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
            });
        });
    }
    int raised = 0;
    for (int t = 0; t < threads; t++)
        for (int r = 0; r < rounds; r++)
            raised += r % 5 == t % 5;
    for (int i = 0; i < raised; i++) {
        json msg;
        const std::string why =
            ToyTest::receive(watcher, msg, "indication " + std::to_string(i + 1) + " of " + std::to_string(raised));
        EXPECT_EQ("", why);
        if (!why.empty())
            break;
        EXPECT_EQ("Toy_Alert", msg["indication"]["instance"]["className"]);
    }
    for (auto& th : pool)
        th.join();
    EXPECT_EQ(0, failures.load());
    EXPECT_EQ(std::vector<std::string>(), failed.all());
}

TEST(CimomConcurrency, RequestsMeetInsideTheProvider)
{
    // Four requests that each wait inside the provider until all four are
    // there: they only meet if the object manager runs them side by side.
    Toy toy;
    const int parties = 4;
    std::vector<std::thread> pool;
    std::atomic<int> met{0};
    Failures failed;
    for (int i = 0; i < parties; i++)
        pool.emplace_back([&, i] {
            failed.of("party " + std::to_string(i), [&] {
                json answer = toy.invoke(widget1, "Rendezvous",
                                         json::array({{{"name", "Parties"}, {"type", "uint32"}, {"value", parties}}}));
                met += answer["return"]["value"].get<int>();
            });
        });
    for (auto& t : pool)
        t.join();
    EXPECT_EQ(parties, met.load());
    EXPECT_EQ(std::vector<std::string>(), failed.all());
}

TEST(CimomConcurrency, RestartWhileClientsAsk)
{
    Toy toy;
    std::atomic<bool> stop{false};
    std::atomic<int> served{0};
    Failures failed;
    std::thread asker([&] {
        failed.of("the asker", [&] {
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
    });
    for (int i = 0; i < 3; i++)
        toy.call({{"op", "restart"}});
    stop = true;
    asker.join();
    EXPECT_EQ(std::vector<std::string>(), failed.all());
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
    CmpiCpp::CimClient slow(toy.socket(), ToyTest::waitMs);
    slow.send({{"op", "enumerate"}, {"namespace", "root/toy"}, {"class", "Toy_Widget"}});
    size_t items = 0;
    json last;
    auto count = [&](const std::string&, json&) { items++; };
    // The next piece of the long answer; true once it was the last, or
    // none came in time (a failure then, saying how far it came).
    auto piece = [&] {
        try {
            return slow.receivePiece(count, last);
        } catch (const CmpiCpp::CmpiStatus& s) {
            ADD_FAILURE() << "the long answer after " << items << " of its " << widgets << " items: " << s.str();
            return true;
        }
    };
    // Its first piece: the provider's call is under way, and holds its mutex.
    bool finished = piece();
    EXPECT_FALSE(finished);
    json got;
    try {
        CmpiCpp::CimClient other(toy.socket(), ToyTest::waitMs);
        got = other.call({{"op", "get"},
                          {"path", "root/toy:Toy_Widget.CreationClassName=\"Toy_Widget\",Id=\"2\""}});
    } catch (const CmpiCpp::CmpiStatus& s) {
        ADD_FAILURE() << s.getMsg();
    }
    while (!finished)
        finished = piece();
    set("Serialise", "Hold", false);
    set("SetPopulation", "Count", 3);
    EXPECT_EQ(1u, got["instances"].size()) << got.dump().substr(0, 300);
    EXPECT_EQ(widgets, items);
}

} // namespace

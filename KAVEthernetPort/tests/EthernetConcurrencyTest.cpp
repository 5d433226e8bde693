// Clients enumerating the Ethernet ports and writing their inclusion
// while the worker re-reads the links, rebuilds the model when a NIC goes
// and comes back, and raises the port alerts: every answer is one whole
// model and every write lands on a port that exists. A poll held inside
// its locks keeps a read, a write and another poll out.

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ModuleTest.h"
#include "Nic.h"

using nlohmann::json;

namespace {

const char* const autostart = "root/qnz:KAV_AutoStartEthernetPort.ProviderName=\"KAVEthernetPort\"";

// The module beside the stand-in of the host's network classes.
std::vector<KAVTest::RegisteredModule> modules()
{
    return {{MODULE_DIR, "KAVEthernetPort.reg", "libKAVEthernetPortProvider.so"},
            {HOSTNET_DIR, "KAVHostNetwork.reg", "libKAVHostNetwork.so"}};
}

} // namespace

TEST(EthernetConcurrency, PollsRequestsAndWritesDoNotMeet)
{
    KAVTest::ModuleHarness h(Sim::builtInProfile("default"), modules());
    h.subscribe("KAV_EthernetIndication");
    ASSERT_EQ(json(0), h.performWork(autostart)["value"]);
    std::atomic<bool> done(false);
    std::atomic<int> wrong(0);
    std::vector<std::thread> clients;
    for (int t = 0; t < 2; ++t)
        clients.emplace_back([&] {
            while (!done) {
                size_t ports = h.names("KAV_EthernetPort").size();
                if (ports != 6 && ports != 5)
                    ++wrong;
                for (const json& s : h.instances("KAV_EthernetStatistics"))
                    if (s["properties"].empty())
                        ++wrong;
                h.instances("KAV_IPProtocolEndpoint");
            }
        });
    clients.emplace_back([&] {
        bool included = false;
        while (!done) {
            json members = h.names("KAV_EthernetMemberOfCollection");
            if (members.empty())
                continue;
            // A write may meet a rebuild that replaced the membership: then
            // it is refused as not found, never half done.
            json answer = h.call(KAVTest::includedWrite(members[0], included), false);
            if (!answer["ok"].get<bool>() && answer.value("code", 0) != 6)
                ++wrong;
            included = !included;
        }
    });
    Sim::Profile p = Sim::builtInProfile("default");
    json nics = p.doc["pci"]["nics"];
    json fewer = nics;
    fewer.erase(fewer.begin() + 5);
    for (int i = 0; i < 12; ++i) {
        h.setState("/pci/nics", i % 4 == 3 ? fewer : nics);
        h.setState("/pci/nics/0/link", i % 2 ? "Up" : "Down");
        EXPECT_EQ(json(0), h.performWork(autostart)["value"]);
    }
    done = true;
    for (std::thread& c : clients)
        c.join();
    EXPECT_EQ(0, wrong.load());
}

// The poll is held at its first call to the NIC management: the NIC list
// it compares with the ports it has, within the worker guard and under
// the provider mutex. An enumeration (the request lock), a write of a
// port's inclusion (the module's own lock on the same mutex) and a second
// poll arrive meanwhile; none gets in, the second poll waiting at the
// worker guard.
TEST(EthernetConcurrency, AHeldPollKeepsRequestsWritesAndPollsOut)
{
    KAVTest::ModuleHarness h(Sim::builtInProfile("default"), modules());
    h.subscribe("KAV_EthernetIndication");
    std::string member = h.names("KAV_EthernetMemberOfCollection")[0];
    KAVTest::checkHeldPollKeepsOthersOut(
        h, autostart, [&] { EXPECT_EQ(6u, h.names("KAV_EthernetPort").size()); },
        [&] { h.call(KAVTest::includedWrite(member, false)); }, Sim::NicManagement::instance().callHold(),
        "the NIC management");
    EXPECT_EQ(false, h.property(h.call({{"op", "get"}, {"path", member}})["instances"][0], "Included"));
}

// The first poll loads the model, under the lock requests take: held at
// its first call to the NIC management, inside the load, it keeps out a
// read (which waits for the load and finds the whole model) and a second
// poll.
TEST(EthernetConcurrency, AReadArrivingWhileAPollLoadsTheModelWaitsForIt)
{
    KAVTest::ModuleHarness h(Sim::builtInProfile("default"), modules());
    h.subscribe("KAV_EthernetIndication");
    KAVTest::checkHeldPollKeepsOthersOut(
        h, autostart, [&] { EXPECT_EQ(6u, h.names("KAV_EthernetPort").size()); }, nullptr,
        Sim::NicManagement::instance().callHold(), "the NIC management");
}

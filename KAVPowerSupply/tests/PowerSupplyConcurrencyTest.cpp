// Clients reading the power supplies and writing "Included" while the
// worker polls: every answer is whole, and the last write is what the
// supply, its store line and its filter bit keep.

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "ModuleHarness.h"

using nlohmann::json;

TEST(PowerSupplyConcurrency, PollsReadsAndWritesDoNotOverlap)
{
    KAVTest::ModuleHarness h(Sim::builtInProfile("default"), MODULE_DIR, "KAVPowerSupply.reg",
                             "libKAVPowerSupplyProvider.so");
    const char* autostart = "root/qnz:KAV_AutoStartPowerSupply.ProviderName=\"KAVPowerSupply\"";
    h.subscribe("KAV_PowerSupplyIndication");
    json members = h.instances("KAV_MemberOfPowerRedundancy");
    ASSERT_EQ(2u, members.size());
    std::string member = members[1]["path"];
    std::atomic<bool> done(false);
    std::atomic<int> wrong(0);
    std::thread reader([&] {
        while (!done) {
            json supplies = h.instances("KAV_PowerSupply");
            if (supplies.size() != 2)
                ++wrong;
            for (const json& s : supplies)
                if (h.property(s, "OperationalStatus").size() != 2)
                    ++wrong;
            for (const json& c : h.instances("KAV_PowerCollection"))
                if (h.property(c, "GroupOperationalStatus").size() != 1)
                    ++wrong;
        }
    });
    std::thread writer([&] {
        for (int i = 0; i < 40; ++i) {
            json answer = h.call({{"op", "modify"},
                                  {"path", member},
                                  {"properties", {{{"name", "Included"}, {"type", "boolean"}, {"value", i % 2 == 1}}}}},
                                 false);
            if (!answer["ok"].get<bool>())
                ++wrong;
        }
    });
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(0, h.performWork(autostart)["value"].get<int>());
    writer.join();
    done = true;
    reader.join();
    EXPECT_EQ(0, wrong.load());
    // The last write (39: true) is what every place holds.
    for (const json& m : h.instances("KAV_MemberOfPowerCollection"))
        EXPECT_EQ(true, h.property(m, "Included"));
    std::vector<uint8_t> bits;
    ASSERT_TRUE(Sim::Mp::instance().variable("VLHVM2", bits));
    EXPECT_EQ((std::vector<uint8_t>{0xFF, 0xFF}), bits);
}

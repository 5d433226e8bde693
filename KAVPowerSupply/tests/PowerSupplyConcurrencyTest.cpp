// Clients reading the power supplies and writing "Included" while the
// worker polls: every answer is whole, and the last write is what the
// supply, its store line and its filter bit keep. A poll held inside its
// locks keeps a read, a write and another poll out.

#include <gtest/gtest.h>

#include "ModuleTest.h"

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
    EXPECT_EQ(0, KAVTest::pollWhileReadingAndWriting(h, autostart, member, [&] {
        int wrong = 0;
        json supplies = h.instances("KAV_PowerSupply");
        if (supplies.size() != 2)
            ++wrong;
        for (const json& s : supplies)
            if (h.property(s, "OperationalStatus").size() != 2)
                ++wrong;
        for (const json& c : h.instances("KAV_PowerCollection"))
            if (h.property(c, "GroupOperationalStatus").size() != 1)
                ++wrong;
        return wrong;
    }));
    // The last write (39: true) is what every place holds.
    for (const json& m : h.instances("KAV_MemberOfPowerCollection"))
        EXPECT_EQ(true, h.property(m, "Included"));
    std::vector<uint8_t> bits;
    ASSERT_TRUE(Sim::Mp::instance().variable("VLHVM2", bits));
    EXPECT_EQ((std::vector<uint8_t>{0xFF, 0xFF}), bits);
}

TEST(PowerSupplyConcurrency, AHeldPollKeepsReadsWritesAndPollsOut)
{
    KAVTest::ModuleHarness h(Sim::builtInProfile("default"), MODULE_DIR, "KAVPowerSupply.reg",
                             "libKAVPowerSupplyProvider.so");
    const char* autostart = "root/qnz:KAV_AutoStartPowerSupply.ProviderName=\"KAVPowerSupply\"";
    h.subscribe("KAV_PowerSupplyIndication");
    std::string member = h.names("KAV_MemberOfPowerRedundancy")[1];
    KAVTest::checkHeldPollKeepsOthersOut(
        h, autostart, [&] { EXPECT_EQ(2u, h.instances("KAV_PowerSupply").size()); },
        [&] { h.call(KAVTest::includedWrite(member, false)); });
    EXPECT_EQ(false, h.property(h.call({{"op", "get"}, {"path", member}})["instances"][0], "Included"));
}

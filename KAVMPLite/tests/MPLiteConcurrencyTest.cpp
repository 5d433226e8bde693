// Clients reading the processor collection (which recomputes its roll-up)
// and writing "Included" while the worker polls: every answer is whole, and
// the last write is what the processor and its filter bit keep. A poll held
// inside its locks keeps a read, a write and another poll out.

#include <gtest/gtest.h>

#include "ModuleTest.h"

using nlohmann::json;

TEST(MPLiteConcurrency, PollsReadsAndWritesDoNotOverlap)
{
    KAVTest::ModuleHarness h(Sim::builtInProfile("default"), MODULE_DIR, "KAVMPLite.reg", "libKAVMPLiteProvider.so");
    const char* autostart = "root/qnz:KAV_AutoStartMP.ProviderName=\"KAVMPLite\"";
    h.subscribe("KAV_MPIndication");
    std::string collection = h.names("KAV_MPCollection")[0];
    std::string member = h.names("KAV_MPMemberOfCollection")[0];
    EXPECT_EQ(0, KAVTest::pollWhileReadingAndWriting(h, autostart, member, [&] {
        int wrong = 0;
        json got = h.call({{"op", "get"}, {"path", collection}});
        if (h.property(got["instances"][0], "GroupOperationalStatus") != json({2}))
            ++wrong;
        for (const json& v : h.instances("KAV_MPConsolidatedStatusView"))
            if (h.property(v, "MemberStatusIncluded").size() != 1)
                ++wrong;
        return wrong;
    }));
    EXPECT_EQ(true, h.property(h.instances("KAV_MPMemberOfCollection")[0], "Included"));
    std::vector<uint8_t> bits;
    ASSERT_TRUE(Sim::Mp::instance().variable("VLHVM3", bits));
    EXPECT_EQ((std::vector<uint8_t>{0xFF}), bits);
}

TEST(MPLiteConcurrency, AHeldPollKeepsReadsWritesAndPollsOut)
{
    KAVTest::ModuleHarness h(Sim::builtInProfile("default"), MODULE_DIR, "KAVMPLite.reg", "libKAVMPLiteProvider.so");
    const char* autostart = "root/qnz:KAV_AutoStartMP.ProviderName=\"KAVMPLite\"";
    h.subscribe("KAV_MPIndication");
    std::string member = h.names("KAV_MPMemberOfCollection")[0];
    KAVTest::checkHeldPollKeepsOthersOut(
        h, autostart, [&] { EXPECT_FALSE(h.instances("KAV_MPConsolidatedStatusView").empty()); },
        [&] { h.call(KAVTest::includedWrite(member, false)); });
    EXPECT_EQ(false, h.property(h.call({{"op", "get"}, {"path", member}})["instances"][0], "Included"));
}

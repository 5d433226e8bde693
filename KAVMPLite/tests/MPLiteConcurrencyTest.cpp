// Clients reading the processor collection (which recomputes its roll-up)
// and writing "Included" while the worker polls: every answer is whole, and
// the last write is what the processor and its filter bit keep.

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "ModuleHarness.h"

using nlohmann::json;

TEST(MPLiteConcurrency, PollsReadsAndWritesDoNotOverlap)
{
    KAVTest::ModuleHarness h(Sim::builtInProfile("default"), MODULE_DIR, "KAVMPLite.reg", "libKAVMPLiteProvider.so");
    const char* autostart = "root/qnz:KAV_AutoStartMP.ProviderName=\"KAVMPLite\"";
    h.subscribe("KAV_MPIndication");
    std::string collection = h.names("KAV_MPCollection")[0];
    std::string member = h.names("KAV_MPMemberOfCollection")[0];
    std::atomic<bool> done(false);
    std::atomic<int> wrong(0);
    std::thread reader([&] {
        while (!done) {
            json got = h.call({{"op", "get"}, {"path", collection}});
            if (h.property(got["instances"][0], "GroupOperationalStatus") != json({2}))
                ++wrong;
            for (const json& v : h.instances("KAV_MPConsolidatedStatusView"))
                if (h.property(v, "MemberStatusIncluded").size() != 1)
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
    EXPECT_EQ(true, h.property(h.instances("KAV_MPMemberOfCollection")[0], "Included"));
    std::vector<uint8_t> bits;
    ASSERT_TRUE(Sim::Mp::instance().variable("VLHVM3", bits));
    EXPECT_EQ((std::vector<uint8_t>{0xFF}), bits);
}

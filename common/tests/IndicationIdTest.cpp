// The process-wide identifier of the alert indications (this program
// starts with none built).

#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "FrameworkFixture.h"
#include "KAVIndication.h"
#include "KAVUtil.h"

using KAV::QNAlertIndication;

TEST(IndicationId, FirstIsOneAndEveryIndicationTakesTheNext)
{
    KAVTest::Framework fw;
    KAV::CIMAlertIndication first(fw.log(), "KAV_FanIndication", "root/qnz", KAV::severityMinor);
    EXPECT_EQ(1u, first.getId());
    EXPECT_EQ("KAV:KAV_FanIndication:1", first.getInstance().getProperty("IndicationIdentifier").str());
    QNAlertIndication second(fw.log(), "KAV_MemoryIndication", "root/qnz", KAV::severityMajor);
    EXPECT_EQ(2u, second.getId());

    // Built at once in several threads: all different.
    const int perThread = 200, threads = 4;
    std::vector<std::vector<unsigned long>> ids(threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            for (int i = 0; i < perThread; ++i) {
                KAV::CIMAlertIndication ind(fw.log(), "KAV_FanIndication", "root/qnz", 2);
                ids[t].push_back(ind.getId());
            }
        });
    for (auto& w : workers)
        w.join();
    std::set<unsigned long> all;
    for (const auto& v : ids)
        all.insert(v.begin(), v.end());
    EXPECT_EQ(static_cast<size_t>(perThread * threads), all.size());
    EXPECT_EQ(3u, *all.begin());
    EXPECT_EQ(static_cast<unsigned long>(2 + perThread * threads), *all.rbegin());
}

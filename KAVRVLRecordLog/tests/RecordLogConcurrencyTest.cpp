// Clients enumerating the event log while others clear it, repair it and
// run the worker: every answer is one whole build, never a half-cleared
// collection. A poll held inside its rebuild keeps a read, a log method
// and another poll out.

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "Backends.h"
#include "ModuleTest.h"

using nlohmann::json;

namespace {

const char* const logPath = "root/qnz:KAV_RVLRecordLog.InstanceID=\"QNZ:KAV_RVLRecordLog:1\"";
const char* const autostart = "root/qnz:KAV_AutoStartRVL.ProviderName=\"KAVRVLRecordLog\"";

// Twenty entries, every other one severe.
json twentyEntries()
{
    json entries = json::array();
    for (int i = 0; i < 20; ++i)
        entries.push_back({{"id", i}, {"severity", i % 2 == 0 ? 9 : 2}, {"class", 9}, {"code", 1}});
    return entries;
}

} // namespace

TEST(RecordLogConcurrency, RequestsSeeWholeBuildsWhileTheLogMethodsRun)
{
    Sim::Profile p = Sim::builtInProfile("default");
    json entries = twentyEntries();
    p.doc["eventlog"] = {{"entries", entries}};
    KAVTest::ModuleHarness h(p, MODULE_DIR, "KAVRVLRecordLog.reg", "libKAVRVLRecordLogProvider.so");
    std::atomic<bool> done(false);
    std::atomic<int> wrong(0);
    std::vector<std::thread> clients;
    for (int t = 0; t < 2; ++t)
        clients.emplace_back([&] {
            while (!done) {
                // One answer comes from one build: the whole log or, after
                // a clear, none of it; each entry once.
                size_t n = h.names("KAV_RVLLogEntry").size();
                size_t links = h.names("KAV_RVLLogManagesRecord").size();
                if ((n != 0 && n != 20) || (links != 0 && links != 20))
                    ++wrong;
            }
        });
    for (int round = 0; round < 10; ++round) {
        h.setState("/eventlog", {{"entries", entries}});
        std::thread repairer([&] {
            h.call({{"op", "invoke"}, {"path", "root/qnz:KAV_RVLLogEntry.InstanceID=\"QNZ:KAV_RVLLogEntry:4\""},
                    {"method", "Repair"}});
        });
        EXPECT_EQ(json(0), h.call({{"op", "invoke"}, {"path", logPath}, {"method", "RepairAll"}})["return"]["value"]);
        EXPECT_EQ(0, h.performWork(autostart)["value"].get<int>());
        EXPECT_EQ(json(0), h.call({{"op", "invoke"}, {"path", logPath}, {"method", "ClearLog"}})["return"]["value"]);
        repairer.join();
    }
    done = true;
    for (std::thread& c : clients)
        c.join();
    EXPECT_EQ(0, wrong.load());
}

// The first poll after a start rebuilds the log whole, and is held at its
// first read of an entry: within the worker guard and under the provider
// mutex, the old instances gone and the new ones not yet made. An
// enumeration and a log method (the module takes no write; both at the
// provider mutex) and a second poll (at the worker guard) arrive
// meanwhile; none gets in.
TEST(RecordLogConcurrency, AHeldRebuildKeepsRequestsMethodsAndPollsOut)
{
    Sim::Profile p = Sim::builtInProfile("default");
    p.doc["eventlog"] = {{"entries", twentyEntries()}};
    KAVTest::ModuleHarness h(p, MODULE_DIR, "KAVRVLRecordLog.reg", "libKAVRVLRecordLogProvider.so");
    ASSERT_EQ(20u, h.names("KAV_RVLLogEntry").size());
    KAVTest::checkHeldPollKeepsOthersOut(
        h, autostart,
        [&] {
            // Whole, before the clear or after it.
            size_t n = h.names("KAV_RVLLogEntry").size();
            EXPECT_TRUE(n == 20 || n == 0) << n;
        },
        [&] {
            EXPECT_EQ(json(0), h.call({{"op", "invoke"}, {"path", logPath}, {"method", "ClearLog"}})["return"]["value"]);
        },
        Sim::Mp::instance().eventLogHold(), "the event log");
    EXPECT_TRUE(h.names("KAV_RVLLogEntry").empty());
}

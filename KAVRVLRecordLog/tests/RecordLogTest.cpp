// The server event log module in the stand-in object manager on a
// simulated server: the log and its entries as the log stood at the last
// build, the 120-second floor between rebuilds on the simulated clock, the
// log methods and what they do to the simulated log, and the associations.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Backends.h"
#include "Layout.h"
#include "ModuleHarness.h"

using nlohmann::json;
using KAVTest::ModuleHarness;

namespace {

const char* const autostart = "root/qnz:KAV_AutoStartRVL.ProviderName=\"KAVRVLRecordLog\"";
const char* const logPath = "root/qnz:KAV_RVLRecordLog.InstanceID=\"QNZ:KAV_RVLRecordLog:1\"";

std::string entryPath(int id)
{
    return "root/qnz:KAV_RVLLogEntry.InstanceID=\"QNZ:KAV_RVLLogEntry:" + std::to_string(id) + "\"";
}

json entry(int id, int severity, int initTime = 0, int updateTime = 0)
{
    json e = {{"id", id}, {"severity", severity}, {"class", 9}, {"code", 1}, {"count", 1}};
    if (initTime != 0)
        e["initTime"] = initTime;
    if (updateTime != 0)
        e["updateTime"] = updateTime;
    return e;
}

// The default server with the given log.
Sim::Profile withLog(const json& entries)
{
    Sim::Profile p = Sim::builtInProfile("default");
    p.doc["eventlog"] = {{"entries", entries}};
    return p;
}

class RecordLog : public ::testing::Test {
protected:
    void SetUp() override { Sim::Clock::instance().setManual(1800000000LL * 1000000000LL); }
    void TearDown() override { Sim::Clock::instance().setReal(); }

    void load(const json& entries)
    {
        h.reset(); // the module is unloaded before it is loaded again
        h.reset(new ModuleHarness(withLog(entries), MODULE_DIR, "KAVRVLRecordLog.reg",
                                  "libKAVRVLRecordLogProvider.so"));
    }
    json log()
    {
        json all = h->instances("KAV_RVLRecordLog");
        EXPECT_EQ(1u, all.size());
        return all.empty() ? json() : all[0];
    }
    json logValue(const std::string& property) { return ModuleHarness::property(log(), property); }
    // The record ids of the published entries, in order.
    std::vector<std::string> ids()
    {
        std::vector<std::string> out;
        for (const json& e : h->instances("KAV_RVLLogEntry"))
            out.push_back(ModuleHarness::property(e, "RecordID").get<std::string>());
        return out;
    }
    json invoke(const std::string& path, const std::string& method)
    {
        return h->call({{"op", "invoke"}, {"path", path}, {"method", method}})["return"]["value"];
    }
    json get(const std::string& path) { return h->call({{"op", "get"}, {"path", path}})["instances"][0]; }
    void performWork() { EXPECT_EQ(json(0), h->performWork(autostart)["value"]); }
    void advance(int seconds) { Sim::Clock::instance().advance(seconds * 1000000000LL); }

    std::unique_ptr<ModuleHarness> h;
};

TEST_F(RecordLog, FirstRequestBuildsTheLogItsEntriesAndAssociations)
{
    json entries = {entry(0, 2, 1767225600), entry(57, 9, 1768435200, 1769990400), entry(58, 6, 1768000000)};
    entries[1]["text"] = "Memory initialization warning";
    entries[1]["count"] = 3;
    load(entries);
    EXPECT_EQ(3u, h->names("KAV_RVLLogEntry").size());
    EXPECT_EQ(1u, h->names("KAV_RVLRecordLog").size());
    EXPECT_EQ(1u, h->names("KAV_RVLUseOfLog").size());
    EXPECT_EQ(3u, h->names("KAV_RVLLogManagesRecord").size());

    EXPECT_EQ(json(3), logValue("CurrentNumberOfRecords"));
    EXPECT_EQ(json({3}), logValue("OperationalStatus"));
    EXPECT_EQ(json(10), logValue("HealthState"));
    EXPECT_EQ(json({"RVL log has at least one degraded event"}), logValue("StatusDescriptions"));
    // The newest creation time; entry 57's later update does not count.
    EXPECT_EQ(json("20260115000000.000000+000"), logValue("TimeOfLastChange"));
    EXPECT_EQ(json("Rivlog"), logValue("Description"));

    json e = get(entryPath(57));
    EXPECT_EQ(json("QNZ:KAV_RVLLogEntry:57"), ModuleHarness::property(e, "InstanceID"));
    EXPECT_EQ(json("57"), ModuleHarness::property(e, "RecordID"));
    EXPECT_EQ(json("RVL record log entry 57"), ModuleHarness::property(e, "ElementName"));
    EXPECT_EQ(json("QNZ:KAV_RVLRecordLog:1"), ModuleHarness::property(e, "LogInstanceID"));
    EXPECT_EQ(320u, ModuleHarness::property(e, "RawData").size());
    EXPECT_EQ(json(4), ModuleHarness::property(e, "Severity"));
    EXPECT_EQ(json(3), ModuleHarness::property(e, "OccurrenceCount"));
    EXPECT_EQ(json("20260202000000.000000+000"), ModuleHarness::property(e, "UpdateTimestamp"));
    EXPECT_EQ(json("Stratum R3 Mk10"), ModuleHarness::property(e, "SystemModel"));
    EXPECT_EQ(json(39), ModuleHarness::property(e, "OSType"));
    EXPECT_FALSE(ModuleHarness::property(e, "Description").is_null());
    // Entry 0 has no update time: the property is left out.
    json first = get(entryPath(0));
    EXPECT_TRUE(ModuleHarness::property(first, "UpdateTimestamp").is_null());
    EXPECT_FALSE(h->call({{"op", "get"}, {"path", entryPath(1)}}, false)["ok"].get<bool>());
}

TEST_F(RecordLog, SeveritiesMapToEntriesAndTheLogsStatus)
{
    // Raw severity -> the entry's; the log takes the worst.
    const struct {
        std::vector<int> raw;
        std::vector<int> entries;
        int status, health;
        const char* text;
    } cases[] = {
        {{2, 3, 6, 7}, {2, 2, 3, 0}, 2, 5, "RVL log has no critical or degraded events"},
        {{2, 9, 6}, {2, 4, 3}, 3, 10, "RVL log has at least one degraded event"},
        {{9, 15}, {4, 7}, 6, 20, "RVL log has at least one critical event"},
        {{}, {}, 2, 5, "RVL log has no critical or degraded events"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(json(c.raw).dump());
        json entries = json::array();
        for (size_t i = 0; i < c.raw.size(); ++i)
            entries.push_back(entry(static_cast<int>(i), c.raw[i], 1767225600));
        load(entries);
        std::vector<int> got;
        for (const json& e : h->instances("KAV_RVLLogEntry"))
            got.push_back(ModuleHarness::property(e, "Severity").get<int>());
        EXPECT_EQ(c.entries, got);
        EXPECT_EQ(json({c.status}), logValue("OperationalStatus"));
        EXPECT_EQ(json(c.health), logValue("HealthState"));
        EXPECT_EQ(json({c.text}), logValue("StatusDescriptions"));
        EXPECT_EQ(json(c.raw.size()), logValue("CurrentNumberOfRecords"));
        if (c.raw.empty()) {
            EXPECT_EQ(json("19700101000000.000000+000"), logValue("TimeOfLastChange"));
            EXPECT_EQ(0u, h->names("KAV_RVLLogManagesRecord").size());
            EXPECT_EQ(1u, h->names("KAV_RVLUseOfLog").size());
        }
    }
}

TEST_F(RecordLog, AReadFailureEndsTheWalkAndKeepsWhatWasRead)
{
    json entries = {entry(0, 2), entry(1, 15), entry(2, 2), entry(3, 9)};
    entries[2]["error"] = 0x0D; // the processor fails the read of entry 2
    load(entries);
    EXPECT_EQ((std::vector<std::string>{"0", "1"}), ids());
    EXPECT_EQ(json(2), logValue("CurrentNumberOfRecords"));
    EXPECT_EQ(json({6}), logValue("OperationalStatus"));
    EXPECT_EQ(2u, h->names("KAV_RVLLogManagesRecord").size());
}

TEST_F(RecordLog, PerformWorkRebuildsAtMostEvery120Seconds)
{
    load(json::array({entry(0, 2)}));
    EXPECT_EQ(1u, ids().size()); // the lazy build does not hold the first rebuild back
    h->setState("/eventlog/entries/1", entry(1, 2));
    performWork();
    EXPECT_EQ(2u, ids().size());
    h->setState("/eventlog/entries/2", entry(2, 2));
    const struct {
        int after; // seconds since the last step
        size_t entries;
    } steps[] = {{30, 2}, {89, 2}, {1, 3}};
    for (const auto& s : steps) {
        advance(s.after);
        performWork();
        EXPECT_EQ(s.entries, ids().size()) << "after " << s.after;
    }
}

TEST_F(RecordLog, LogMethodsFollowTheDispatchTable)
{
    // Each case on a freshly loaded module: the method, its target, what it
    // delivers and the severities of the simulated log afterwards.
    const std::string otherHost = "//elsewhere/" + std::string(logPath);
    const struct {
        const char* method;
        std::string target;
        int result;
        std::vector<int> logAfter;
    } cases[] = {
        {"ClearLog", logPath, 0, {}},
        {"ClearLog", otherHost, 0, {}},
        {"RepairAll", logPath, 0, {2, 6, 6}},
        {"Repair", entryPath(57), 0, {2, 6, 15}},
        {"Repair", logPath, 1, {2, 9, 15}},
        {"Repair", entryPath(5), 1, {2, 9, 15}},
        {"ClearLog", entryPath(57), 1, {2, 9, 15}},
        {"RepairAll", entryPath(0), 1, {2, 9, 15}},
        {"Reset", logPath, 1, {2, 9, 15}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " on " + c.target);
        load({entry(0, 2), entry(57, 9), entry(58, 15)});
        // The first request: the log methods build what they need.
        EXPECT_EQ(json(c.result), invoke(c.target, c.method));
        std::vector<int> sev;
        json state = Sim::loadState(h->root().path());
        for (const json& e : state["eventlog"]["entries"])
            sev.push_back(e["severity"].get<int>());
        EXPECT_EQ(c.logAfter, sev);
        // What changed is published at once, each entry once.
        EXPECT_EQ(c.logAfter.size(), ids().size());
        std::vector<std::string> unique = ids();
        std::sort(unique.begin(), unique.end());
        EXPECT_EQ(unique.end(), std::unique(unique.begin(), unique.end()));
    }
    // "PerformWork" is the executive's: a client's call is refused.
    json client = h->call({{"op", "invoke"}, {"path", autostart}, {"method", "PerformWork"}}, false);
    EXPECT_EQ(json(2), client["code"]);
}

TEST_F(RecordLog, RepairShowsAtOnceAndTheLogRecovers)
{
    load({entry(0, 2, 1767225600), entry(7, 15, 1767225600)});
    EXPECT_EQ(json({6}), logValue("OperationalStatus"));
    // On the built log, a Repair that finds no entry adds none.
    EXPECT_EQ(json(1), invoke(entryPath(5), "Repair"));
    EXPECT_EQ((std::vector<std::string>{"0", "7"}), ids());
    advance(10);
    EXPECT_EQ(json(0), invoke(entryPath(7), "Repair"));
    json e = get(entryPath(7));
    EXPECT_EQ(json(3), ModuleHarness::property(e, "Severity"));
    EXPECT_EQ(json("20270115080010.000000+000"), ModuleHarness::property(e, "UpdateTimestamp"));
    EXPECT_EQ(json({2}), logValue("OperationalStatus"));
    EXPECT_EQ(json(0), invoke(logPath, "ClearLog"));
    EXPECT_EQ(0u, ids().size());
    EXPECT_EQ(json(0), logValue("CurrentNumberOfRecords"));
    EXPECT_EQ(json({2}), logValue("OperationalStatus"));
}

TEST_F(RecordLog, AFailedProcessorOperationDeliversFailed)
{
    load({entry(0, 2), entry(57, 9)});
    EXPECT_EQ(2u, ids().size());
    h->setState("/mp/present", false);
    for (const auto& c : {std::make_pair(logPath, "ClearLog"), std::make_pair(logPath, "RepairAll")}) {
        SCOPED_TRACE(c.second);
        EXPECT_EQ(json(4), invoke(c.first, c.second));
    }
    EXPECT_EQ(json(4), invoke(entryPath(57), "Repair"));
}

TEST_F(RecordLog, AssociationsReachTheLogFromEitherEnd)
{
    load({entry(0, 2), entry(57, 9)});
    std::vector<std::string> fromEntry = h->associatorNames(entryPath(57));
    ASSERT_EQ(1u, fromEntry.size());
    EXPECT_NE(std::string::npos, fromEntry[0].find("KAV_RVLRecordLog.InstanceID=\"QNZ:KAV_RVLRecordLog:1\""));
    std::vector<std::string> fromLog = h->associatorNames(logPath, "KAV_RVLLogManagesRecord");
    EXPECT_EQ(2u, fromLog.size());
    std::vector<std::string> system = h->associatorNames(logPath, "KAV_RVLUseOfLog");
    ASSERT_EQ(1u, system.size());
    EXPECT_NE(std::string::npos, system[0].find("KAV_ComputerSystem"));
    std::vector<std::string> back = h->associatorNames(system[0], "KAV_RVLUseOfLog");
    ASSERT_EQ(1u, back.size());
    EXPECT_NE(std::string::npos, back[0].find("KAV_RVLRecordLog"));
    json refs = h->instances("KAV_RVLLogManagesRecord")[0]["properties"];
    ASSERT_EQ(2u, refs.size());
    EXPECT_EQ("Log", refs[0]["name"]);
    EXPECT_EQ("Record", refs[1]["name"]);
}

} // namespace

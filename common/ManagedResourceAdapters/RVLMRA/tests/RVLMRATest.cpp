#include <gtest/gtest.h>

#include <memory>

#include "../../tests/SimServer.h"
#include "ManagedResourceAdapters/RVLMRA/RVLMRALog.h"
#include "taplink.h"

namespace {

// Entries 0, 1 and 3 (id 2 is missing).
const char* kLog = R"({"eventlog": {"entries": [
  {"id": 0, "count": 1, "initTime": 1700000000, "updateTime": 1700000100, "severity": 2, "class": 14, "code": 2,
   "data": "02"},
  {"id": 1, "count": 3, "initTime": 0, "updateTime": 0, "severity": 9, "class": 10, "code": 1, "data": "2a",
   "text": "Memory training failed"},
  {"id": 3, "count": 1, "initTime": 1700000200, "updateTime": 1700000200, "severity": 15, "class": 5, "code": 2,
   "data": "0301"}
]}})";

std::vector<std::unique_ptr<RVLMRADataObject>> walk(RVLMRA& it, MRAStatusEnum* last = nullptr)
{
    std::vector<std::unique_ptr<RVLMRADataObject>> out;
    RVLMRADataObject* o = nullptr;
    MRAStatusEnum rc;
    for (rc = it.getFirstData(&o); rc == MRA_STATUS_SUCCESS; rc = it.getNextData(&o))
        out.emplace_back(o);
    if (last != nullptr)
        *last = rc;
    return out;
}

TEST(RVLMRA, WalksTheLogSkippingMissingIds)
{
    KAVTest::SimServer sim(kLog);
    Logger log;
    std::unique_ptr<RVLMRA> it(RVLMRAFactory(log));
    MRAStatusEnum last;
    auto e = walk(*it, &last);
    EXPECT_EQ(MRA_STATUS_NO_NEXT, last);
    ASSERT_EQ(3u, e.size());
    std::string id, text;
    e[2]->getRecordID(id);
    EXPECT_EQ("3", id);

    logEntrySeverity sev;
    const logEntrySeverity want[] = {SeverityInformation, SeverityDegradedWarning, SeverityCritical};
    for (int i = 0; i < 3; ++i) {
        e[i]->getSeverity(sev);
        EXPECT_EQ(want[i], sev);
    }
    time_t t = 42;
    EXPECT_EQ(MRA_STATUS_DATA_NOT_AVAILABLE, e[1]->getTimestamp(t));
    EXPECT_EQ(42, t);
    EXPECT_EQ(MRA_STATUS_SUCCESS, e[0]->getUpdateTimestamp(t));
    EXPECT_EQ(1700000100, t);
    int count;
    e[1]->getOccurrenceCount(count);
    EXPECT_EQ(3, count);
    e[1]->getDescription(text);
    EXPECT_EQ("POST Error: 42 - Memory training failed", text);
    std::string data;
    e[2]->getData(data);
    EXPECT_EQ(320u, data.size());
    EXPECT_EQ('\x03', data[0]);
    uint16_t cls, code;
    e[2]->getEventClass(cls);
    e[2]->getEventCode(code);
    EXPECT_EQ(5, cls);
    EXPECT_EQ(2, code);

    // A log entry added between two walks shows at the next walk.
    sim.set("/eventlog/entries/3", {{"id", 4}, {"severity", 2}, {"class", 9}, {"code", 1}});
    EXPECT_EQ(4u, walk(*it).size());
}

TEST(RVLMRA, SeverityOfEachLogValue)
{
    const struct {
        int severity;
        logEntrySeverity want;
    } cases[] = {{2, SeverityInformation},     {3, SeverityInformation}, {6, SeverityRepaired},
                 {9, SeverityDegradedWarning}, {15, SeverityCritical},   {0, SeverityUnknown},
                 {1, SeverityUnknown},         {4, SeverityUnknown},     {7, SeverityUnknown},
                 {255, SeverityUnknown}};
    Sim::json entries = Sim::json::array();
    for (const auto& c : cases)
        entries.push_back({{"id", entries.size()}, {"severity", c.severity}, {"class", 1}, {"code", 1}});
    KAVTest::SimServer sim(Sim::json{{"eventlog", {{"entries", entries}}}}.dump());
    Logger log;
    std::unique_ptr<RVLMRA> it(RVLMRAFactory(log));
    auto e = walk(*it);
    ASSERT_EQ(sizeof cases / sizeof cases[0], e.size());
    for (size_t i = 0; i < e.size(); ++i) {
        SCOPED_TRACE(cases[i].severity);
        logEntrySeverity sev = SeverityOther;
        EXPECT_EQ(MRA_STATUS_SUCCESS, e[i]->getSeverity(sev));
        EXPECT_EQ(cases[i].want, sev);
    }
}

TEST(RVLMRA, EmptyLogAndNoManagementProcessor)
{
    KAVTest::SimServer sim(R"({"eventlog": {"entries": []}})");
    Logger log;
    std::unique_ptr<RVLMRA> it(RVLMRAFactory(log));
    RVLMRADataObject* o = nullptr;
    EXPECT_EQ(MRA_STATUS_NO_NEXT, it->getFirstData(&o));
    it.reset();
    sim.set("/mp/present", false);
    it.reset(RVLMRAFactory(log));
    EXPECT_EQ(MRA_STATUS_FAILED, it->getFirstData(&o));
    RVLMRALog l(log);
    EXPECT_EQ(MRA_STATUS_FAILED, l.performClearLog());
    EXPECT_EQ(MRA_STATUS_FAILED, l.performRepairEntry(0));
    // The log could not be read, so nothing was repaired.
    EXPECT_EQ(MRA_STATUS_FAILED, l.performRepairLog(it.get()));
}

TEST(RVLMRA, RepairsCautionAndCriticalEntries)
{
    KAVTest::SimServer sim(R"({"eventlog": {"entries": [
      {"id": 0, "severity": 2, "class": 1, "code": 1},
      {"id": 1, "severity": 9, "class": 1, "code": 1, "updateTime": 5},
      {"id": 2, "severity": 15, "class": 1, "code": 1},
      {"id": 3, "severity": 6, "class": 1, "code": 1}]}})");
    Logger log;
    RVLMRALog l(log);
    std::unique_ptr<RVLMRA> it(RVLMRAFactory(log));
    EXPECT_EQ(MRA_STATUS_SUCCESS, l.performRepairLog(it.get()));
    Sim::json e = sim.state()["eventlog"]["entries"];
    const int want[] = {2, 6, 6, 6};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(want[i], e[i]["severity"].get<int>());
    EXPECT_GT(e[1]["updateTime"].get<int>(), 5);

    EXPECT_EQ(MRA_STATUS_SUCCESS, l.performModifySev(0, 7));
    EXPECT_EQ(MRA_STATUS_SUCCESS, l.performModifySev(3, 1));
    EXPECT_EQ(15, sim.state()["eventlog"]["entries"][3]["severity"].get<int>());
    EXPECT_EQ(MRA_STATUS_SUCCESS, l.performRepairEntry(3));
    EXPECT_EQ(6, sim.state()["eventlog"]["entries"][3]["severity"].get<int>());
    EXPECT_EQ(MRA_STATUS_FAILED, l.performRepairEntry(9));

    EXPECT_EQ(MRA_STATUS_SUCCESS, l.addEntry());
    e = sim.state()["eventlog"]["entries"];
    ASSERT_EQ(5u, e.size());
    EXPECT_EQ(4, e[4]["id"].get<int>());
    EXPECT_EQ(15, e[4]["severity"].get<int>());
    EXPECT_EQ(MRA_STATUS_SUCCESS, l.performClearLog());
    EXPECT_EQ(0u, walk(*it).size());
}

TEST(RVLMRA, WalkEndsWhenTheLibraryNeverReportsTheEnd)
{
    // Entry 0, then a gap far wider than any real log: the skip stops
    // instead of asking for every id up to the next entry.
    KAVTest::SimServer sim(R"({"eventlog": {"entries": [
      {"id": 0, "severity": 2, "class": 1, "code": 1},
      {"id": 4000000000, "severity": 2, "class": 1, "code": 1}]}})");
    Logger log;
    std::unique_ptr<RVLMRA> it(RVLMRAFactory(log));
    MRAStatusEnum last;
    EXPECT_EQ(1u, walk(*it, &last).size());
    EXPECT_EQ(MRA_STATUS_NO_NEXT, last);
}

TEST(RVLMRA, WalkOnlyMovesForward)
{
    // The processor answers the request for id 1 with id 0: the walk must
    // not go back to 0 and round again.
    KAVTest::SimServer sim(R"({"eventlog": {"entries": [
      {"id": 0, "severity": 2, "class": 1, "code": 1},
      {"id": 1, "severity": 9, "class": 1, "code": 2, "reportId": 0},
      {"id": 2, "severity": 2, "class": 1, "code": 3}]}})");
    Logger log;
    std::unique_ptr<RVLMRA> it(RVLMRAFactory(log));
    MRAStatusEnum last;
    auto e = walk(*it, &last);
    EXPECT_EQ(MRA_STATUS_NO_NEXT, last);
    ASSERT_EQ(3u, e.size());
    uint16_t code;
    e[2]->getEventCode(code);
    EXPECT_EQ(3, code);
    RVLMRALog l(log);
    EXPECT_EQ(MRA_STATUS_SUCCESS, l.performRepairLog(it.get()));
}

} // namespace

// The event catalogue on a simulated host: which records a catalogue holds
// for each class on either kind of machine, the texts of sampled records
// against the published alert tables, and the lookup.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "IndicationDB.h"
#include "ManagedResourceAdapters/tests/SimServer.h"

using KAV::IndDBRec;
using KAV::IndicationDB;

namespace {

// A catalogue whose records the test can read in their stored order.
class Catalogue : public IndicationDB {
public:
    // Passes the logger and class name straight to the base, whose constructor has built the
    // records by the time it returns; nothing is added here, so the tests see the same list that a
    // plain IndicationDB would hold.
    Catalogue(Logger& log, const std::string& cls)
        : IndicationDB(log, cls)
    {
    }
    // Exposes the base's own vector without copying it. The reference is good only while the
    // catalogue lives, so a caller that needs the records for longer must copy them, as build()
    // does.
    const std::vector<IndDBRec>& records() const { return _records; }
};

// Both ends are included: range(6, 16) gives eleven numbers, 6 through 16. If from is greater than
// to, the loop never runs and the result is empty.
std::vector<int> range(int from, int to)
{
    std::vector<int> v;
    for (int i = from; i <= to; ++i)
        v.push_back(i);
    return v;
}

// Concatenates the lists in the order given, without sorting or removing duplicates, because the
// result stands for a stored order. join({ range(1, 11), { 13, 14 } }) gives thirteen numbers and
// leaves out 12. A part written { 100 } is a list holding the one value 100, not a hundred zeros.
std::vector<int> join(std::initializer_list<std::vector<int>> parts)
{
    std::vector<int> v;
    for (const auto& p : parts)
        v.insert(v.end(), p.begin(), p.end());
    return v;
}

// Each class with its events in stored order, on every machine but ia64.
const std::vector<std::pair<std::string, std::vector<int>>> firstSet = {
    { "KAV_FanIndication", { 1, 2, 3, 4, 5, 6, 8, 9, 10, 100 } },
    { "KAV_PowerSupplyIndication", { 1, 2, 3, 4, 5, 6, 8, 9, 20, 21, 100, 201 } },
    { "KAV_BaseServerIndication", { 1, 4, 100, 101, 102, 103, 200, 201, 202, 203, 204 } },
    { "KAV_CPUIndication", { 1, 2, 3, 100 } },
    { "KAV_MemoryIndication", { 1, 2, 3, 4, 100 } },
    { "KAV_CobaltIndication", join({ range(6, 16), { 100 } }) },
    { "KAV_CobaltCntlrIndication", { 1, 2 } },
    { "KAV_CobaltStorageVolumeIndication", range(1, 13) },
    { "KAV_CobaltDiskDriveIndication", join({ range(1, 11), { 13, 14 } }) },
    { "KAV_CobaltStorageEnclosureIndication", range(1, 6) },
    { "KAV_CobaltStorageEnclosureTempIndication", { 7, 8, 9 } },
    { "KAV_SensorIndication", { 1, 2, 100 } },
    { "KAV_ConfigRecordLogIndication", { 100, 201 } },
    { "KAV_EthernetIndication", join({ { 100, 2, 3, 1 }, range(4, 15), { 201 } }) },
    { "KAV_FCHBAFCPortIndication", join({ { 100 }, range(1, 9) }) },
    { "KAV_SASIndication", join({ { 1, 2, 101, 102, 103, 201, 202, 203, 204 }, range(301, 309), { 401, 402 } }) },
    { "KAV_MPIndication", join({ { 100 }, range(1, 7) }) },
    { "KAV_PQInstallerIndication", { 100 } },
};

// The same layout for ia64. Fan, CPU, memory and sensor keep only event 100 there, the MCA and SEL
// record logs appear only in this set, and SAS and PQ installer only in the first. The Ethernet
// events run 1, 2, 3 here but 2, 3, 1 in the first set, so a record's position cannot be used to
// match the two sets.
const std::vector<std::pair<std::string, std::vector<int>>> ia64Set = {
    { "KAV_FanIndication", { 100 } },
    { "KAV_PowerSupplyIndication", { 100, 201 } },
    { "KAV_BaseServerIndication", { 1, 100, 101, 102, 103 } },
    { "KAV_CPUIndication", { 100 } },
    { "KAV_MemoryIndication", { 100 } },
    { "KAV_CobaltIndication", join({ range(6, 16), { 100 } }) },
    { "KAV_CobaltCntlrIndication", { 1, 2 } },
    { "KAV_CobaltStorageVolumeIndication", range(1, 13) },
    { "KAV_CobaltDiskDriveIndication", join({ range(1, 11), { 13, 14 } }) },
    { "KAV_CobaltStorageEnclosureIndication", range(1, 6) },
    { "KAV_CobaltStorageEnclosureTempIndication", { 7, 8, 9 } },
    { "KAV_MCARecordLogIndication", { 1 } },
    { "KAV_SELRecordLogIndication", { 1 } },
    { "KAV_SensorIndication", { 100 } },
    { "KAV_ConfigRecordLogIndication", { 100, 201 } },
    { "KAV_EthernetIndication", join({ { 100 }, range(1, 15), { 201 } }) },
    { "KAV_FCHBAFCPortIndication", join({ { 100 }, range(1, 9) }) },
    { "KAV_MPIndication", join({ { 100 }, range(1, 7) }) },
};

// Every field but the class name, in declaration order.
struct Fields {
    // The number that getRecord() looks up. The expected rows fill this struct by position, so a
    // member that is added or moved means changing fieldsOf() and each sample row with it.
    int event;
    // The WBEM identity is separate from the class name and the event number: power supply event
    // 201 is published by "QN Consolidated Status" with the ID "1". The ID is text, not a number.
    std::string provider, wbemId;
    int severity;
    std::string description, summary;
    unsigned category, subCategory;
    std::string otherSubCategory;
    unsigned alertType;
    std::string otherAlertType, otherSeverity;
    unsigned cause;
    std::string causeDescription, action;
};

// Copies the record out through its public getters, so that expectFields() and sameFields() work
// from one list of fields.
Fields fieldsOf(const IndDBRec& r)
{
    // The values are matched to the members of Fields by position alone. Two neighbours of the
    // same type, such as description and summary, could be swapped here without a compile error.
    return { r.getEventID(), r.getWBEMProviderName(), r.getWBEMEventID(), r.getSeverity(), r.getDescription(),
        r.getSummary(), r.getEventCategory(), r.getEventSubCategory(), r.getOtherEventSubCategory(), r.getAlertType(),
        r.getOtherAlertType(), r.getOtherSeverity(), r.getProbableCause(), r.getProbableCauseDescription(),
        r.getRecommendedActions() };
}

// Checks each field with its own non-fatal expectation, so one run reports all the fields that
// differ in a record. The class name is not part of Fields, so callers check getProviderName()
// themselves.
void expectFields(const Fields& want, const IndDBRec& r)
{
    Fields got = fieldsOf(r);
    EXPECT_EQ(want.event, got.event);
    EXPECT_EQ(want.provider, got.provider);
    EXPECT_EQ(want.wbemId, got.wbemId);
    EXPECT_EQ(want.severity, got.severity);
    EXPECT_EQ(want.description, got.description);
    EXPECT_EQ(want.summary, got.summary);
    EXPECT_EQ(want.category, got.category);
    EXPECT_EQ(want.subCategory, got.subCategory);
    EXPECT_EQ(want.otherSubCategory, got.otherSubCategory);
    EXPECT_EQ(want.alertType, got.alertType);
    EXPECT_EQ(want.otherAlertType, got.otherAlertType);
    EXPECT_EQ(want.otherSeverity, got.otherSeverity);
    EXPECT_EQ(want.cause, got.cause);
    EXPECT_EQ(want.causeDescription, got.causeDescription);
    EXPECT_EQ(want.action, got.action);
}

// Gives one yes or no in place of test failures, so that a caller can also expect two records to
// differ. Unlike expectFields() it includes the class name, which is compared directly on the
// records at the end.
bool sameFields(const IndDBRec& a, const IndDBRec& b)
{
    Fields x = fieldsOf(a), y = fieldsOf(b);
    return x.event == y.event && x.provider == y.provider && x.wbemId == y.wbemId && x.severity == y.severity
        && x.description == y.description && x.summary == y.summary && x.category == y.category
        && x.subCategory == y.subCategory && x.otherSubCategory == y.otherSubCategory && x.alertType == y.alertType
        && x.otherAlertType == y.otherAlertType && x.otherSeverity == y.otherSeverity && x.cause == y.cause
        && x.causeDescription == y.causeDescription && x.action == y.action
        && a.getProviderName() == b.getProviderName();
}

// Holds the simulated host and the helpers that build catalogues on it. GoogleTest creates a new
// fixture object for each test, so each test starts with its own sim and must choose its machine
// again if it needs a particular one.
class IndicationDBTest : public ::testing::Test {
protected:
    IndicationDBTest()
    {
        // The constructor runs before SetUp(), so the root requirement has not been applied yet,
        // and this check keeps a run without root from making the marker. sim is a member and is
        // therefore already constructed when this body uses it.
        if (geteuid() == 0)
            KAVTest::makeMarker(sim.root("/tmp/CatalogueTest.stdout"), 0);
    }
    void SetUp() override { KAV_NEED_ROOT("its log is read through a root-owned marker"); }
    // Affects catalogues built after the call. Records already copied out by build() or all() keep
    // the contents of the earlier machine.
    void machine(const std::string& m) { sim.set("/server/kernel/machine", m); }
    // The records of a class, and what the catalogue logged while building.
    std::vector<IndDBRec> build(const std::string& cls, std::string* logged = nullptr)
    {
        // Started before the logger and the catalogue exist, so that the lines written by the
        // constructor are captured too.
        KAVTest::StdoutCapture out;
        std::vector<IndDBRec> v;
        {
            // The name has to match the marker made in the fixture's constructor, and it is also
            // the first part of the "[CatalogueTest:IndicationDB]" prefix that the tests look for.
            Logger log("CatalogueTest");
            Catalogue c(log, cls);
            // A full copy, because the catalogue and its vector are gone at the end of this block
            // while the records are returned to the caller.
            v = c.records();
        }
        // Read only after the inner block has closed. The catalogue is destroyed there, before the
        // logger it refers to, and so its "dxtor()" line is part of the text.
        std::string text = out.text();
        // The log is optional: callers that want only the records leave the pointer null.
        if (logged != nullptr)
            *logged = text;
        return v;
    }
    // Builds a catalogue for each class named in the set and ignores the event lists beside the
    // names. The result is keyed by class, so it iterates in alphabetical order of the names,
    // while the records inside each class keep their stored order.
    std::map<std::string, std::vector<IndDBRec>> all(const std::vector<std::pair<std::string, std::vector<int>>>& set)
    {
        std::map<std::string, std::vector<IndDBRec>> m;
        for (const auto& c : set)
            m[c.first] = build(c.first);
        return m;
    }

    KAVTest::SimServer sim;
};

// The placeholder is a single record with event 0, "NONE" for its names, severity 2 and alert type
// 5. A catalogue that could not be matched to a class is therefore not empty, and code that tests
// for an empty list would miss it.
void expectPlaceholder(const std::vector<IndDBRec>& v)
{
    // Fatal, because v[0] below must not be read from an empty vector. It leaves only this helper,
    // so the calling test carries on with its next statement.
    ASSERT_EQ(1u, v.size());
    expectFields({ 0, "NONE", "NONE", 2, "", "", 0, 0, "", 5, "", "", 0, "", "" }, v[0]);
    EXPECT_EQ("NONE", v[0].getProviderName());
}

TEST_F(IndicationDBTest, EachClassHoldsExactlyItsRowsInOrderOnEitherMachine)
{
    struct Case {
        const char* machine;
        const std::vector<std::pair<std::string, std::vector<int>>>* set;
        // The sum of the list lengths in the set: 152 for the first and 99 for ia64. It is written
        // out by hand as a second check, so adding or dropping a row means changing both the list
        // and this figure.
        size_t total;
        const char* line;
    };
    // The machine name alone decides which set is built. The two log lines cannot be mistaken for
    // each other: "making DB for ironvale" does not occur inside "making DB for non-ironvale",
    // because "non-" comes between the words.
    for (const Case& k : { Case { "x86_64", &firstSet, 152, "making DB for non-ironvale" },
             Case { "ia64", &ia64Set, 99, "making DB for ironvale" } }) {
        SCOPED_TRACE(k.machine);
        machine(k.machine);
        size_t total = 0;
        for (const auto& c : *k.set) {
            SCOPED_TRACE(c.first);
            std::string logged;
            // Each class gets a new catalogue and a new capture, so the log lines checked below
            // belong to this class and not to an earlier one.
            std::vector<IndDBRec> v = build(c.first, &logged);
            std::vector<int> events;
            for (const IndDBRec& r : v) {
                events.push_back(r.getEventID());
                EXPECT_EQ(c.first, r.getProviderName());
                // Checked on each record of both sets, which is why the sample rows further down
                // have empty strings in these two places.
                EXPECT_EQ("", r.getOtherAlertType());
                EXPECT_EQ("", r.getOtherSeverity());
            }
            // Comparing whole vectors catches a missing, extra, repeated or misplaced event. For
            // Ethernet on x86_64 the list must begin 100, 2, 3, 1.
            EXPECT_EQ(c.second, events);
            EXPECT_NE(std::string::npos, logged.find("[CatalogueTest:IndicationDB][Info] cxtor()"));
            EXPECT_NE(std::string::npos, logged.find(k.line));
            // Can be found only because build() lets the catalogue be destroyed before it reads
            // the captured text.
            EXPECT_NE(std::string::npos, logged.find("[CatalogueTest:IndicationDB][Info] dxtor()"));
            total += v.size();
        }
        EXPECT_EQ(k.total, total);
    }
}

TEST_F(IndicationDBTest, UnknownNamesAndFailedUnameGiveThePlaceholder)
{
    struct Case {
        const char* machine;
        // A std::string, not a character pointer, so that it can be joined to the literal in the
        // log check below.
        std::string cls;
    };
    // Names must match exactly: a change of case, a trailing space or an empty name is enough to
    // miss. A class that exists only in the other machine's set is unknown as well, such as
    // KAV_SASIndication on ia64. The machine name is also case-sensitive, so "IA64" gets the first
    // set, which has no MCA class.
    for (const Case& k : { Case { "x86_64", "kav_fanindication" }, Case { "x86_64", "KAV_FanIndication " },
             Case { "x86_64", "" }, Case { "x86_64", "KAV_PCIIndication" },
             Case { "x86_64", "KAV_MCARecordLogIndication" }, Case { "x86_64", "KAV_SELRecordLogIndication" },
             Case { "IA64", "KAV_MCARecordLogIndication" }, Case { "ia64", "KAV_SASIndication" },
             Case { "ia64", "KAV_PQInstallerIndication" }, Case { "ia64", "KAV_MPINDICATION" } }) {
        SCOPED_TRACE(std::string(k.machine) + " " + k.cls);
        machine(k.machine);
        std::string logged;
        expectPlaceholder(build(k.cls, &logged));
        // The newline fixes the end of the logged name, so the trailing space of
        // "KAV_FanIndication " has to be present in the log. For the empty name the message ends
        // right after the blank that follows "name".
        EXPECT_NE(std::string::npos, logged.find("making empty DB for unrecognized provider name " + k.cls + "\n"));
    }

    // Set after the loop because it stays on for the rest of the test. The class asked for next
    // exists in both sets, so only the failed uname can lead to the placeholder.
    sim.set("/server/kernel/unameFails", true);
    std::string logged;
    expectPlaceholder(build("KAV_FanIndication", &logged));
    EXPECT_NE(std::string::npos, logged.find("making empty DB for failed uname"));
    // The two ways to the placeholder give the same record and differ only in the log, so the
    // message for an unknown class must be absent here.
    EXPECT_EQ(std::string::npos, logged.find("unrecognized"));
}

TEST_F(IndicationDBTest, LookupCopiesTheRecordOrLeavesTheCallersRecord)
{
    KAVTest::StdoutCapture out;
    Logger log("CatalogueTest");
    // One record is reused for all the lookups below, so that a lookup which fails can be seen to
    // leave the earlier contents in place.
    IndDBRec r;
    {
        IndicationDB fan(log, "KAV_FanIndication");
        // Fatal, because the checks on failed lookups below compare against the contents this call
        // puts into r.
        ASSERT_EQ(KAV::IndicationDBStatusOK, fan.getRecord(3, r));
        EXPECT_EQ("Fan failed", r.getSummary());
        EXPECT_EQ("KAV_FanIndication", r.getProviderName());
        // Numbers around the stored ones: 7 is a gap between 6 and 8, 11 comes just after 10, and
        // 101 just after 100. 0 is the placeholder's number, which a recognised class does not
        // hold.
        for (int missing : { 7, 0, -1, 11, 101 }) {
            SCOPED_TRACE(missing);
            EXPECT_EQ(KAV::IndicationDBStatusRecordDoesNotExist, fan.getRecord(missing, r));
            // A failed lookup reports its status and does not clear the record, so a caller that
            // ignores the status would go on with event 3 from the earlier call.
            EXPECT_EQ(3, r.getEventID());
            EXPECT_EQ("Fan failed", r.getSummary());
        }
    }
    // The copy outlives its catalogue and assigns whole.
    IndDBRec again;
    // Assigned to an existing record, not constructed from r, so that the assignment operator is
    // the one tested. The fan catalogue has been destroyed by now, so neither record can depend on
    // its storage.
    again = r;
    EXPECT_TRUE(sameFields(r, again));
    EXPECT_EQ("Fan Failed", again.getProbableCauseDescription());

    {
        IndicationDB pci(log, "KAV_PCIIndication");
        // An unknown class has no heartbeat record, so even 100 is missing. Event 0 is found in
        // the next check, because the placeholder is an ordinary record to the lookup; a status of
        // OK for event 0 does not mean that the class was known.
        EXPECT_EQ(KAV::IndicationDBStatusRecordDoesNotExist, pci.getRecord(100, r));
        EXPECT_EQ(KAV::IndicationDBStatusOK, pci.getRecord(0, r));
        EXPECT_EQ("NONE", r.getWBEMProviderName());
    }
    std::string text = out.text();
    // The newline keeps this from matching the earlier lookup of event 101 or a longer number.
    // Only the lookup in the PCI catalogue asks for 100.
    EXPECT_NE(std::string::npos, text.find("getRecord for event 100\n"));
    EXPECT_NE(std::string::npos, text.find("No record found.\n"));
    EXPECT_NE(std::string::npos, text.find("Found record\n"));

    // The default record names no class and holds no text.
    IndDBRec d;
    EXPECT_EQ("NONE", d.getProviderName());
    EXPECT_EQ(0, d.getEventID());
    EXPECT_EQ("", d.getWBEMEventID());
    EXPECT_EQ("", d.getSummary());
}

// Sampled rows, every field, against the alert tables: quoted texts, texts
// built after a class's pattern, heartbeat and status-policy rows, and the
// texts that the fan, power supply and sensor senders restate.
TEST_F(IndicationDBTest, SampledRowsCarryTheirTablesFieldsExactly)
{
    // The power supply and Ethernet policy rows share the summary, description and action, which
    // are kept once here. Their cause texts differ, "by one activation" against "by activation",
    // and so they are written out in each row.
    const char* policy = "Consolidated Status Collection operational status policy has changed.";
    const char* policyDescription = "QN_GroupSystemSpecificCollection operational status policy has been modified to "
                                    "monitor operational status from a different set of managed elements.";
    const char* policyAction = "Inspect members of collection to discover whether each managed element status is "
                               "included in collection operational status.";
    // The class to build and the record expected from it. want.event is used both as the lookup
    // key and as an expected value.
    struct Sample {
        const char* cls;
        Fields want;
    };
    // Texts are compared character by character, so trailing blanks, double spaces and a missing
    // full stop count. The fan description ends in "Fan " with its blank, and the repaired row
    // ends its action with a full stop where the heartbeat row has none.
    const Sample first[] = {
        { "KAV_FanIndication",
            { 1, "QN Cooling", "1", 2, "A fan has been removed. Fan ", "Fan removed", 23, 0, "", 5, "", "", 1,
                "Fan Removed",
                "Check the system fan configuration.  Verify that this fan was removed intentionally" } },
        { "KAV_FanIndication",
            { 4, "QN Cooling", "4", 2, "A fan has been repaired. The fan is now operating properly. Fan ",
                "Fan repaired", 23, 0, "", 5, "", "", 1, "Fan Repaired", "No action is recommended." } },
        { "KAV_FanIndication",
            { 100, "QN Cooling", "100", 2, "Fan Heart Beat test indication", "Fan Heart Beat indication Id:", 1, 0, "",
                5, "", "", 1, "Fan Heart Beat", "No action is recommended" } },
        { "KAV_PowerSupplyIndication",
            { 5, "QN Power", "5", 2,
                "A fault tolerant power supply is no longer providing power for a power redundancy set. Power Redundancy "
                "Set ",
                "Power redundancy reduced", 16, 0, "", 5, "", "", 88, "Power Redundancy has been Reduced",
                "No action is recommended." } },
        { "KAV_PowerSupplyIndication",
            { 201, "QN Consolidated Status", "1", 2, policyDescription, policy, 1, 0,
                "Consolidated Status Policy Changed", 7, "", "", 1,
                "This group status policy change is caused by one activation or deactivation of State Propagation "
                "Filtering for existing managed elements in QN_GroupSystemSpecificCollection",
                policyAction } },
        { "KAV_BaseServerIndication",
            { 1, "QN WBEM", "1", 2, "QN Management WBEM Providers have started.", "WBEM Providers started ", 1, 0, "",
                5, "", "", 1, "WBEM Providers Started", "No action is recommended" } },
        { "KAV_BaseServerIndication",
            { 102, "QN Test", "2", 3, "This is a Warning Test Event. ", "Test Event Id: ", 1, 0, "", 5, "", "", 1,
                "Test Indication", "No action is recommended" } },
        { "KAV_BaseServerIndication",
            { 202, "QN POST", "1", 5, "Power-On-Self-Test errors occurred during the last system startup",
                "POST errors occurred", 4, 0, "", 5, "", "", 8, "POST Errors Occurred",
                "Determine the nature of the POST error and take corrective action." } },
        { "KAV_SensorIndication",
            { 1, "QN Temperature", "1", 5,
                "A temperature sensor has detected that the temperature has exceeded the normal operating range. "
                "Temperature Sensor ",
                "Temperature threshhold exceeded detected", 23, 0, "", 5, "", "", 51,
                "Temperature threshold exceeded detected",
                "Ensure that the system is adequately ventilated. Check for proper room temperature and internal/external "
                "airflow. Add or repair fans and air baffling if necessary." } },
        { "KAV_SensorIndication",
            { 100, "QN Sensor", "100", 2, "Sensor Heart Beat test indication", "Sensor Heart Beat indication Id:", 1, 0,
                "", 5, "", "", 1, "Sensor Heart Beat", "No action is recommended" } },
        { "KAV_MPIndication",
            { 2, "QN Consolidated Status", "2", 2,
                "Consolidated Status Collection operational status has transitioned to OK or participating members in the "
                "QN_GroupSystemSpeciticCollection have transitioned to OK.",
                "Consolidated Status Collection operational status has transitioned to OK.", 1, 0,
                "Consolidated Status Changed", 7, "", "", 1,
                "Operational Status of participating members in this collection have transitioned to OK from Degraded or "
                "Error state. These Operational Status changes could have also affected the "
                "QN_GroupSystemSpecificCollections operational status.",
                "None" } },
        { "KAV_MPIndication",
            { 7, "QN MP", "7", 3,
                "The host OS has detected an error in the Remote Console/ Lumo interface.  The firmware is not responding.",
                "Remote Console/ Lumo Interface Error.", 1, 0, "", 5, "", "", 1, "Remote Console/ Lumo Interface Error",
                "Detected Lumo interface error. Refer to Lumo log." } },
        { "KAV_ConfigRecordLogIndication",
            { 201, "QN Configuration Record Log", "20", 2, "Record added to the Configuration Record Log",
                "Record added to the Configuration Record Log.", 6, 0, "", 5, "", "", 1, "Record Added",
                "No action is recommended" } },
        { "KAV_CobaltIndication",
            { 10, "QN Cobalt", "10", 2,
                "A Cobalt controller Cache status has changed to Temporarily Disabled.  This may be caused by a rebuild or "
                "configuration change. Normal operation will return after background operations have completed.",
                "Controller cache status temporarily disabled", 6, 0, "", 5, "", "", 35,
                "Array Controller Cache Status Changed to Temporarily Disabled", "No action is recommended" } },
        { "KAV_CobaltStorageVolumeIndication",
            { 8, "QN Cobalt", "108", 5,
                "A logical drive status has changed to No Access- Encrypted with No Controller Key.",
                "Logical drive in No Access- Encrypted with No Controller Key.", 6, 0, "", 5, "", "", 86,
                "Logical State Changed to No Access- Encrypted with No Controller Key state",
                "Check status of Logical drives. Failed status may be caused by Encrypted volume which can not be accessed "
                "because the controller has not received key yet." } },
        { "KAV_CobaltDiskDriveIndication",
            { 13, "QN Cobalt", "212", 3,
                "A Physical Drive is Currently Offline but operational, Secure Erase is in Progress. Once the Secure Erase "
                "is Complete, please reinsert the same disk or new disk for the disk to be operational.",
                "Physical drive status Secure Erase.", 6, 0, "", 5, "", "", 86,
                "Physical Drive is in Secure Erase State.", "Replace drive immediately to avoid loss of data." } },
        { "KAV_CobaltStorageEnclosureTempIndication",
            { 9, "QN Cobalt", "309", 5,
                "A Storage Enclosure Temperature sensor status has changed to Critical. An enclosure temperature is "
                "reaching the maximum allowed temperature for normal operation. A shutdown is imminent. Action is required "
                "before loss of data occurs.",
                "Temperature sensor status Critical", 24, 0, "", 5, "", "", 51,
                "Temperature Status Changed to Critical",
                "Ensure that the system is adequately ventilated. Check for proper room temperature and internal/external "
                "airflow. Add or repair fans and air baffling if necessary." } },
        { "KAV_EthernetIndication",
            { 7, "QN Ethernet", "7", 2,
                "A new team member has been added to an Ethernet team via the QN Netweave Utility (NWU). This is an "
                "optional indication that can be disabled via the Ethernet Event Provider settings.",
                "Ethernet team member added to team", 9, 12, "", 2, "", "", 1, "Ethernet Team Member Added to Team",
                "No action is recommended." } },
        { "KAV_EthernetIndication",
            { 14, "QN Ethernet", "14", 2,
                "The event provider encountered a non-fatal error. Some information may not be "
                "available.",
                "Provider cannot access data source", 9, 1, "", 2, "", "", 1, "Provider Cannot Access Data Source",
                "Isolated instances of this event are not a cause for concern. If continued instances of this event occur, "
                "contact QN Support." } },
        { "KAV_EthernetIndication",
            { 201, "QN Consolidated Status", "1", 2, policyDescription, policy, 1, 0,
                "Consolidated Status Policy Changed", 7, "", "", 1,
                "This group status policy change is caused by activation or deactivation of State Propagation Filtering "
                "for existing managed elements in QN_GroupSystemSpecificCollection",
                policyAction } },
        { "KAV_FCHBAFCPortIndication",
            { 6, "QN FCHBA", "6", 5, "A fibre channel HBA port has changed to a state of link down.",
                "FC HBA port in link down state", 11, 0, "", 5, "", "", 5, "FC HBA Port State Changed to Link Down",
                "Check the FC cabling to this port. Reinsert the FC GBIC if it has been unplugged. Replace FC cabling or the "
                "FC GBIC if failure continues." } },
        { "KAV_SASIndication",
            { 402, "QN SAS", "402", 3, "A physical drive status has changed to Error due to authentication failure",
                "Physical drive status authentication failure", 29, 0, "", 5, "", "", 62,
                "Physical drive status has changed to authentication failure ",
                "Replace the failed or removed physical drives." } },
        { "KAV_PQInstallerIndication",
            { 100, "QN PQ Installer", "100", 2, "PQ Installer Heart Beat test indication",
                "PQ Installer Heart Beat indication Id:", 1, 0, "", 5, "", "", 1, "PQ Installer Heart Beat",
                "No action is recommended" } },
    };
    // Four of these rows are among the ones whose wording differs on ia64: base server 101, disk
    // drive 6, Ethernet 3 and MP 3. The other two belong to the MCA and SEL classes, which the
    // first set does not have. The texts in angle brackets are the literal contents of those
    // records.
    const Sample ia64[] = {
        { "KAV_BaseServerIndication",
            { 101, "QN Test", "1", 2, "This is an Informational Test Event", "Test Event Id: ", 1, 0, "", 5, "", "", 1,
                "Test Indication", "No action is recommended" } },
        { "KAV_CobaltDiskDriveIndication",
            { 6, "QN Cobalt", "206", 5,
                "The Physical drive status has changed to Predictive Failure due to Solid State "
                "drive wear out",
                "Physical drive in Predictive Failure  state", 6, 0, "", 5, "", "", 86,
                "Physical drive status has changed to Predictive Failure  due to Solid State wear out.",
                "Replace drive immediately to avoid loss of data." } },
        { "KAV_EthernetIndication",
            { 3, "QN Ethernet", "3", 2,
                "A failed network interface was restored. An Ethernet port's status changed from an Error state to a "
                "non-Error state.",
                "Network connectivity restored", 9, 0, "", 2, "", "", 1, "Network Connectivity now Restored",
                "No action is recommended." } },
        { "KAV_MPIndication",
            { 3, "QN Consolidated Status", "3", 3,
                "Consolidated Status Collection operational status has transitioned to Degraded or participating members in "
                "the QN_GroupSystemSpecificCollection have transitioned to Degraded.",
                "Consolidated Status Collection operational status has transitioned to Degraded.", 1, 0,
                "Consolidated Status Changed", 7, "", "", 1,
                "Operational Status of participating members in this collection have transitioned to Degraded or Error "
                "state. These Operational Status changes could have also affected the QN_GroupSystemSpecificCollection "
                "operational status",
                "Inspect the members of the collection to indict degraded or failing collection members." } },
        { "KAV_MCARecordLogIndication",
            { 1, "QN MCA Record Log", "201", 2, "<Description>", "<Summary>", 6, 0, "", 5, "", "", 1,
                "<Probable Cause>", "<Recommended Action>" } },
        { "KAV_SELRecordLogIndication",
            { 1, "QN SEL Record Log", "201", 2, "<Description>", "<Summary>", 6, 0, "", 5, "", "", 1,
                "<Probable Cause>", "<Recommended Action>" } },
    };
    // The arrays have different lengths and so different types. Copying them into vectors gives
    // both pairs one type, which the braced list needs; make_pair likewise turns both machine
    // names into plain character pointers.
    for (const auto& set : { std::make_pair("x86_64", std::vector<Sample>(std::begin(first), std::end(first))),
             std::make_pair("ia64", std::vector<Sample>(std::begin(ia64), std::end(ia64))) }) {
        // Has to come before the catalogues are built, since the machine is looked at during
        // construction.
        machine(set.first);
        for (const Sample& s : set.second) {
            SCOPED_TRACE(std::string(set.first) + " " + s.cls + " " + std::to_string(s.want.event));
            // No log text is checked in this test, so the logger needs no name and there is no
            // capture.
            Logger log;
            IndicationDB db(log, s.cls);
            IndDBRec r;
            // Fatal and in the test body itself, so a row that is not found ends the whole test.
            // Comparing the untouched default record would only add misleading failures.
            ASSERT_EQ(KAV::IndicationDBStatusOK, db.getRecord(s.want.event, r));
            expectFields(s.want, r);
            EXPECT_EQ(s.cls, r.getProviderName());
        }
    }
}

// Whole-set figures of the first set, tallied independently of its rows.
TEST_F(IndicationDBTest, FirstSetCodesMatchTheValuesInUse)
{
    // Relies on the simulated host's default machine being one that gets the first set; no machine
    // is chosen here.
    auto set = all(firstSet);
    std::map<int, int> severities;
    // The keys of causes and categories join the short class name and the code: fan event 5 with
    // probable cause 88 is listed under "fan 88". modelChange is keyed by class alone and collects
    // the events with alert type 7.
    std::map<std::string, std::vector<int>> causes, modelChange, categories;
    // Must name each class of the first set. The lookups use at(), which throws for a class
    // without an entry, so a newly added class fails the test and is not silently skipped.
    const std::map<std::string, std::string> shortName = {
        { "KAV_FanIndication", "fan" },
        { "KAV_PowerSupplyIndication", "ps" },
        { "KAV_BaseServerIndication", "bs" },
        { "KAV_CPUIndication", "cpu" },
        { "KAV_MemoryIndication", "mem" },
        { "KAV_CobaltIndication", "ac" },
        { "KAV_CobaltCntlrIndication", "acs" },
        { "KAV_CobaltStorageVolumeIndication", "ld" },
        { "KAV_CobaltDiskDriveIndication", "pd" },
        { "KAV_CobaltStorageEnclosureIndication", "se" },
        { "KAV_CobaltStorageEnclosureTempIndication", "et" },
        { "KAV_SensorIndication", "ts" },
        { "KAV_ConfigRecordLogIndication", "crl" },
        { "KAV_EthernetIndication", "eth" },
        { "KAV_FCHBAFCPortIndication", "fc" },
        { "KAV_SASIndication", "sas" },
        { "KAV_MPIndication", "mp" },
        { "KAV_PQInstallerIndication", "pq" },
    };
    for (const auto& c : set) {
        for (const IndDBRec& r : c.second) {
            std::string who = shortName.at(c.first);
            ++severities[r.getSeverity()];
            // Cause 1 is left out to keep the expected table short. A record whose cause wrongly
            // becomes 1 is still noticed, because its event then disappears from its list.
            if (r.getProbableCause() != 1)
                causes[who + " " + std::to_string(r.getProbableCause())].push_back(r.getEventID());
            // Alert type 7 is tallied by class, and what remains must be 2 for Ethernet and 5
            // elsewhere. So each record's alert type is checked, either in the list or in the
            // other branch.
            if (r.getAlertType() == 7) {
                modelChange[who].push_back(r.getEventID());
            } else {
                EXPECT_EQ(who == "eth" ? 2 : 5, r.getAlertType()) << who << " " << r.getEventID();
            }
            categories[who + " " + std::to_string(r.getEventCategory())].push_back(r.getEventID());
            // Ethernet is excepted because its rows do carry subcategories, for example 12 for
            // event 7 and 1 for event 14 in the samples above. Their values are not checked in
            // this test.
            if (who != "eth") {
                EXPECT_EQ(0u, r.getEventSubCategory()) << who << " " << r.getEventID();
            }
        }
    }
    // The counts add up to 152, the size of the first set, so a changed severity must alter at
    // least two of them.
    EXPECT_EQ((std::map<int, int> { { 2, 75 }, { 3, 30 }, { 4, 7 }, { 5, 37 }, { 6, 3 } }), severities);
    // Each list is in stored order, not numeric order, because the events are appended as the
    // records are read.
    std::map<std::string, std::vector<int>> wantCauses = {
        { "fc 2", { 7 } },
        { "sas 2", { 2 } },
        { "fc 5", { 6 } },
        { "eth 7", { 2 } },
        { "bs 8", { 202 } },
        { "acs 24", { 2 } },
        { "ac 35", range(10, 16) },
        { "eth 47", { 1 } },
        { "bs 51", { 201 } },
        { "ts 51", { 1 } },
        { "et 51", { 8, 9 } },
        { "sas 51", { 308, 309, 401 } },
        { "ts 52", { 2 } },
        { "sas 62", { 402 } },
        { "ld 86", range(2, 13) },
        { "pd 86", { 2, 4, 5, 6, 7, 9, 10, 11, 13 } },
        { "sas 86", { 102, 103, 202, 204 } },
        { "fan 88", { 5, 6, 10 } },
        { "ps 88", { 5, 6, 21 } },
        { "mem 88", { 3 } },
        { "eth 88", { 4, 5 } },
        { "ps 89", { 3, 9 } },
        { "bs 89", { 204 } },
        { "se 89", { 1, 3 } },
        { "sas 89", { 301, 303 } },
        { "ac 92", { 8 } },
        { "fan 94", { 3 } },
        { "bs 94", { 203 } },
        { "se 94", { 5, 6 } },
        { "sas 94", { 305, 306 } },
        { "ac 99", { 7 } },
        { "bs 111", { 200 } },
    };
    // Comparing whole maps also fails on a key that is not expected, such as a class that starts
    // to use a new cause code.
    EXPECT_EQ(wantCauses, causes);
    EXPECT_EQ((std::map<std::string, std::vector<int>> {
                  { "ps", { 201 } }, { "eth", { 201 } }, { "fc", { 9 } }, { "mp", { 100, 1, 2, 3, 4 } } }),
        modelChange);
    // No category is left out, so each record falls into exactly one list and together they cover
    // the whole set. Stored order shows again in "eth 9", which begins 2, 3, 1, and in "fc 1",
    // where 100 comes before 9.
    std::map<std::string, std::vector<int>> wantCategories = {
        { "fan 1", { 100 } },
        { "ps 1", { 100, 201 } },
        { "bs 1", { 1, 4, 100, 101, 102, 103 } },
        { "cpu 1", { 100 } },
        { "mem 1", { 100 } },
        { "ac 1", { 100 } },
        { "ts 1", { 100 } },
        { "crl 1", { 100 } },
        { "eth 1", { 100, 201 } },
        { "fc 1", { 100, 9 } },
        { "mp 1", join({ { 100 }, range(1, 7) }) },
        { "pq 1", { 100 } },
        { "cpu 2", { 1, 2, 3 } },
        { "mem 3", { 1, 2, 3, 4 } },
        { "bs 4", { 202 } },
        { "ac 6", range(6, 16) },
        { "acs 6", { 1, 2 } },
        { "ld 6", range(1, 13) },
        { "pd 6", join({ range(1, 11), { 13, 14 } }) },
        { "crl 6", { 201 } },
        { "sas 6", { 101, 102, 103, 201, 202, 203, 204 } },
        { "eth 9", join({ { 2, 3, 1 }, range(4, 15) }) },
        { "fc 11", range(1, 8) },
        { "sas 11", { 1, 2 } },
        { "ps 16", { 1, 2, 3, 4, 5, 6, 8, 9, 20, 21 } },
        { "bs 16", { 200, 204 } },
        { "se 17", { 1, 2, 3 } },
        { "sas 17", { 301, 302, 303 } },
        { "fan 23", { 1, 2, 3, 4, 5, 6, 8, 9, 10 } },
        { "bs 23", { 201, 203 } },
        { "ts 23", { 1, 2 } },
        { "se 24", { 4, 5, 6 } },
        { "et 24", { 7, 8, 9 } },
        { "sas 24", join({ range(304, 309), { 401 } }) },
        { "sas 29", { 402 } },
    };
    EXPECT_EQ(wantCategories, categories);

    // Heartbeats follow their label; so does every status-policy row.
    const std::map<std::string, std::string> labels
        = { { "fan", "Fan" }, { "ps", "Power Supply" }, { "bs", "Base Server" }, { "cpu", "CPU" }, { "mem", "Memory" },
              { "ac", "Cobalt" }, { "ts", "Sensor" }, { "crl", "Config Record Log" }, { "eth", "Ethernet" },
              { "fc", "FCHBAFCPort" }, { "mp", "MP" }, { "pq", "PQ Installer" } };
    for (const auto& c : set) {
        for (const IndDBRec& r : c.second) {
            std::string who = shortName.at(c.first);
            SCOPED_TRACE(who + " " + std::to_string(r.getEventID()));
            // In the first set the number 100 is used only for heartbeats, so it is enough to pick
            // them out. Classes without such a record, such as SAS and the disk drives, need no
            // label; a class that gains one must be added to labels, or at() throws.
            if (r.getEventID() == 100) {
                const std::string& l = labels.at(who);
                EXPECT_EQ("100", r.getWBEMEventID());
                EXPECT_EQ(l + " Heart Beat indication Id:", r.getSummary());
                EXPECT_EQ(l + " Heart Beat test indication", r.getDescription());
                EXPECT_EQ(l + " Heart Beat", r.getProbableCauseDescription());
                EXPECT_EQ("No action is recommended", r.getRecommendedActions());
            }
            // Selected by this text and not by event 201, because that number has other uses: in
            // the configuration record log it reports an added record, and in the base server
            // class it has category 23.
            if (r.getOtherEventSubCategory() == "Consolidated Status Policy Changed") {
                EXPECT_EQ("Consolidated Status Collection operational status policy has changed.", r.getSummary());
            }
        }
    }
}

// The ia64 records are the first set's, but for the nine reworded ones.
TEST_F(IndicationDBTest, Ia64RecordsEqualTheFirstSetsButTheRewordedOnes)
{
    // Built before the switch to ia64, since each catalogue takes its set from the machine at the
    // time it is constructed. Swapping these steps would compare ia64 with itself.
    auto first = all(firstSet);
    machine("ia64");
    auto ia64 = all(ia64Set);
    // The exact list of exceptions. A row listed here must differ and a row not listed must be
    // equal, so any change of wording on one side only has to be reflected here.
    const std::set<std::pair<std::string, int>> reworded = { { "KAV_BaseServerIndication", 101 },
        { "KAV_BaseServerIndication", 102 }, { "KAV_BaseServerIndication", 103 },
        { "KAV_CobaltDiskDriveIndication", 6 }, { "KAV_CobaltDiskDriveIndication", 7 }, { "KAV_EthernetIndication", 2 },
        { "KAV_EthernetIndication", 3 }, { "KAV_MPIndication", 2 }, { "KAV_MPIndication", 3 } };
    int same = 0, changed = 0;
    for (const auto& c : ia64) {
        for (const IndDBRec& r : c.second) {
            SCOPED_TRACE(c.first + " " + std::to_string(r.getEventID()));
            // The MCA and SEL classes have no counterpart to compare with. Testing with count()
            // first also matters because first[...] would otherwise insert an empty entry for
            // them.
            if (first.count(c.first) == 0)
                continue;
            const IndDBRec* f = nullptr;
            // Matched by event number, because positions differ: ia64 fan holds only event 100,
            // which is the tenth fan record in the first set. The pointer stays valid since the
            // map and its vectors are not changed while it is used.
            for (const IndDBRec& x : first[c.first])
                if (x.getEventID() == r.getEventID())
                    f = &x;
            // Stops the test before the null pointer is used, if ia64 has an event that the first
            // set lacks.
            ASSERT_NE(nullptr, f);
            if (reworded.count({ c.first, r.getEventID() })) {
                ++changed;
                // Keeps the list of exceptions honest: once the two wordings become equal, the
                // entry has to be removed.
                EXPECT_FALSE(sameFields(*f, r));
                // Only texts differ.
                EXPECT_EQ(f->getWBEMProviderName(), r.getWBEMProviderName());
                // Codes and identity are compared one by one, since sameFields() cannot tell which
                // field made the records differ.
                EXPECT_EQ(f->getWBEMEventID(), r.getWBEMEventID());
                EXPECT_EQ(f->getSeverity(), r.getSeverity());
                EXPECT_EQ(f->getEventCategory(), r.getEventCategory());
                EXPECT_EQ(f->getAlertType(), r.getAlertType());
                EXPECT_EQ(f->getProbableCause(), r.getProbableCause());
            } else {
                ++same;
                EXPECT_TRUE(sameFields(*f, r));
            }
        }
    }
    // With the nine changed ones this makes 97, which is the 99 ia64 records less the single MCA
    // and SEL records that were skipped. The totals show that the loop really compared them all.
    EXPECT_EQ(88, same);
    // Equal to the number of entries in reworded, so each listed exception was actually met in the
    // ia64 set.
    EXPECT_EQ(9, changed);
}

} // namespace

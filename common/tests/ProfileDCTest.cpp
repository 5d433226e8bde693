// The data-collection table: its collections in order with their classes,
// and how a record's implementation lists travel.

#include <gtest/gtest.h>

#include <set>

#include "ProfileDC.h"

using KAV::ProfileDC;
using KAV::PRPDCRec;

namespace {

// These tests pin down the collection table a ProfileDC holds and the way a PRPDCRec record is
// built and copied. The first two fill the table with initialize and read records back by index
// through getRecord, checking totals for the whole table and then single cells. The third builds a
// record by hand, follows it through copy construction, assignment and the table's make, and
// checks which lists survive each route. Each test owns its Logger and ProfileDC, so nothing
// carries over between them.
TEST(ProfileDCTest, CollectionsInTableOrder)
{
    Logger log;
    ProfileDC dc(log);
    PRPDCRec r;
    EXPECT_EQ(0u, dc.getNumRecords());
    // An empty table answers an index with a status instead of a record, so callers must look at
    // the status before using r.
    EXPECT_EQ(KAV::ProfileDCStatusRecordDoesNotExist, dc.getRecord(0, r));

    ASSERT_EQ(KAV::ProfileDCStatusOK, dc.initialize());
    // Id, name and number of classes of each collection, in order.
    struct Want {
        int id;
        const char* name;
        unsigned classes;
    };
    // Both the order and the counts are expectations: a row's position is the index passed to
    // getRecord, so moving a collection in the table fails here even if its content is unchanged.
    const Want want[] = {
        { 105, "QN Base Server", 14 },
        { 110, "QN Memory", 4 },
        { 106, "QN CPU", 21 },
        { 108, "QN CPU Physical Asset", 6 },
        { 111, "QN Memory Physical Asset", 37 },
        { 114, "QN Base Server Physical Asset", 4 },
        { 109, "QN Record Log", 7 },
        { 127, "QN Software Inventory and Update", 11 },
        { 100, "QN Profile Registration", 6 },
        { 125, "QN Rackhive Lite", 20 },
        { 101, "QN Management Processor Lite", 18 },
        { 119, "QN FC HBA", 71 },
        { 121, "QN Cobalt", 186 },
        { 117, "QN Ethernet Teaming", 61 },
        { 124, "QN Location", 12 },
        { 113, "QN Consolidated Status", 9 },
        { 122, "QN SAS HBA", 140 },
        { 199, "QN PCI", 16 },
    };
    // This is an ASSERT because the loop below indexes want and the table with the same 18
    // positions.
    ASSERT_EQ(18u, dc.getNumRecords());
    unsigned total = 0;
    for (unsigned i = 0; i < 18; ++i) {
        SCOPED_TRACE(want[i].id);
        ASSERT_EQ(KAV::ProfileDCStatusOK, dc.getRecord(i, r));
        EXPECT_EQ(want[i].id, r.getId());
        EXPECT_EQ(want[i].name, r.getRegName());
        // Only collection 100 lives in the interop namespace; the other seventeen share one
        // namespace.
        EXPECT_EQ(want[i].id == 100 ? "root/interop" : "root/qnz", r.getCollectionNameSpace());
        EXPECT_EQ(want[i].classes, r.getSizeofCollectionClassName());
        EXPECT_EQ(want[i].classes, r.getSizeofCollectionNameType());
        // Names, types and levels are counted separately, so their sizes may differ. Collection
        // 109 has 7 classes but 7 + 2 = 9 levels; elsewhere the counts agree.
        EXPECT_EQ(want[i].classes + (want[i].id == 109 ? 2 : 0), r.getSizeofCollectionClassLevel());
        // Records read from the table start without implementation classes.
        EXPECT_EQ(0u, r.getSizeofImplementClassName());
        // A set drops duplicates, so a class listed twice leaves fewer names than classes: 14
        // entries with one repeat would give 13.
        std::set<std::string> names;
        for (unsigned k = 0; k < r.getSizeofCollectionClassName(); ++k) {
            names.insert(r.getCollectionClassName(k));
            std::string type = r.getCollectionNameType(k);
            EXPECT_TRUE(type == "Instance" || type == "Association") << type;
            int level = r.getCollectionClassLevel(k);
            EXPECT_TRUE(level == 0 || level == 1 || level == 2 || level == 4) << level;
        }
        EXPECT_EQ(want[i].classes, names.size()) << "a class listed twice";
        total += r.getSizeofCollectionClassName();
    }
    // The sum of the classes column above, 14 + 4 + 21 and so on up to 16. When a class is added,
    // both its row and this total have to change.
    EXPECT_EQ(643u, total);
    // Index 18 is one past the last record. The failed call must leave r as the loop's last turn
    // filled it, which is why its id is still 199.
    EXPECT_EQ(KAV::ProfileDCStatusRecordDoesNotExist, dc.getRecord(18, r));
    EXPECT_EQ(199, r.getId());
}

TEST(ProfileDCTest, SampledClassesWithTheirTypesAndLevels)
{
    Logger log;
    ProfileDC dc(log);
    // Without this call the search below would run over no records, and r would keep the id 0 of a
    // default record.
    dc.initialize();
    struct Entry {
        int id;
        unsigned position;
        const char* name;
        const char* type;
        int level;
    };
    // Several rows take a collection's last position, such as 13 of 14 classes or 185 of 186, so
    // an entry lost or inserted earlier in the list shows up as a shifted name.
    const Entry entries[] = {
        // The record log: seven classes, nine levels; the last two pair with no class.
        { 109, 0, "KAV_ConfigLogEntry", "Instance", 4 },
        { 109, 1, "QN_UseOfLog", "Association", 4 },
        { 109, 2, "KAV_SELUseOfLog", "Association", 4 },
        { 109, 3, "KAV_ConfigUseOfLog", "Association", 0 },
        { 109, 4, "QN_CommonRecordLog", "Instance", 0 },
        { 109, 5, "KAV_SELRecordLog", "Instance", 0 },
        { 109, 6, "KAV_ConfigRecordLog", "Instance", 4 },
        { 105, 0, "QN_ComputerSystem", "Instance", 2 },
        { 105, 10, "QN_ServerProduct", "Instance", 1 },
        { 105, 13, "KAV_ServerProductPhysicalComponent", "Instance", 0 },
        { 110, 3, "KAV_SystemMemory", "Association", 2 },
        { 111, 36, "KAV_MemoryModuleOnBoard", "Instance", 0 },
        { 119, 70, "KAV_FCHBAPortControllerPCIDevice", "Instance", 0 },
        { 121, 0, "QNCB_ArrayController", "Instance", 2 },
        { 121, 185, "KAV_CBDriveCageLocation", "Instance", 0 },
        { 117, 23, "KAV_EthernetPortControllerEthernetPort", "Instance", 0 },
        { 124, 4, "KAV_PCISlotElementLocation", "Association", 2 },
        { 122, 139, "KAV_SASStorageVolumeStorageSetting", "Instance", 0 },
        { 199, 15, "KAV_PCISlotElementLocation", "Association", 0 },
    };
    for (const Entry& e : entries) {
        SCOPED_TRACE(std::to_string(e.id) + "/" + std::to_string(e.position));
        PRPDCRec r;
        // Records are found by id here, not by index, so these samples do not depend on the
        // table's order.
        for (unsigned i = 0; i < dc.getNumRecords(); ++i) {
            dc.getRecord(i, r);
            if (r.getId() == e.id)
                break;
        }
        // If no record matches, r still holds the last one read. The ASSERT then ends the test
        // before positions are looked up in the wrong collection.
        ASSERT_EQ(e.id, r.getId());
        EXPECT_EQ(e.name, r.getCollectionClassName(e.position));
        EXPECT_EQ(e.type, r.getCollectionNameType(e.position));
        EXPECT_EQ(e.level, r.getCollectionClassLevel(e.position));
        if (e.id == 109) {
            // Positions 7 and 8 lie past the seven class names and are reachable only through the
            // level list.
            EXPECT_EQ(4, r.getCollectionClassLevel(7));
            EXPECT_EQ(4, r.getCollectionClassLevel(8));
        }
    }
}

// The constructor counts each list up to its own end mark, a null pointer for texts and -1 for
// levels. Copy construction drops the implementation lists, while assignment carries them.
TEST(ProfileDCTest, ListsAreReadToTheirTerminatorsAndImplementationListsFollowOnlyAssignment)
{
    const char* names[] = { "A_One", "A_Two", "A_Three", nullptr };
    const char* types[] = { "Instance", nullptr };
    // Four levels come before the -1; the 7 behind it must not be counted.
    const int levels[] = { 0, 2, 0, 4, -1, 7 };
    PRPDCRec r(150, "QN Test", "root/qnz", names, types, levels);
    EXPECT_EQ(3u, r.getSizeofCollectionClassName());
    EXPECT_EQ(1u, r.getSizeofCollectionNameType());
    ASSERT_EQ(4u, r.getSizeofCollectionClassLevel());
    EXPECT_EQ(4, r.getCollectionClassLevel(3));

    r.setImplementClassNames("A_Two");
    r.setImplementClassTypes("Instance");
    r.setImplementClassLevels(2);
    PRPDCRec copied(r);
    EXPECT_EQ(0u, copied.getSizeofImplementClassName());
    EXPECT_EQ(3u, copied.getSizeofCollectionClassName());
    EXPECT_EQ("QN Test", copied.getRegName());
    // Declaring first and assigning afterwards matters: writing "PRPDCRec assigned = r" would run
    // the copy constructor and lose the implementation lists.
    PRPDCRec assigned;
    assigned = r;
    ASSERT_EQ(1u, assigned.getSizeofImplementClassName());
    EXPECT_EQ("A_Two", assigned.getImplementClassName(0));
    EXPECT_EQ("Instance", assigned.getImplementClassType(0));
    EXPECT_EQ(2, assigned.getImplementClassLevel(0));

    // The table keeps no caller's implementation lists.
    Logger log;
    ProfileDC dc(log);
    // r still has its implementation class at this point, so the zero read back below shows that
    // the lists were dropped on the way through the table. No initialize ran, so the record lands
    // at index 0.
    dc.make(r);
    PRPDCRec back;
    ASSERT_EQ(KAV::ProfileDCStatusOK, dc.getRecord(0, back));
    EXPECT_EQ(150, back.getId());
    EXPECT_EQ(0u, back.getSizeofImplementClassName());

    PRPDCRec empty;
    EXPECT_EQ(0, empty.getId());
    EXPECT_EQ(0u, empty.getSizeofCollectionClassName());
}

} // namespace

// Location texts, information vectors and unique ids, on management
// processors of each kind the texts depend on.

#include <string>
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "KAVPhysloc.h"
#include "KAVPlatformConfig.h"
#include "Mp.h"
#include "TestSupport.h"

namespace {

using KAV::KAVPhysloc;
using KAVTest::TempRoot;
using Sim::json;

// The tests turn physical location records into location texts, pairs of value and code vectors,
// and unique ids, and compare each with the literal result expected. loc() builds a record and
// mp() a JSON profile, which each test loads into the one simulated management processor before it
// calls KAVPhysloc. That processor is shared by the whole process and keeps its last profile until
// the next load, so a test that relies on a leftover profile would depend on the order of the
// cases. Handle counts are checked along the way, because the calls must leave the processor side
// as they found it.
physloc_t loc(int source, int detail, std::initializer_list<std::pair<const char*, int>> fields = {})
{
    physloc_t l;
    // All bytes start as 0xFF, the value that stands for "not given". A case therefore lists just
    // the fields it needs: loc(8, 5) leaves the slot at 255 and reads as "Slot=Unknown".
    memset(&l, 0xFF, sizeof l);
    // Source and detail are cut to four bits each, so both stay within 0 to 15.
    l.source = source & 0xF;
    l.detail = detail & 0xF;
    // A key that matches none of the names below is dropped silently, and its field stays at 0xFF.
    // A misspelt key in a case thus shows up as a missing part of the text.
    for (const auto& f : fields) {
        std::string k = f.first;
        uint8_t v = static_cast<uint8_t>(f.second);
        if (k == "subslot") l.subslot = v;
        else if (k == "slot") l.slot = v;
        else if (k == "ext") l.ext = v;
        else if (k == "cell") l.cell = v;
        else if (k == "ioc") l.ioc = v;
        else if (k == "bay") l.bay = v;
        else if (k == "cab") l.cab = v;
    }
    return l;
}

// The profile always carries the manufacturer, product and platform numbers. The "blade" entry is
// added on request, and its presence is what separates a blade case from a rack case with the same
// product id: slot 3 reads "Slot=3" without it and "Mezzanine=3" with it.
json mp(int productId, bool blade = false, int platformId = 1)
{
    json s = {{"iana", KAVConfig::makerIANA}, {"productId", productId}, {"platformId", platformId}};
    if (blade)
        s["blade"] = json{{"name", "bay 4"}, {"baseSlot", 4}};
    return s;
}

// One product id for each kind of wording. kRack is the ordinary case, neither cellular nor
// root-complex, so a chassis number given with it comes out as "Invalid Chassis".
const int kRack = 0x2010;
const int kCell = KAVConfig::cellPartitionedProductIds[0];
const int kRootComplex = KAVConfig::rootComplexPrimaryProductId;
const int kRootComplex2 = KAVConfig::rootComplexSecondaryProductId;

// One row of the text table. A null mp means that no management processor is present.
struct TextCase {
    const char* what;
    json mp;
    physloc_t loc;
    const char* text;
};

TEST(PhyslocTest, LocationTexts)
{
    // On this platform the ioc field of a cabinet fan selects front (0) or rear (1). With the
    // default platform id the same field is printed as a number, "in Backplane=1".
    const int fr = KAVConfig::frontRearPlatformIds[0];
    // Number formats differ by kind of part. Memory sockets and fans in the cabinet or card cage
    // use hexadecimal, so slot 10 gives "0A", while a power supply prints decimal and shows a slot
    // that was not given as 255. A DIMM pair joins slot and subslot, so 1 and 2 give "12". The
    // order of the parts and the missing space before the second "Embedded Controller" belong to
    // the expected text, as the comparison is exact.
    const TextCase cases[] = {
        {"slot device", mp(kRack), loc(8, 5, {{"slot", 3}}), "Slot=3"},
        {"embedded network function", mp(kRack), loc(8, 8, {{"slot", 0}, {"subslot", 2}}), "Embedded Controller=2"},
        {"slot not given", mp(kRack), loc(8, 5), "Slot=Unknown"},
        {"DIMM on the mainboard", mp(kRack), loc(7, 4, {{"slot", 10}}), "Socket=0A on System Mainboard"},
        {"DIMM pair on a memory board", mp(kRack), loc(7, 9, {{"slot", 1}, {"subslot", 2}, {"ext", 2}}),
         "Socket=12 on MemoryBoard=2"},
        {"memory board", mp(kRack), loc(7, 2, {{"ext", 3}}), "MemoryBoard=3"},
        {"power supply", mp(kRack), loc(4, 0, {{"slot", 2}, {"cab", 0}}), "PowerSupplySlot=2 in Cabinet=0"},
        {"power supply slot not given", mp(kRack), loc(4, 0), "PowerSupplySlot=255"},
        {"processor", mp(kRack), loc(1, 1, {{"slot", 1}}), "CPUSocket=1 on System Mainboard"},
        {"processor fan on a board", mp(kRack), loc(1, 2, {{"slot", 0}, {"ext", 1}}),
         "Fan for CPUSocket=0 on ProcessorBoard=1"},
        {"cabinet fan", mp(kRack), loc(6, 3, {{"slot", 10}}), "CabinetFan=0A"},
        {"card cage fan", mp(kRack), loc(6, 4, {{"slot", 3}, {"cab", 1}}), "CardCageFan=3 in Cabinet=1"},
        {"backplane in a bay", mp(kRack), loc(6, 9, {{"bay", 4}}), "Platform backplane in Bay=4"},
        {"other platform detail", mp(kRack), loc(6, 1), "Unknown Platform location"},
        {"chassis off the cellular platform", mp(kRack), loc(7, 4, {{"slot", 1}, {"ioc", 2}}),
         "Socket=01 on System Mainboard in Invalid Chassis=2"},
        {"cell given for memory", mp(kRack), loc(7, 4, {{"slot", 1}, {"cell", 1}}),
         "Socket=01 on System Mainboard in Blade=1"},
        {"cell board", mp(kRack), loc(9, 4), "Cell Mainboard"},
        {"cell fan", mp(kRack), loc(9, 5, {{"slot", 2}}), "CellFan=2"},
        {"other cell detail", mp(kRack), loc(9, 1), "Unknown Cell location"},
        {"unknown source", mp(kRack), loc(3, 0, {{"slot", 1}}), "Unknown Physical Location"},
        {"blade slot device", mp(kRack, true), loc(8, 5, {{"slot", 3}}), "Mezzanine=3"},
        {"blade I/O with blade and cell", mp(kRack, true), loc(8, 5, {{"slot", 1}, {"ioc", 2}, {"cell", 5}}),
         "Mezzanine=1 in Blade=2 Blade=5"},
        {"blade cell board", mp(kRack, true), loc(9, 4), "System Mainboard"},
        {"root-complex embedded controller", mp(kRootComplex2), loc(8, 8, {{"cell", 1}, {"ext", 2}, {"subslot", 3}}),
         "Embedded Controller at RootComplex=1 RootPort=2Embedded Controller=3 Blade=1"},
        {"primary root complex: the cell is a blade", mp(kRootComplex), loc(8, 0, {{"subslot", 3}, {"cell", 1}}),
         "Embedded Controller at RootComplex=1Embedded Controller=3 Blade=1"},
        {"cellular embedded controller", mp(kCell), loc(8, 0, {{"slot", 4}, {"ioc", 1}}),
         "Embedded Controller in Slot=4 in Chassis=1"},
        {"cellular memory", mp(kCell), loc(7, 4, {{"slot", 1}, {"cell", 2}, {"ioc", 3}}),
         "Socket=01 on System Mainboard in Backplane=3 Cell=2"},
        {"rear cabinet fan", mp(kCell, false, fr), loc(6, 3, {{"slot", 1}, {"ioc", 1}}), "CabinetFan=01 in (rear)"},
        {"front cabinet fan", mp(kCell, false, fr), loc(6, 3, {{"slot", 1}, {"ioc", 0}}), "CabinetFan=01 in (front)"},
        {"cabinet fan without front and rear", mp(kCell), loc(6, 3, {{"slot", 1}, {"ioc", 1}}),
         "CabinetFan=01 in Backplane=1"},
        {"no management processor", json(), loc(8, 5, {{"slot", 3}}), "Unknown Physical Location"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh root for each row keeps files of one case from reaching the next.
        TempRoot root;
        Sim::Mp::instance().load(c.mp);
        char text[BMC_PHYSLOC_STRLEN];
        // The record is also written out in its string form, so that both overloads run on the
        // same location and must give the same text.
        BMC_physloc_to_str(&c.loc, text);
        // The capture has to start before the two calls, since a failed open prints its message to
        // standard output.
        KAVTest::StdoutCapture out;
        std::string fromRecord = KAVPhysloc::physlocToHWLocation(c.loc);
        std::string fromText = KAVPhysloc::physlocToHWLocation(std::string(text));
        std::string said = out.text();
        EXPECT_EQ(c.text, fromRecord);
        EXPECT_EQ(c.text, fromText);
        if (c.mp.is_null()) {
            // The position must be 0, not merely found: the failure message has to be the first
            // thing printed.
            EXPECT_EQ(0u, said.find("BMC_open() init failed: "));
        }
        // Every call gave its handle back.
        EXPECT_EQ(0, Sim::Mp::instance().openHandles());
        // An open handle count of zero is not enough. The side's own state must be closed as well,
        // or a later init would build on a stale one.
        EXPECT_FALSE(KAVPhysloc::isBMCInit());
    }
    TempRoot root;
    // The last row above left a null profile loaded, so a processor is loaded again before the
    // malformed strings are tried.
    Sim::Mp::instance().load(mp(kRack));
    // In turn: nothing at all, too few pairs, a pair that is not hexadecimal, eight pairs that are
    // all FF, and blanks in place of dashes. The all-FF string fits the pattern but is refused
    // with the same message, which quotes the input unchanged.
    for (const char* bad : {"", "FF-FF", "GG-FF-FF-FF-FF-03-FF-85", "FF-FF-FF-FF-FF-FF-FF-FF", "FF FF FF FF FF 03 FF 85"})
        EXPECT_EQ(std::string("ERROR: physlocToHwLocation invalid Location String given (") + bad +
                      "). Should be of format '##-##-##-##-##-##-##-##', where '#' is a hex digit.",
                  KAVPhysloc::physlocToHWLocation(std::string(bad)));
}

// One row of the vector table. With rc 0 the texts and codes run in parallel, one code for each
// value. rc 1 marks a value that has no code, and rc 2 a missing management processor, where both
// vectors stay empty.
struct VectorCase {
    const char* what;
    json mp;
    physloc_t loc;
    bool skip;
    std::vector<std::string> texts;
    std::vector<uint16_t> codes;
    int rc;
};

TEST(PhyslocTest, InformationVectors)
{
    // The code depends on the platform as well as the part: a slot device has code 3 on the rack
    // and 1 on a blade. The values go from the inner part to the outer one, so slot 2, cell 1 and
    // chassis 0 on the cellular product give "2", "1", "0" with codes 3, 10, 6. A DIMM without a
    // board number gets "0" for the mainboard.
    const VectorCase cases[] = {
        {"card cage fan", mp(kRack), loc(6, 4, {{"slot", 3}, {"cab", 1}}), false, {"03", "1"}, {4, 7}, 0},
        {"power supply", mp(kRack), loc(4, 0, {{"slot", 2}, {"cab", 0}}), false, {"2", "0"}, {0, 7}, 0},
        {"DIMM on the mainboard", mp(kRack), loc(7, 4, {{"slot", 10}}), false, {"0A", "0"}, {4, 5}, 0},
        {"DIMM pair", mp(kRack), loc(7, 9, {{"slot", 1}, {"subslot", 2}, {"ext", 3}}), false, {"12", "3"}, {4, 5}, 0},
        {"processor on a board", mp(kRack), loc(1, 1, {{"slot", 1}, {"ext", 2}}), false, {"1", "2"}, {4, 0}, 0},
        {"slot device", mp(kRack), loc(8, 5, {{"slot", 3}}), false, {"3"}, {3}, 0},
        {"embedded controller", mp(kRack), loc(8, 8, {{"slot", 0}, {"subslot", 2}}), false, {"2"}, {17}, 0},
        {"blade mezzanine", mp(kRack, true), loc(8, 5, {{"slot", 1}, {"ioc", 2}}), false, {"1", "2"}, {1, 14}, 0},
        {"blade LBA", mp(kRack, true), loc(8, 3, {{"slot", 1}}), false, {"1"}, {17}, 0},
        {"root-complex embedded", mp(kRootComplex), loc(8, 0, {{"slot", 2}, {"ext", 3}, {"cell", 1}}), false,
         {"3"}, {17}, 0},
        {"cellular cell and chassis", mp(kCell), loc(8, 5, {{"slot", 2}, {"cell", 1}, {"ioc", 0}}), false,
         {"2", "1", "0"}, {3, 10, 6}, 0},
        {"bay and cabinet", mp(kRack), loc(0, 0, {{"slot", 9}, {"bay", 4}, {"cab", 2}}), false, {"9", "4", "2"},
         {12, 2, 7}, 0},
        {"platform slot without a code", mp(kRack), loc(6, 1, {{"slot", 5}}), false, {"5"}, {}, 1},
        {"no management processor", json(), loc(6, 4, {{"slot", 3}}), false, {}, {}, 2},
    };
    for (const VectorCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempRoot root;
        Sim::Mp::instance().load(c.mp);
        std::vector<std::string> texts;
        std::vector<uint16_t> codes;
        KAVTest::StdoutCapture quiet;
        // The function adds to the vectors it is given and does not clear them, so they have to
        // start empty for the exact comparison.
        int rc = KAVPhysloc::createLocationInfoVectors(c.loc, &texts, &codes, c.skip);
        quiet.text();
        EXPECT_EQ(c.rc, rc);
        EXPECT_EQ(c.texts, texts);
        EXPECT_EQ(c.codes, codes);
        // The text form reads back into the same vectors, appended.
        char text[BMC_PHYSLOC_STRLEN];
        BMC_physloc_to_str(&c.loc, text);
        KAVTest::StdoutCapture quiet2;
        rc = KAVPhysloc::createLocationInfoVectors(std::string(text), &texts, &codes);
        quiet2.text();
        EXPECT_EQ(c.rc, rc);
        // The first call's entries are still there, so the second doubles the count: two texts
        // become four, and the empty row stays at zero.
        EXPECT_EQ(c.texts.size() * 2, texts.size());
        EXPECT_EQ(0, Sim::Mp::instance().openHandles());
    }
}

TEST(PhyslocTest, UniqueIds)
{
    TempRoot root;
    Sim::Mp::instance().load(mp(kRack));
    // The id takes the location values in reverse, outer part first. Slot 3 in cabinet 1 yields
    // the vector "03", "1" and so "1-03", and the card cage fan adds "-IOC". The number 7 is left
    // out because the location already supplied values.
    EXPECT_EQ("QNZ:KAVFan:1-03-IOC", KAVPhysloc::physlocToUniqueID("KAVFan", loc(6, 4, {{"slot", 3}, {"cab", 1}}), 7));
    // A null location supplies no values, so the number passed in is what tells the parts apart.
    EXPECT_EQ("QNZ:KAVFan:7", KAVPhysloc::physlocToUniqueID("KAVFan", BMC_physloc_NULL, 7));
    // A cell board without any field set has its marker but no values, and the number follows the
    // marker directly.
    EXPECT_EQ("QNZ:KAVMemory:-CELL7", KAVPhysloc::physlocToUniqueID("KAVMemory", loc(9, 4), 7));
    EXPECT_EQ("QNZ:KAVPowerSupply:0-2", KAVPhysloc::physlocToUniqueID("KAVPowerSupply",
                                                                     loc(4, 0, {{"slot", 2}, {"cab", 0}}), 1));
    Sim::Mp::instance().load(json());
    std::string id;
    {
        KAVTest::StdoutCapture quiet;
        id = KAVPhysloc::physlocToUniqueID("KAVFan", loc(6, 4, {{"slot", 3}, {"cab", 1}}), 7);
        quiet.text();
    }
    // Without a management processor the vectors stay empty; the card cage
    // fan still marks its identifier.
    EXPECT_EQ("QNZ:KAVFan:-IOC7", id);
}

TEST(PhyslocTest, ManagementProcessorSideIsCounted)
{
    TempRoot root;
    Sim::Mp::instance().load(mp(kRack));
    // Two opens share one handle and must be matched by two closes. The first close leaves the
    // side open and the second gives the handle back.
    EXPECT_EQ(0, KAVPhysloc::init(2));
    EXPECT_EQ(0, KAVPhysloc::init(2));
    EXPECT_TRUE(KAVPhysloc::isBMCInit());
    EXPECT_EQ(1, Sim::Mp::instance().openHandles());
    // Texts in between borrow the open handle.
    EXPECT_EQ("Slot=3", KAVPhysloc::physlocToHWLocation(loc(8, 5, {{"slot", 3}})));
    EXPECT_EQ(0, KAVPhysloc::close(2));
    // Still open, which also shows that the text call in between released no more than it had
    // taken.
    EXPECT_TRUE(KAVPhysloc::isBMCInit());
    EXPECT_EQ(0, KAVPhysloc::close(2));
    EXPECT_FALSE(KAVPhysloc::isBMCInit());
    EXPECT_EQ(0, Sim::Mp::instance().openHandles());
    // A release without an open does nothing.
    EXPECT_EQ(0, KAVPhysloc::close(2));
    // If the unmatched release had pushed the count below zero, this init would not leave the side
    // open.
    EXPECT_EQ(0, KAVPhysloc::init(2));
    EXPECT_TRUE(KAVPhysloc::isBMCInit());
    EXPECT_EQ(0, KAVPhysloc::close(2));
    EXPECT_EQ(0, Sim::Mp::instance().openHandles());
    // Without a management processor the side stays closed.
    Sim::Mp::instance().load(json());
    KAVTest::StdoutCapture quiet;
    int rc = KAVPhysloc::init(2);
    quiet.text();
    // A failed init must not be counted, and a close after it is still harmless and returns 0.
    EXPECT_EQ(1, rc);
    EXPECT_FALSE(KAVPhysloc::isBMCInit());
    EXPECT_EQ(0, KAVPhysloc::close(2));
}

TEST(PhyslocTest, ConcurrentCallers)
{
    TempRoot root;
    Sim::Mp::instance().load(mp(kRack));
    std::vector<std::thread> threads;
    std::atomic<int> wrong{0};
    // Threads 0 and 2 keep opening and closing the side while all four ask for texts, 200 in
    // total. A close that pulled the handle away from another thread's lookup would show up as a
    // different text.
    for (int t = 0; t < 4; ++t) {
        // The loop variable is captured by value, since it changes while the threads run. The
        // counter is captured by reference and outlives them because they are joined below.
        threads.emplace_back([&wrong, t] {
            for (int i = 0; i < 50; ++i) {
                if (t % 2 == 0) {
                    KAVPhysloc::init(2);
                    KAVPhysloc::close(2);
                }
                if (KAVPhysloc::physlocToHWLocation(loc(4, 0, {{"slot", 2}})) != "PowerSupplySlot=2")
                    ++wrong;
            }
        });
    }
    // The join comes before the checks: the counter and the handle count are final only when every
    // thread has ended.
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(0, wrong.load());
    EXPECT_EQ(0, Sim::Mp::instance().openHandles());
}

} // namespace

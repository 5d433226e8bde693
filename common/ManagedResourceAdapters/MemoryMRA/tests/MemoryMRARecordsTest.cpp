// The memory records: null-aware properties, numbers held in locations,
// module slots, copies, the SPD extraction and the redundancy set.

#include <cstring>

#include <gtest/gtest.h>

#include "MemoryMRA.h"
#include "TestSupport.h"

namespace {

// Builds a memory location in which 0xFF marks a part as not set, so a test names just the parts
// it needs. The detail is the carrier slot; a test that wants a DIMM slot has to change it
// afterwards.
physloc_t loc(uint8_t ext, uint8_t cell, uint8_t slot = 0xFF, uint8_t subslot = 0xFF)
{
    physloc_t p = BMC_physloc_NULL;
    p.source = PHYSLOC_SRC_MEMORY;
    p.detail = PHYSLOC_DTL_MEM_CARRIER_SLOT;
    p.ext = ext;
    p.cell = cell;
    p.slot = slot;
    p.subslot = subslot;
    return p;
}

// Zeroes the whole entry first, so SPD bytes that a test does not set are read as 0 and not as
// stack garbage.
FRU_entry_t fru(int type)
{
    FRU_entry_t f;
    memset(&f, 0, sizeof f);
    f.type = type;
    return f;
}

} // namespace

TEST(MemoryRecords, NumbersLiveInTheLocation)
{
    // A board's number comes from ext, with cell as the tens digit when it is set: cell 2 and ext
    // 3 give 2 * 10 + 3 = 23. Without ext there is no number, and n keeps its 0.
    struct {
        uint8_t ext, cell;
        MRAStatusEnum rc;
        unsigned short number;
    } boards[] = {{3, 0xFF, MRA_STATUS_SUCCESS, 3}, {3, 2, MRA_STATUS_SUCCESS, 23}, {0xFF, 2, MRA_STATUS_DATA_NOT_AVAILABLE, 0}};
    for (const auto& c : boards) {
        MemoryMRAMemBoardSlotObject b;
        b.setSlotPhysLoc(loc(c.ext, c.cell));
        unsigned short n = 0;
        EXPECT_EQ(c.rc, b.getNumber(n));
        EXPECT_EQ(c.number, n);
    }

    MemoryMRAMemModuleSlotObject m;
    unsigned short socket = 0;
    EXPECT_EQ(MRA_STATUS_DATA_NOT_AVAILABLE, m.getSocketNumber(socket));
    m.setSlotPhysLoc(loc(1, 0xFF, 5));
    ASSERT_EQ(MRA_STATUS_SUCCESS, m.getSocketNumber(socket));
    EXPECT_EQ(5, socket);
    // With a subslot the socket number packs both parts, slot in the high nibble: 5 * 16 + 2 = 82.
    m.setSlotPhysLoc(loc(1, 0xFF, 5, 2));
    m.getSocketNumber(socket);
    EXPECT_EQ(82, socket);

    MemoryMRAMemBoardSlotObject b;
    // 255 is 0xFF, the mark for a part that is not set, so storing it leaves the board without a
    // location.
    b.setNumber(255);
    physloc_t p;
    EXPECT_EQ(MRA_STATUS_DATA_NOT_AVAILABLE, b.getSlotPhysLoc(p));
    b.setNumber(4);
    ASSERT_EQ(MRA_STATUS_SUCCESS, b.getSlotPhysLoc(p));
    EXPECT_EQ(4, p.ext);
    EXPECT_EQ(PHYSLOC_SRC_MEMORY, p.source);
    EXPECT_EQ(PHYSLOC_DTL_MEM_CARRIER_SLOT, p.detail);
    // The same stored location serves both getters: getSlotPhysLoc reports the carrier slot,
    // getPhysLoc the carrier sitting in it.
    ASSERT_EQ(MRA_STATUS_SUCCESS, b.getPhysLoc(p));
    EXPECT_EQ(PHYSLOC_DTL_MEM_CARRIER, p.detail);
}

TEST(MemoryRecords, EmptySlotHasOnlyItsSlotProperties)
{
    MemoryMRAMemBoardSlotObject b;
    physloc_t slot = loc(1, 0xFF, 3);
    // loc() gives a carrier slot, but modules are added with a DIMM slot location.
    slot.detail = PHYSLOC_DTL_MEM_DIMM_SLOT;
    MemoryMRAMemModuleSlotObject* m =
        b._addMemoryModule(slot, "DIMM 3", 0, 24, 8, 64, 72, "Maker", "P1", "S1", 5, {2}, {"x"});
    // Starts as true so that the check fails if isPopulated leaves its argument alone.
    bool populated = true;
    m->isPopulated(populated);
    EXPECT_FALSE(populated);
    unsigned short v = 0;
    EXPECT_EQ(MRA_STATUS_DATA_NOT_AVAILABLE, m->getHealthState(v));
    EXPECT_EQ(MRA_STATUS_DATA_NOT_AVAILABLE, m->getMemoryType(v));
    EXPECT_EQ(MRA_STATUS_DATA_NOT_AVAILABLE, m->getFormFactor(v));
    StatusList st;
    EXPECT_EQ(MRA_STATUS_DATA_NOT_AVAILABLE, m->getOperationalStatus(st));
    std::string label;
    ASSERT_EQ(MRA_STATUS_SUCCESS, m->getBankLabel(label));
    EXPECT_EQ("DIMM 3", label);
    // The slot's own status is kept apart from the module's, so it can be read although
    // getOperationalStatus had nothing to give.
    ASSERT_EQ(MRA_STATUS_SUCCESS, m->getSlotOperationalStatus(st));

    KAVTest::StdoutCapture out;
    m->logData();
    std::vector<std::string> lines = KAVTest::splitLines(out.text());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ("\t No DIMM installed", lines.back());

    MemoryMRAMemModuleSlotObject* found = nullptr;
    // The location searched for still has loc()'s carrier slot detail, while the module was added
    // with the DIMM slot detail. The lookup has to succeed despite that difference.
    ASSERT_TRUE(b._getDIMMSocketPtr(loc(1, 0xFF, 3), found));
    // The lookup hands out the board's own element, not a copy, so changes made through the
    // pointer reach the board.
    EXPECT_EQ(&b.memModuleSlots[0], found);
    int sockets = 0;
    b.getNumberOfSockets(sockets);
    EXPECT_EQ(1, sockets);
}

TEST(MemoryRecords, AssignmentKeepsWhatTheSourceLacks)
{
    MemoryMRAMemModuleSlotObject target;
    target.setPartNumber("OLD");
    target.setSpd({1, 2, 3});
    MemoryMRAMemModuleSlotObject source;
    source.setSerialNumber("NEW");
    // Assignment merges single values: the source has no part number, so "OLD" survives, while its
    // serial number is taken over.
    target = source;
    std::string s;
    ASSERT_EQ(MRA_STATUS_SUCCESS, target.getPartNumber(s));
    EXPECT_EQ("OLD", s);
    ASSERT_EQ(MRA_STATUS_SUCCESS, target.getSerialNumber(s));
    EXPECT_EQ("NEW", s);
    std::vector<unsigned char> spd;
    EXPECT_EQ(MRA_STATUS_DATA_NOT_AVAILABLE, target.getSpd(spd)); // lists are replaced

    // The redundancy-set record keeps a list the source has empty.
    MemoryMRARedundancySetObject r1, r2;
    r1.setTypeOfSet({3});
    r1 = r2;
    std::vector<uint16_t> tos;
    ASSERT_EQ(MRA_STATUS_SUCCESS, r1.getTypeOfSet(tos));
    EXPECT_EQ(std::vector<uint16_t>{3}, tos);
}

TEST(MemoryRecords, TechnologyFromTypeDetails)
{
    // Bit 0x2000 gives 9 or 7 depending on the second argument, and 0x4000 gives 8. Bit 0x0080
    // alone gives 0, even with the second argument at 1.
    EXPECT_EQ(9, MemoryMRAMemModuleSlotObject::findTechnology(0x2080, 1));
    EXPECT_EQ(7, MemoryMRAMemModuleSlotObject::findTechnology(0x2080, 0));
    EXPECT_EQ(8, MemoryMRAMemModuleSlotObject::findTechnology(0x4080, 0));
    EXPECT_EQ(9, MemoryMRAMemModuleSlotObject::findTechnology(0x8000, 0));
    EXPECT_EQ(0, MemoryMRAMemModuleSlotObject::findTechnology(0x0080, 1));
}

TEST(MemoryRecords, Ddr2Extraction)
{
    // The high nibble of byte 9 holds whole nanoseconds and the low nibble a fraction, where D is
    // .75 and A is .25. 0x3D is 3.75 ns: rounded up to 4 ns, and 1000 / 3.75 cut down to 266 MHz.
    // 0x3A is 3.25 ns, giving 4 ns and 307 MHz.
    struct {
        uint8_t byte9;
        unsigned ns, mhz;
    } cases[] = {{0x3D, 4, 266}, {0x50, 5, 200}, {0x3A, 4, 307}, {0x00, 77, 77}};
    for (const auto& c : cases) {
        FRU_entry_t f = fru(FRU_TYPE_JEDEC_DDR2);
        f.ddr2.SPD[2] = 8;
        f.ddr2.SPD[6] = 72;
        f.ddr2.SPD[9] = c.byte9;
        // The part number field is 18 bytes long, so the last two characters land behind it and
        // must not show up in the result.
        memcpy(&f.ddr2.SPD[73], "PART-DDR2-0123456789", 20);
        uint32_t serial = 0x1A2B3C;
        // The serial number is printed as lower-case hexadecimal, padded with zeros to ten digits.
        memcpy(&f.ddr2.SPD[95], &serial, 4);
        f.nBytes = 1u << 30;
        unsigned char type = 0;
        std::string part, ser;
        // 77 cannot result from the other rows, so finding it again after byte 9 = 0 shows that
        // neither speed was written.
        unsigned ns = 77, mhz = 77;
        unsigned long long mb = 0;
        unsigned short width = 0;
        _ExtractDDR2JEDEC(f, type, part, ser, ns, mhz, mb, width);
        EXPECT_EQ(21, type);
        EXPECT_EQ("PART-DDR2-01234567", part); // at most 18 characters
        EXPECT_EQ("00001a2b3c", ser);
        EXPECT_EQ(1024u, mb);
        EXPECT_EQ(72, width);
        // A zero cycle time leaves the speeds as they were.
        EXPECT_EQ(c.ns, ns) << int(c.byte9);
        EXPECT_EQ(c.mhz, mhz) << int(c.byte9);
    }
    FRU_entry_t f = fru(FRU_TYPE_JEDEC_DDR2);
    f.ddr2.SPD[2] = 200; // beyond the table
    // The type is reset to 0 for an unknown SPD type byte, while the texts keep what the caller
    // had.
    unsigned char type = 9;
    std::string part = "keep", ser = "keep";
    unsigned ns = 0, mhz = 0;
    unsigned long long mb = 0;
    unsigned short width = 0;
    _ExtractDDR2JEDEC(f, type, part, ser, ns, mhz, mb, width);
    EXPECT_EQ(0, type);
    EXPECT_EQ("keep", part);
    EXPECT_EQ("keep", ser);
}

TEST(MemoryRecords, Ddr3ExtractionKeepsCallerTextsWhenEmpty)
{
    FRU_entry_t f = fru(FRU_TYPE_JEDEC_DDR3);
    f.nBytes = 8u << 20;
    unsigned char type = 0;
    std::string part = "P", ser = "S";
    unsigned ns = 5, mhz = 5;
    unsigned long long mb = 0;
    unsigned short width = 5;
    // The SPD is all zero here, yet the type is still 24. The speeds and the width are overwritten
    // with 0, unlike the DDR2 speeds, which stay as they were.
    _ExtractDDR3JEDEC(f, type, part, ser, ns, mhz, mb, width);
    EXPECT_EQ(24, type);
    EXPECT_EQ("P", part);
    EXPECT_EQ("S", ser);
    EXPECT_EQ(8u, mb);
    EXPECT_EQ(0u, ns + mhz + width);
}

TEST(MemoryRecords, ModeTextOfTypeOfSet)
{
    EXPECT_EQ("Advanced ECC", GetRMPModeStringFromTOS(1));
    EXPECT_EQ("Mirrored", GetRMPModeStringFromTOS(3));
    EXPECT_EQ("Unknown", GetRMPModeStringFromTOS(7));
}

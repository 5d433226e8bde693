// Field decoding of the record classes, from records the builder writes.
#include <gtest/gtest.h>

#include "SmBiosFixture.h"

using namespace SmBiosTestSupport;
using Sim::json;

// A record of 24 bytes must give false for Mk10orNewer and one of 25 bytes true. At 20 bytes the
// record ends just before the major release, which is byte 20, so 255 is the initial value and the
// 2 from the description is never read.
TEST(StandardRecords, BiosGenerationAndReleases)
{
    struct Case {
        int length;
        bool mk10;
        uint16_t major;
    } cases[] = {{24, false, 2}, {25, true, 2}, {26, true, 2}, {20, false, 255}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        auto s = one({{"type", "bios"}, {"length", c.length}, {"vendor", " QN  "}, {"romSize", 0x0F}, {"biosMajor", 2}});
        DmiBios* b = s->smbios.getDmiBios();
        ASSERT_NE(nullptr, b);
        EXPECT_EQ(c.mk10, b->Mk10orNewer);
        EXPECT_EQ(c.major, b->systemBIOSMajorRelease);
        EXPECT_EQ("QN", b->vendor);
        // The code counts steps of 64 KiB, starting from one step for 0: 0x0F is 15, and (15 + 1)
        // * 64 gives 1024.
        EXPECT_EQ(1024, b->romSize);
    }
}

// The first UUID has its first three groups stored low byte first, so 33 22 11 00 reads as
// 00112233. The second is already in reading order and must stay so; reversing it would give
// 33221100-5544-D011. The last eight bytes keep their order in both.
TEST(StandardRecords, UuidTextAndItsReversalRule)
{
    struct Case {
        const char* bytes;
        const char* text;
    } cases[] = {
        {"33 22 11 00 55 44 77 66 88 99 AA BB CC DD EE FF", "00112233-4455-6677-8899-AABBCCDDEEFF"},
        {"00 11 22 33 44 55 11 D0 88 99 AA BB CC DD EE FF", "00112233-4455-11D0-8899-AABBCCDDEEFF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto s = one({{"type", "system"}, {"bytes", {{"8", c.bytes}}}});
        EXPECT_EQ(c.text, s->smbios.getDmiSystem()->systemUUID);
        // The same 16 bytes sit at offset 4 in this record instead of 8, and the same rule must
        // apply to them.
        auto v = one({{"type", "virtualId"}, {"bytes", {{"4", c.bytes}}}});
        EXPECT_EQ(c.text, v->smbios.getQNVirtualID()->systemUUID);
    }
}

TEST(StandardRecords, SystemShortRecordsAndStrings)
{
    auto s = one({{"type", "system"}, {"length", 26}, {"manufacturer", "QN\tLabs\xE9"}, {"sku", "X"}, {"family", "F"}});
    DmiSystem* sys = s->smbios.getDmiSystem();
    // The tab and the byte 0xE9 are not printable ASCII, and each is replaced by one dot, so the
    // text keeps its length.
    EXPECT_EQ("QN.Labs.", sys->manufacturer);
    EXPECT_EQ("Undefined", sys->skuNumber);
    // The family's string number would be byte 26, just past a record of 26 bytes, so the field
    // keeps its initial empty text. "Undefined" is a different result: the table below gets it for
    // string numbers that name no string.
    EXPECT_EQ("", sys->family);
    // A string number beyond the set, and number 0.
    auto t = one({{"type", "system"}, {"manufacturer", {{"number", 9}}}, {"productName", {{"number", 0}}},
                  {"version", "v1"}});
    EXPECT_EQ("Undefined", t->smbios.getDmiSystem()->manufacturer);
    EXPECT_EQ("Undefined", t->smbios.getDmiSystem()->productName);
    EXPECT_EQ("v1", t->smbios.getDmiSystem()->version);
}

// Both tables hold three strings, and the id is taken from the third with its "Product ID: "
// prefix removed. The same prefix on the first string is ignored, which leaves the id empty.
TEST(StandardRecords, OemStringsProductIdOnlyFromTheCountedString)
{
    auto s = one({{"type", "oemStrings"}, {"strings", {"a", "b", "Product ID: QN-R3M10-0001"}}});
    EXPECT_EQ("QN-R3M10-0001", s->smbios.getDmiOemStrings()->productID);
    auto t = one({{"type", "oemStrings"}, {"strings", {"Product ID: 1", "b", "c"}}});
    EXPECT_EQ("", t->smbios.getDmiOemStrings()->productID);
}

TEST(StandardRecords, ShortRecordsKeepInitialValues)
{
    // 13 bytes end just before the segment group, bus and device numbers. The bus 5 in the
    // description is therefore out of reach, and all three keep 255, while the slot id before them
    // is read.
    auto slot = one({{"type", "slot"}, {"length", 13}, {"designation", " Slot 1 "}, {"bus", 5}, {"slotId", 3}});
    std::vector<DmiSystemSlot*> slots;
    slot->smbios.getSystemSlots(slots);
    ASSERT_EQ(1u, slots.size());
    EXPECT_EQ(" Slot 1 ", slots[0]->slotDesignation); // not trimmed
    EXPECT_EQ(3, slots[0]->slotID);
    EXPECT_EQ(255, slots[0]->segmentGroupNum);
    EXPECT_EQ(255, slots[0]->busNum);
    EXPECT_EQ(255, slots[0]->devFuncNum);

    json psu = {{"type", "powerSupply"},   {"location", "L"},   {"deviceName", "N"}, {"manufacturer", "M"},
                {"serialNumber", "S"},     {"assetTag", "A"},   {"partNumber", "P"}, {"revision", "R"},
                {"inputCurrentHandle", 7}, {"maxPower", 800}};
    std::vector<DmiSystemPowerSupply*> p;
    // 22 bytes are the least that hold the whole input current handle, in bytes 20 and 21.
    psu["length"] = 22;
    auto full = one(psu);
    full->smbios.getSystemPowerSupplies(p);
    EXPECT_EQ("R", p[0]->revisionLevel);
    EXPECT_EQ(7, p[0]->inputCurrentHandle);
    // 21 bytes: the last handle's second byte is missing, so it stays 0.
    psu["length"] = 21;
    // The readers get separate names so that the earlier ones live on, while the vector is reused.
    // p[0] has to be the new reader's record, so these checks rely on the getter not appending
    // behind the old pointers.
    auto cut = one(psu);
    cut->smbios.getSystemPowerSupplies(p);
    EXPECT_EQ("R", p[0]->revisionLevel);
    EXPECT_EQ(0, p[0]->inputCurrentHandle);
    // The location and the maximum power lie well inside 19 bytes, yet both keep their initial
    // values: a record this short is not decoded in part but passed over as a whole.
    psu["length"] = 19;
    auto tiny = one(psu);
    tiny->smbios.getSystemPowerSupplies(p);
    EXPECT_EQ("", p[0]->location);
    EXPECT_EQ(0, p[0]->maxPowerCapacity);

    // A board type without a text of its own gives "Undefined".
    auto board = one({{"type", "baseBoard"}, {"boardType", 0x20}});
    EXPECT_EQ("Undefined", board->smbios.getDmiBaseBoard()->strBoardType);

    // A chassis of 13 bytes: the guard admits it, but nothing from byte 13
    // on lies inside it.
    auto ch = one({{"type", "chassis"}, {"length", 13}, {"chassisType", 0x97}, {"oemInformation", 0x12345678},
                   {"securityStatus", 3}, {"sku", "SKU"}});
    DmiChassis* c = ch->smbios.getDmiChassis();
    // Bit 7 is not part of the type: 0x97 without it is 0x17, the rack mount chassis.
    EXPECT_EQ(0x17, c->chassisType);
    EXPECT_EQ("Rack Mount Chassis", c->strType);
    EXPECT_EQ("Non", c->strSecurityStatus);
    // In the table the strings follow directly after the last byte of a record. Reading on past
    // byte 12 would turn their characters into a number, so 0 shows that the read stopped at the
    // record's end.
    EXPECT_EQ(0u, c->OEMInformation);
    EXPECT_EQ("", c->SKUNumber);
    // 99 is below 0x80, so no bit is removed, and it names no known chassis. With the length left
    // to the builder the SKU is read.
    auto ch2 = one({{"type", "chassis"}, {"chassisType", 99}, {"sku", "SKU"}});
    EXPECT_EQ("Undefined", ch2->smbios.getDmiChassis()->strType);
    EXPECT_EQ("SKU", ch2->smbios.getDmiChassis()->SKUNumber);
}

// Family 0xFE refers to the two-byte family2 field in bytes 40 and 41. With 42 bytes 0x0118 gives
// "ARM"; with 41 the second byte is missing, and the text stays "family2Indicator", as it does for
// a family2 value without a name. Code 255 must give an empty text, unlike the unnamed code 22,
// which gives "Undefined".
TEST(ProcessorRecords, FamiliesAndGuards)
{
    struct Case {
        int family;
        int length;
        int family2;
        const char* text;
    } cases[] = {
        {0xFE, 42, 0x0118, "ARM"},         {0xFE, 42, 0x0200, "family2Indicator"}, {0xFE, 41, 0x0118, "family2Indicator"},
        {179, 42, 0, "Intel(R) Xeon(R)"},  {48, 42, 0, "Alpha Family"},            {150, 42, 0, "PA-RISC 7100"},
        {203, 42, 0, "ESA/390 G6"},        {22, 42, 0, "Undefined"},               {0, 42, 0, "Undefined"},
        {255, 42, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto s = one({{"type", "processor"}, {"family", c.family}, {"length", c.length}, {"family2", c.family2}});
        std::vector<DmiProcessor*> p;
        s->smbios.getProcessors(p);
        ASSERT_EQ(1u, p.size());
        EXPECT_EQ(c.text, p[0]->strProcessorFamily);
    }
    // 32 bytes end right after the L3 cache handle in bytes 30 and 31. The serial number and the
    // core count lie beyond and keep their initial values, an empty text and -1.
    auto s = one({{"type", "processor"},
                  {"length", 32},
                  {"socket", "1/2/3"},
                  {"status", 0x41},
                  {"upgrade", 43},
                  {"serialNumber", "S"},
                  {"coreCount", 8},
                  {"l3Handle", 0x702}});
    std::vector<DmiProcessor*> p;
    s->smbios.getProcessors(p);
    // 0x41 is decoded in two parts: bit 6 says that the socket is populated, and the low three
    // bits, 1, give "Enabled".
    EXPECT_TRUE(p[0]->isSocketPopulated);
    EXPECT_EQ("Enabled", p[0]->strCpuStatus);
    EXPECT_EQ("Socket LGA2011-3", p[0]->strProcessorUpgrade);
    EXPECT_EQ(0x702, p[0]->L3CacheHandle);
    EXPECT_EQ("", p[0]->serialNumber);
    EXPECT_EQ(-1, p[0]->coreCount);
    // Status codes 5-7 and upgrades beyond the table leave the texts.
    auto t = one({{"type", "processor"}, {"status", 0x06}, {"upgrade", 45}});
    t->smbios.getProcessors(p);
    EXPECT_EQ("", p[0]->strCpuStatus);
    EXPECT_EQ("", p[0]->strProcessorUpgrade);
    // A record too short for the status byte decodes what it holds.
    auto u = one({{"type", "processor"}, {"length", 20}, {"socket", "Proc 1"}, {"status", 0x41}});
    u->smbios.getProcessors(p);
    EXPECT_EQ("Proc 1", p[0]->socketDesignation);
    // The status would be byte 24 of a record of 20, so the populated flag in 0x41 is never seen
    // and the socket counts as empty.
    EXPECT_FALSE(p[0]->isSocketPopulated);
    // The lookup is also called directly, for a code without a name and for one near the top of
    // the one-byte range.
    EXPECT_STREQ("Undefined", processorFamilyName(45));
    EXPECT_STREQ("i960", processorFamilyName(251));
}

// The sizes carry their unit in bit 15: 0x8010 is 16 steps of 64K, while 512 has the bit clear and
// counts in 1K. The configuration 0x0181 splits into level 1 in the low three bits, the enabled
// flag in bit 7 and write back, code 1, in bits 8 and 9.
TEST(ProcessorRecords, CacheSizesAndTexts)
{
    auto s = one({{"type", "cache"},
                  {"configuration", 0x0181},
                  {"maxSize", 0x8010},
                  {"installedSize", 512},
                  {"errorCorrection", 5},
                  {"systemType", 5},
                  {"associativity", 8},
                  {"supportedSram", 0x0022}});
    std::vector<DmiCache*> c;
    s->smbios.getCaches(c);
    ASSERT_EQ(1u, c.size());
    EXPECT_EQ(16, c[0]->maxCacheSize);
    EXPECT_EQ(CacheGranularity64K, c[0]->maxCacheGranularity);
    EXPECT_EQ(512, c[0]->installedSize);
    EXPECT_EQ(CacheGranularity1K, c[0]->installedSizeGranularity);
    EXPECT_EQ(1, c[0]->cacheLevel);
    EXPECT_TRUE(c[0]->cacheEnabledAtBoot);
    EXPECT_EQ("Write Back", c[0]->strCacheOperationalMode);
    EXPECT_EQ("Single Bit ECC", c[0]->strErrorCorrectionType);
    EXPECT_EQ("16-Way Associative", c[0]->strAssociativity);
    // 0x0022 has bits 1 and 5 set. The names are joined from the low bit up, each followed by a
    // space, so the text ends in one.
    EXPECT_EQ("Unknown Synchronous ", c[0]->getSRAMTypes(c[0]->supportedSRAMType));
    // 16 bytes end before both fields. Their texts start out differently, so one stays "Undefined"
    // and the other empty.
    auto t = one({{"type", "cache"}, {"length", 16}, {"associativity", 8}, {"errorCorrection", 9}});
    t->smbios.getCaches(c);
    EXPECT_EQ("Undefined", c[0]->strAssociativity);
    EXPECT_EQ("", c[0]->strErrorCorrectionType);
}

// One description is cut at three lengths, each ending where a group of fields ends. A value from
// beyond the cut must read as 0, although the description states it.
TEST(MemoryRecords, GuardsOfTheLongerLayouts)
{
    json dev = {{"type", "memoryDevice"}, {"manufacturer", "M"}, {"partNumber", "P"},       {"attributes", 2},
                {"extSize", 32768},       {"configuredSpeed", 2666}, {"minVoltage", 1200}, {"formFactor", 9},
                {"memoryType", 26}};
    std::vector<DmiMemoryDevice*> d;
    // The part number's string number is byte 26, the last one here; the attributes that hold the
    // rank come next and are left out.
    dev["length"] = 27;
    auto a = one(dev);
    a->smbios.getMemoryDevices(d);
    EXPECT_EQ("M", d[0]->manufacturer);
    EXPECT_EQ("P", d[0]->partNumber);
    EXPECT_EQ(0, d[0]->rank);
    EXPECT_EQ("DIMM", d[0]->strFormFactor);
    EXPECT_EQ("DDR4", d[0]->strMemoryType);
    // 34 bytes end with the configured speed in bytes 32 and 33, just before the minimum voltage.
    dev["length"] = 34;
    auto b = one(dev);
    b->smbios.getMemoryDevices(d);
    EXPECT_EQ(2, d[0]->rank);
    EXPECT_EQ(32768u, d[0]->extSize);
    EXPECT_EQ(2666, d[0]->cfgdMemClockSpeed);
    EXPECT_EQ(0, d[0]->minimumVoltage);
    dev["length"] = 40;
    auto c = one(dev);
    c->smbios.getMemoryDevices(d);
    EXPECT_EQ(1200, d[0]->minimumVoltage);
    // This field is inside the 40 bytes, but the description gives no maximum voltage, so 0 is the
    // value read.
    EXPECT_EQ(0, d[0]->maximumVoltage);

    std::vector<DmiPhysMemoryArray*> arr;
    // The extended capacity fills bytes 15 to 22, so a record of 15 bytes has none of it. Location
    // 20 has no text, but the number itself is kept.
    auto a15 = one({{"type", "memoryArray"}, {"length", 15}, {"extMaxCapacity", 5}, {"location", 20}});
    a15->smbios.getPhysMemoryArrays(arr);
    EXPECT_EQ(0u, arr[0]->extMaxCapacity);
    EXPECT_EQ(20, arr[0]->location);
    EXPECT_EQ("Undefined", arr[0]->strLocation);
    auto a23 = one({{"type", "memoryArray"}, {"extMaxCapacity", 5}});
    a23->smbios.getPhysMemoryArrays(arr);
    EXPECT_EQ(5u, arr[0]->extMaxCapacity);

    std::vector<DmiMemoryArrayMappedAddress*> ama;
    auto m31 = one({{"type", "arrayMappedAddress"}, {"extStart", 1}, {"extEnd", 2}});
    m31->smbios.getMemoryArrayMappedAddresses(ama);
    EXPECT_EQ(2u, ama[0]->extEndingAddress);
    // The extended start, bytes 15 to 22, fits in 30 bytes, and only the last byte of the end is
    // missing. Both must stay 0, so that a start never appears without its end.
    auto m30 = one({{"type", "arrayMappedAddress"}, {"length", 30}, {"extStart", 1}, {"extEnd", 2}});
    m30->smbios.getMemoryArrayMappedAddresses(ama);
    EXPECT_EQ(0u, ama[0]->extStartingAddress);
    EXPECT_EQ(0u, ama[0]->extEndingAddress);

    // The standard 35-byte device mapping carries the extended addresses.
    std::vector<DmiMemoryDeviceMappedAddress*> dma;
    auto d35 = one({{"type", "deviceMappedAddress"}, {"extStart", 1}, {"extEnd", 2}});
    d35->smbios.getMemoryDeviceMappedAddresses(dma);
    EXPECT_EQ(1u, dma[0]->extendedStartingAddress);
    EXPECT_EQ(2u, dma[0]->extendedEndingAddress);
    // One byte less cuts the extended end address, which fills bytes 27 to 34.
    auto d34 = one({{"type", "deviceMappedAddress"}, {"length", 34}, {"extStart", 1}, {"extEnd", 2}});
    d34->smbios.getMemoryDeviceMappedAddresses(dma);
    EXPECT_EQ(0u, dma[0]->extendedEndingAddress);
}

// These layouts are not all guarded alike. Some records are dropped whole when their length does
// not fit, others keep the fields that lie inside and leave the rest at their initial values, so
// each type is tried with its own lengths.
TEST(OemRecords, Layouts)
{
    // A stated length of 6 leaves the id empty. With the length the builder chooses, the id is
    // read and trimmed.
    auto sid = one({{"type", "serverSystemId"}, {"length", 6}, {"id", "X"}});
    EXPECT_EQ("", sid->smbios.getQNZServerSystemId()->serverSystemIdStr);
    auto sid5 = one({{"type", "serverSystemId"}, {"id", " X "}});
    EXPECT_EQ("X", sid5->smbios.getQNZServerSystemId()->serverSystemIdStr);

    auto mac = one({{"type", "macInfo"}, {"macs", {"00:11:22:33:44:55", "66:77:88:99:AA:BB"}}});
    DmiQNZMacInfo* m = mac->smbios.getQNMacInfo();
    ASSERT_EQ(2u, m->mac.size());
    EXPECT_EQ(0x55, m->mac[0].macAddr[5]);
    EXPECT_EQ(0x66, m->mac[1].macAddr[0]);
    // With 11 bytes no address is listed at all, not even a partial one.
    auto mac11 = one({{"type", "macInfo"}, {"length", 11}, {"macs", {"00:11:22:33:44:55"}}});
    EXPECT_EQ(0u, mac11->smbios.getQNMacInfo()->mac.size());

    std::vector<DmiQNZCRU64Info*> cru;
    auto c24 = one({{"type", "cru64"}, {"signature", "$CRU"}, {"physAddr", 0xF1000}});
    c24->smbios.getQNZCRU64Info(cru);
    EXPECT_TRUE(cru[0]->isQNZCRU());
    EXPECT_EQ(0xF1000u, cru[0]->physAddr);
    // One byte short, and the signature is not taken over either, so the record does not count as
    // a CRU.
    auto c23 = one({{"type", "cru64"}, {"length", 23}, {"signature", "$CRU"}});
    c23->smbios.getQNZCRU64Info(cru);
    EXPECT_FALSE(cru[0]->isQNZCRU());

    // Format 1 takes the low bits of a bootleg byte with bit 7 set, so 0x85 gives "BL 0x5", and
    // the version follows without a space. Format 3 joins five parts with dots in hexadecimal
    // without a prefix: 0x153 shows as 153, and of 0x23 only the last digit, 3, remains. A version
    // text is used where the numbers give nothing.
    struct Version {
        json record;
        const char* text;
    } versions[] = {
        {{{"format", 1}, {"bootleg", 0x85}, {"release", 0x12}}, "BL 0x5Version 0x12"},
        {{{"format", 1}, {"bootleg", 0x12}}, "Version 0x12"},
        {{{"format", 1}, {"bootleg", 0}, {"release", 0x90}}, ""},
        {{{"format", 3}, {"part1", 4}, {"part2", 1}, {"part3", 4}, {"part4", 0x153}, {"part5", 0x23}}, "4.1.4.153.3"},
        {{{"firmwareType", 4}, {"versionText", "T"}, {"format", 7}, {"part1", 1}}, "T"},
        {{{"firmwareType", 4}, {"versionText", "T"}, {"format", 1}}, "T"}, // version bytes all 0
        {{{"format", 3}, {"part1", 4}, {"length", 22}}, ""},
    };
    for (auto& v : versions) {
        SCOPED_TRACE(v.text);
        // The type is the same for every row and is added here, which is why the loop takes the
        // rows by non-const reference.
        v.record["type"] = "versionIndicator";
        auto s = one(v.record);
        std::vector<DmiQNZVersionIndicator*> vi;
        s->smbios.getQNZVersionIndicator(vi);
        EXPECT_EQ(v.text, vi[0]->versionString);
    }

    auto pm = one({{"type", "bladePortMap"},
                   {"tableVersion", 2},
                   {"connectors", {"10 83 00 00 00 00 00 00 00 00 00 00 00 00 00 00", "f2 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"}}});
    DmiQNZBladePortMap* bp = pm->smbios.getQNZBladePortMap();
    ASSERT_EQ(2u, bp->GbXConnectorEntry.size());
    // Each byte packs two fields. 0x10 has connection 1 in its high half, and 0x83 has the bay
    // width in bit 7 and the port offset 3 below it. In the second connector 0xf2 gives connection
    // 15, which must not turn negative, and mezzanine port 2.
    EXPECT_EQ(1, bp->GbXConnectorEntry[0].portMap[0].byConnection);
    EXPECT_EQ(3, bp->GbXConnectorEntry[0].portMap[0].byPortOffsetFromSVBBay);
    EXPECT_EQ(1, bp->GbXConnectorEntry[0].portMap[0].byBayWidth);
    EXPECT_EQ(15, bp->GbXConnectorEntry[1].portMap[0].byConnection);
    EXPECT_EQ(2, bp->GbXConnectorEntry[1].portMap[0].byMEZZPortNum);

    auto vid = one({{"type", "virtualId"}, {"serialNumber", "ABC123 rest"}});
    // The serial number ends at the first space; what follows is dropped.
    EXPECT_EQ("ABC123", vid->smbios.getQNVirtualID()->serialNumber);
    // The UUID takes bytes 4 to 19, so a record of 20 bytes ends with it and has no serial number.
    auto vid20 = one({{"type", "virtualId"}, {"length", 20}, {"serialNumber", "ABC123"}});
    EXPECT_EQ("", vid20->smbios.getQNVirtualID()->serialNumber);

    std::vector<DmiQNZDIMMAttributes*> at;
    auto a1 = one({{"type", "dimmAttributes"}, {"attributes", 0x0D}, {"configuredVoltage", 1200}});
    a1->smbios.getQNZDIMMAttributes(at);
    EXPECT_EQ(2, at[0]->veramem);
    EXPECT_EQ(1, at[0]->lrdimm);
    EXPECT_EQ(1200, at[0]->configuredVoltage);
    // 0x0D above sets bits 0, 2 and 3; 0x02 sets only bit 1 and must leave both flags 0. The
    // length of 12 also keeps the voltage from being read.
    auto a2 = one({{"type", "dimmAttributes"}, {"attributes", 0x02}, {"length", 12}, {"configuredVoltage", 1200}});
    a2->smbios.getQNZDIMMAttributes(at);
    EXPECT_EQ(0, at[0]->veramem);
    EXPECT_EQ(0, at[0]->lrdimm);
    EXPECT_EQ(0, at[0]->configuredVoltage);

    std::vector<DmiQNZI2CDeviceInfo*> i2c;
    auto i1 = one({{"type", "i2cDevice"}, {"deviceType", 1}, {"voltpackVersion", 3}, {"info", 9}});
    i1->smbios.getQNZI2CDeviceInfo(i2c);
    EXPECT_EQ(1, i2c[0]->deviceType);
    // The description gives 3 and 9 for these two fields, but for this device they must stay 0.
    EXPECT_EQ(0, i2c[0]->voltpackVersion);
    EXPECT_EQ(0, i2c[0]->info);

    std::vector<DmiQNZPowerSupplyInfo*> ps;
    // An access method without a text gives "Unknown", and the rest of the record is still
    // decoded.
    auto p7 = one({{"type", "powerSupplyInfo"}, {"fruAccess", 7}, {"manufacturer", "QN"}});
    p7->smbios.getQNZPowerSupplyInfo(ps);
    EXPECT_EQ("Unknown", ps[0]->strFrunAccessMethod);
    EXPECT_EQ("QN", ps[0]->manufacturer);

    // Guards that stop short of the bytes they read.
    auto info10 = one({{"type", "systemInfo"}, {"length", 10}, {"bootMode", 1}});
    EXPECT_EQ(0, info10->smbios.getQNZStratumSystemInfo()->bootModeIndicator);
    std::vector<DmiQNZCPUInfo*> ci;
    auto cpu10 = one({{"type", "cpuInfo"}, {"length", 10}, {"maxWattage", 125}, {"socket", 2}});
    cpu10->smbios.getQNCPUInfo(ci);
    // The socket lies within the 10 bytes and is read, while the wattage of 125 is lost and stays
    // 0.
    EXPECT_EQ(2, ci[0]->physSocketDesignator);
    EXPECT_EQ(0, ci[0]->processorMaxWattage);
    std::vector<DmiQNZDIMMLocation*> dl;
    auto dimm7 = one({{"type", "dimmLocation"}, {"length", 7}, {"board", 1}, {"dimm", 4}});
    dimm7->smbios.getQNZDIMMLocations(dl);
    EXPECT_EQ(1, dl[0]->boardNumber);
    EXPECT_EQ(0, dl[0]->dimmNumber);
    // The flag is inside the 7 bytes, the firmware version's string number is not, so the text
    // stays empty although the string was given.
    auto rom7 = one({{"type", "redundantRom"}, {"length", 7}, {"available", 1}, {"firmwareVersion", "v"}});
    EXPECT_TRUE(rom7->smbios.getQNZRedundantROM()->available);
    EXPECT_EQ("", rom7->smbios.getQNZRedundantROM()->firmwareversion);
}

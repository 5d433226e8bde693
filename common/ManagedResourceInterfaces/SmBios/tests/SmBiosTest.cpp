// The reader: entry point, walk, bounds and getters.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include "FuzzSeeds.h"
#include "SmBiosFixture.h"

using namespace SmBiosTestSupport;
using Sim::json;

namespace {

// The walk meets the system record before the chassis record. Tests that put an odd record between
// the two rely on this order: whatever stops the walk there leaves the system record and loses the
// chassis.
json twoRecords()
{
    return json::array({{{"type", "system"}, {"serialNumber", "S1"}}, {{"type", "chassis"}, {"serialNumber", "C1"}}});
}

// One row of the table test: section describes the device's content, status and records are what
// the reader must then give. Only system and chassis records count, so the odd records of type 40
// or 200 are not in the number.
struct BrokenCase {
    const char* what;
    json section;
    SmBios::ScanStatus status;
    size_t records; // records kept afterwards
};

} // namespace

TEST(SmBiosScan, BrokenTablesGiveTheirStatus)
{
    json recs = twoRecords();
    // The odd record stands between two good ones. A structure header takes 4 bytes, so a length
    // of 3 or 2 cannot even cover it and gives no usable step to the next record. The walk has to
    // stop there but keep what it decoded before, which is why these rows expect 1 record and not
    // 0.
    json badLen = json::array({recs[0], {{"type", 40}, {"length", 3}}, recs[1]});
    json len2 = json::array({recs[0], {{"type", 200}, {"length", 2}}, recs[1]});
    // A rejected entry point leaves no records, while trouble inside the table leaves those before
    // it. With tableLength 30, the 27 formatted bytes of the system record and "S1\0" fit, but the
    // chassis starts at table offset 31, so 1 record remains. Truncating to 31 bytes leaves
    // exactly the entry point, which has a status of its own.
    const BrokenCase cases[] = {
        {"sound table", {{"records", recs}}, SmBios::scanPass, 2},
        {"no anchor", {{"records", recs}, {"entryPoint", {{"anchor", "_XM_"}}}}, SmBios::scanAnchorStringNotFound, 0},
        {"bad checksum", {{"records", recs}, {"entryPoint", {{"checksum", "bad"}}}}, SmBios::scanBadCheckSum, 0},
        {"bad intermediate checksum",
         {{"records", recs}, {"entryPoint", {{"intermediateChecksum", "bad"}}}},
         SmBios::scanBadCheckSum,
         0},
        {"no intermediate anchor",
         {{"records", recs}, {"entryPoint", {{"intermediateAnchor", "_XMI_"}}}},
         SmBios::scanBadCheckSum,
         0},
        // The stated length covers more than the 31 bytes; the sum would
        // run past them.
        {"entry point longer than the data", {{"records", recs}, {"entryPoint", {{"length", 200}}}, {"truncate", 31}},
         SmBios::scanBadCheckSum, 0},
        {"entry point cut short", {{"records", recs}, {"truncate", 24}}, SmBios::scanBadCheckSum, 0},
        // A stated length too short to cover the fields read leaves them
        // unchecked.
        {"entry point length 0", {{"records", recs}, {"entryPoint", {{"length", 0}}}}, SmBios::scanBadCheckSum, 0},
        {"entry point length 16", {{"records", recs}, {"entryPoint", {{"length", 16}}}}, SmBios::scanBadCheckSum, 0},
        {"entry point length 30", {{"records", recs}, {"entryPoint", {{"length", 30}}}}, SmBios::scanPass, 2},
        // The table follows the entry point where the search found it.
        {"entry point away from the start", {{"records", recs}, {"entryPoint", {{"offset", 16}}}}, SmBios::scanPass, 2},
        {"no table after the entry point", {{"records", recs}, {"truncate", 31}}, SmBios::scanFailGetTable, 0},
        {"no structures", {{"records", recs}, {"entryPoint", {{"structures", 0}}}}, SmBios::scanPass, 0},
        {"no end record", {{"records", recs}, {"endOfTable", false}}, SmBios::scanPass, 2},
        {"record of length 3", {{"records", badLen}}, SmBios::scanFailBadHeaderLen, 1},
        {"record of length 2", {{"records", len2}}, SmBios::scanFailBadHeaderLen, 1},
        {"stated length beyond the data", {{"records", recs}, {"entryPoint", {{"tableLength", 60000}}}},
         SmBios::scanPass, 2},
        {"stated length shorter than the table", {{"records", recs}, {"entryPoint", {{"tableLength", 30}}}},
         SmBios::scanPass, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Scanned s(c.section);
        EXPECT_EQ(c.status, s.status);
        std::vector<DmiSystem*> sys;
        std::vector<DmiChassis*> ch;
        s.smbios.getChassisArray(ch);
        // getDmiSystem adds 1 or 0 and the list adds its size, so the sum is 2 only when the walk
        // reached both good records.
        EXPECT_EQ(c.records, (s.smbios.getDmiSystem() ? 1u : 0u) + ch.size());
    }
}

// One reader is scanned twice, first with no device file and then with an empty one. Both give the
// same status, so a caller cannot tell the two apart by it.
TEST(SmBiosScan, DeviceMissingOrEmpty)
{
    KAVTest::TempRoot root;
    Logger log;
    SmBios s(log);
    EXPECT_EQ(SmBios::scanFailGetBaseMemory, s.scan());
    KAVTest::writeFile(root(Sim::smbiosDevicePath), "");
    EXPECT_EQ(SmBios::scanFailGetBaseMemory, s.scan());
    EXPECT_EQ(nullptr, s.getDmiSystem());
}

// Tables cut off anywhere: what lies inside the data is decoded, nothing
// beyond it (each record keeps an exact copy of its bytes, so a decode
// that reads past them is caught by AddressSanitizer).
TEST(SmBiosScan, TableCutShortIsReadOnlyAsFarAsItGoes)
{
    json recs = twoRecords();
    std::string whole = Sim::buildSmBios({{"records", recs}});
    // The system record is 27 formatted bytes and "S1\0\0"; the chassis
    // record follows it.
    const size_t systemEnd = 31 + 27 + 4;
    // The shortest cut leaves the 31-byte entry point and one 4-byte record header; the longest
    // lacks only the last byte of the table.
    for (size_t cut = 31 + 4; cut < whole.size(); ++cut) {
        SCOPED_TRACE(cut);
        KAVTest::TempRoot root;
        KAVTest::writeFile(root(Sim::smbiosDevicePath), whole.substr(0, cut));
        Logger log;
        SmBios s(log);
        // Running out of data is no error: the walk ends and the status stays scanPass, unlike a
        // record whose stated length is below 4.
        EXPECT_EQ(SmBios::scanPass, s.scan());
        DmiSystem* sys = s.getDmiSystem();
        // The entry point and the formatted part of the system record make 58 bytes. With one byte
        // less the record must not appear at all, so callers get no half-filled one.
        if (cut < 31 + 27) {
            EXPECT_EQ(nullptr, sys);
        } else {
            ASSERT_NE(nullptr, sys);
            // A string cut by the end of the data keeps the characters that are there: none at 58
            // bytes, hence "Undefined", "S" at 59, and "S1" from 60 on even while its closing
            // zeros are still missing.
            EXPECT_EQ(cut >= 31 + 27 + 2 ? "S1" : cut == 31 + 27 + 1 ? "S" : "Undefined", sys->serialNumber);
        }
        // systemEnd is 62, so below 84 bytes fewer than 22 bytes of the chassis record are present
        // and it must be left out. From 84 on, nothing is asserted about it.
        if (cut < systemEnd + 22) {
            std::vector<DmiChassis*> ch;
            s.getChassisArray(ch);
            EXPECT_TRUE(ch.empty());
        }
    }
}

TEST(SmBiosScan, UnterminatedStringSetEndsAtTheData)
{
    // Without terminators and without an end record, the serial number runs up to the last byte of
    // the data. The reader has to take that end as the end of the string and still return all of
    // it.
    Scanned s(json{{"records", json::array({{{"type", "system"}, {"serialNumber", "TAILSERIAL"}, {"unterminated", true}}})},
               {"endOfTable", false}});
    EXPECT_EQ(SmBios::scanPass, s.status);
    ASSERT_NE(nullptr, s.smbios.getDmiSystem());
    EXPECT_EQ("TAILSERIAL", s.smbios.getDmiSystem()->serialNumber);
}

TEST(SmBiosGetters, LastOfATypeAndAllInOrder)
{
    // Types 40 and 200 have lengths of at least 4, so unlike the short ones above they are stepped
    // over and the records behind them are still found.
    Scanned s(json{{"records", json::array({{{"type", "system"}, {"serialNumber", "first"}},
                                        {{"type", "chassis"}, {"serialNumber", "C1"}},
                                        {{"type", 40}, {"length", 6}},
                                        {{"type", "system"}, {"serialNumber", "second"}},
                                        {{"type", 200}, {"length", 5}},
                                        {{"type", "chassis"}, {"serialNumber", "C2"}}})}});
    ASSERT_EQ(SmBios::scanPass, s.status);
    EXPECT_EQ("second", s.smbios.getDmiSystem()->serialNumber);
    // The list starts with three nulls and must end with two records, which shows that the getter
    // replaces the content instead of appending. The processor list below shows the same when no
    // record matches: it comes back empty.
    std::vector<DmiChassis*> ch{nullptr, nullptr, nullptr};
    s.smbios.getChassisArray(ch);
    ASSERT_EQ(2u, ch.size());
    EXPECT_EQ("C1", ch[0]->serialNumber);
    EXPECT_EQ("C2", ch[1]->serialNumber);
    std::vector<DmiProcessor*> none{nullptr};
    s.smbios.getProcessors(none);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(nullptr, s.smbios.getDmiBios());

    KAVTest::StdoutCapture out;
    s.smbios.print();
    std::string text = out.text();
    // The count is 7 because the end-of-table record is counted along with the six listed above.
    EXPECT_NE(std::string::npos, text.find("SMBIOS 2.8 present\n7 structures found\n====================\n\n"));
    EXPECT_NE(std::string::npos, text.find("Unknown (type: 40)\n"));
    EXPECT_NE(std::string::npos, text.find("Unknown (type: 200)\n"));
}

TEST(SmBiosGetters, SecondScanReplacesTheRecords)
{
    Scanned s(json{{"records", json::array({{{"type", "system"}, {"serialNumber", "old"}}})}});
    ASSERT_EQ(SmBios::scanPass, s.status);
    writeTable(s.root, {{"records", json::array({{{"type", "system"}, {"serialNumber", "new"}}})}});
    ASSERT_EQ(SmBios::scanPass, s.smbios.scan());
    EXPECT_EQ("new", s.smbios.getDmiSystem()->serialNumber);
    // The new table holds a system record too, but the bad checksum stops the scan before the
    // walk. A null result therefore means both that "new" was dropped and that "S1" was not
    // decoded.
    writeTable(s.root, {{"records", twoRecords()}, {"entryPoint", {{"checksum", "bad"}}}});
    EXPECT_EQ(SmBios::scanBadCheckSum, s.smbios.scan());
    EXPECT_EQ(nullptr, s.smbios.getDmiSystem());
    KAVTest::StdoutCapture out;
    s.smbios.print();
    EXPECT_EQ("SMBIOS not found!\n", out.text());
}

TEST(SmBiosScan, DefaultServerHasEveryRecordType)
{
    // The expected values below belong to the built-in default profile, so a change to its smbios
    // section can fail this test with the reader untouched.
    Scanned s(Sim::defaultProfile().doc["smbios"]);
    ASSERT_EQ(SmBios::scanPass, s.status);
    SmBios& b = s.smbios;
    ASSERT_NE(nullptr, b.getDmiBios());
    EXPECT_TRUE(b.getDmiBios()->Mk10orNewer);
    EXPECT_EQ("Stratum R3 Mk10", b.getDmiSystem()->productName);
    EXPECT_EQ("8F3C2A71-5D0E-4B6A-9C24-1E7B3D590A01", b.getDmiSystem()->systemUUID);
    EXPECT_EQ("Rack Mount Chassis", b.getDmiChassis()->strType);
    EXPECT_EQ("QN-R3M10-0001", b.getDmiOemStrings()->productID);
    std::vector<DmiProcessor*> p;
    b.getProcessors(p);
    ASSERT_EQ(2u, p.size());
    EXPECT_EQ("Intel(R) Xeon(R)", p[0]->strProcessorFamily);
    std::vector<DmiSystemSlot*> slots;
    b.getSystemSlots(slots);
    EXPECT_EQ(3u, slots.size());
    // The getters return different pointer types; converting them to void* lets one loop check
    // that none is null.
    for (void* r : std::vector<void*>{b.getDmiBaseBoard(), b.getQNZRedundantROM(), b.getQNZServerSystemId(),
                                      b.getQNZStratumSystemInfo(), b.getQNZRackLocation(), b.getQNMacInfo(),
                                      b.getQNZBladePortMap(), b.getQNZTPMStatus(), b.getQNVirtualID()})
        EXPECT_NE(nullptr, r);
    std::vector<DmiQNZDIMMLocation*> dl;
    b.getQNZDIMMLocations(dl);
    EXPECT_EQ(8u, dl.size()); // a full set of DIMMs
    std::vector<DmiQNZCRU64Info*> cru;
    b.getQNZCRU64Info(cru);
    ASSERT_EQ(1u, cru.size());
    EXPECT_TRUE(cru[0]->isQNZCRU());
    std::vector<DmiQNZVersionIndicator*> vi;
    b.getQNZVersionIndicator(vi);
    ASSERT_EQ(3u, vi.size());
    // versionString comes in two forms, a single hexadecimal number or dotted parts, so one
    // indicator of each is checked.
    EXPECT_EQ("Version 0x7", vi[0]->versionString);
    EXPECT_EQ("4.1.4.153.3", vi[1]->versionString);
    std::vector<DmiQNZI2CDeviceInfo*> i2c;
    b.getQNZI2CDeviceInfo(i2c);
    EXPECT_EQ(1u, i2c.size());
}

// The fuzzer's seeds are the builder's output for the descriptions beside
// them.
TEST(SmBiosSeeds, CorpusMatchesItsDescriptions)
{
    KAVTest::checkSeeds("common/ManagedResourceInterfaces/SmBios/tests/fuzz/seeds.json",
                        "common/ManagedResourceInterfaces/SmBios/tests/fuzz/corpus", [](const json& d) {
                            // A description that names a profile stands for that built-in
                            // profile's smbios section; any other is itself the section to build
                            // from.
                            return Sim::buildSmBios(d.contains("profile") ? Sim::builtInProfile(d["profile"]).doc["smbios"]
                                                                          : d);
                        });
}

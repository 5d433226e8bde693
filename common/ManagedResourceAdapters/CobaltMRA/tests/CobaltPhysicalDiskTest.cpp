#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CobaltPhysicalDisk.h"
#include "CobaltPhysicalPath.h"

namespace {

using PD = CobaltPhysicalDisk;

CobaltPhysicalPath path(const std::string& port, uint32_t box,
                        CobaltPhysicalPathStatusEnum status = CobaltPhysicalPathStatusActive)
{
    CobaltPhysicalPath p;
    p.setPort(port);
    p.setBoxNumber(box);
    p.setStatus(status);
    return p;
}

PD disk(const std::string& serial, int encBox, int bay, std::vector<CobaltPhysicalPath> paths = {})
{
    PD d;
    d.setSerialNumber(serial);
    d.setEnclosureBoxNumber(encBox);
    d.setBay(bay);
    d.setPaths(paths);
    return d;
}

TEST(CobaltPhysicalPath, TextsAndLookups)
{
    std::vector<CobaltPhysicalPath> two = {path("1I", 1), path("2E", 2)};
    EXPECT_EQ("1I,2E", pathsToPortStr(two));
    EXPECT_EQ("1I", pathsToPortStr({path("1I", 1)}));
    EXPECT_EQ("", pathsToPortStr({}));
    std::vector<CobaltPhysicalPath> samePort = {path("1I", 1), path("1I", 2)};
    EXPECT_EQ("Port: 1I Box: 1 Bay: 4,Port: 1I Box: 2 Bay: 4", pathsToUserStr(samePort, 4));
    EXPECT_EQ("Port: 1I Box: 1,Port: 1I Box: 2", pathsToUserStr(samePort, -1));
    EXPECT_EQ("", pathsToUserStr({}, 3));
    EXPECT_EQ(1, findPortInPathsList("2E", two));
    EXPECT_EQ(-1, findPortInPathsList("3I", two));
    EXPECT_FALSE(isPortInPaths("3I", two));

    // A status change is no new path; a box change is.
    std::vector<CobaltPhysicalPath> now = {path("1I", 1, CobaltPhysicalPathStatusPassive), path("2E", 3)};
    std::vector<CobaltPhysicalPath> fresh = {path("9X", 9)};
    findNewCBPhysicalPaths(two, now, fresh);
    ASSERT_EQ(1u, fresh.size());
    EXPECT_EQ("2E", fresh[0].getPort());
    EXPECT_EQ(3u, fresh[0].getBoxNumber());

    struct {
        int status;
        const char* text;
    } texts[] = {{2, "Active"}, {3, "Passive"}, {5, "Error"}, {6, "Not Configured"}, {4, "Unknown"}, {0, "Unknown"}};
    for (const auto& t : texts)
        EXPECT_STREQ(t.text, CobaltPhysicalPath::statusToStr(CobaltPhysicalPathStatusEnum(t.status)));
}

TEST(CobaltPhysicalDisk, FreshRecord)
{
    PD d;
    EXPECT_EQ(-1, d.getEnclosureBoxNumber());
    EXPECT_EQ(CobaltPhysicalDiskLastFailureReasonUnknown, d.getLastFailureReason());
    EXPECT_TRUE(d.getIsHotSwappable());
    EXPECT_EQ(-1, d.getKesloCarrierAppFWRev());
    EXPECT_EQ(-1, d.getKesloCarrierBootLoaderFWRev());
    EXPECT_EQ("Undefined", d.getSerialNumber());
    EXPECT_EQ("Internal Command Failure", d.getKesloCarrierOtherAuthStatus());
}

TEST(CobaltPhysicalDisk, WearFromEnduranceFigure)
{
    // figure (hundredths of a percent), power-on hours, wear status, whole percent, days left
    struct Case {
        int figure;
        uint64_t hours;
        CobaltPhysicalDiskSSDWearStatusEnum wear;
        int percent;
        int days;
    } cases[] = {
        {0, 1000, CobaltPhysicalDiskSSDWearStatusOK, 0, -1},
        {5000, 8760, CobaltPhysicalDiskSSDWearStatusOK, 50, 365},
        {200, 100, CobaltPhysicalDiskSSDWearStatusOK, 2, 204},   // bit 7 set: no mark of wear
        {9500, 0, CobaltPhysicalDiskSSDWearStatus5PercentThreshold, 95, 0},
        {9800, 0, CobaltPhysicalDiskSSDWearStatus2PercentThreshold, 98, 0},
        {9999, 0, CobaltPhysicalDiskSSDWearStatus2PercentThreshold, 99, 0},
        {10000, 0, CobaltPhysicalDiskSSDWearStatusWearOut, 100, 0},
        {9000, 9000, CobaltPhysicalDiskSSDWearStatus56DayThreshold, 90, 41},
        {-1, 10, CobaltPhysicalDiskSSDWearStatusWearOut, -1, 0}, // drive reports no wear
    };
    for (const auto& c : cases) {
        PD d;
        d.setPercentEnduranceUsed(c.figure);
        d.setTotalPowerOnHours(c.hours);
        EXPECT_EQ(c.wear, d.getSSDWearStatus()) << c.figure;
        EXPECT_EQ(c.percent, d.getPercentEnduranceUsed()) << c.figure;
        if (c.figure >= 0) {
            EXPECT_EQ(c.days, d.getLifeRemaining()) << c.figure;
        }
    }
}

TEST(CobaltPhysicalDisk, DisplayTexts)
{
    auto reason = [](int v) {
        return std::string(PD::diskLastFailureReasonToStr(CobaltPhysicalDiskLastFailureReasonEnum(v)));
    };
    struct {
        int value;
        const char* text;
    } reasons[] = {{0, "None(0x00)"},
                   {66, "UnexpectedReplacement(0x42)"},
                   {39, "ProtoclAdapterFailed(0x27)"},
                   {29, "WriteErroAfterRemapFailed(0x1d)"},
                   {9, "Unrecognized(0x09)"},
                   {45, "Unrecognized(0x2d)"},
                   {129, "OfflineTooSmall(0x81)"},
                   {255, "Unknown(0xff)"},
                   {200, "Unrecognized(0xc8)"},
                   {0x1234, "Unrecognized(0x1234)"}};
    for (const auto& r : reasons)
        EXPECT_EQ(r.text, reason(r.value));

    EXPECT_STREQ("Disk Error", PD::diskStatusToStr(CobaltPhysicalDiskStatusAllPathsFailed));
    EXPECT_STREQ("Not Authenticated", PD::diskStatusToStr(CobaltPhysicalDiskStatusNotAuthenticated));
    EXPECT_STREQ("Unknown", PD::diskStatusToStr(CobaltPhysicalDiskStatusEnum(0x8008)));
    EXPECT_STREQ("SSD wear out", PD::SSDWearStatusToStr(CobaltPhysicalDiskSSDWearStatusWearOut));
    EXPECT_STREQ("Unknown", PD::SSDWearStatusToStr(CobaltPhysicalDiskSSDWearStatusEnum(6)));
    EXPECT_STREQ("Non RAID", PD::diskConfigToStr(CobaltPhysicalDiskConfigNonRAID));
    EXPECT_STREQ("illegal config  value", PD::diskConfigToStr(CobaltPhysicalDiskConfigEnum(5)));
    EXPECT_STREQ("SASLogical", PD::diskInterfaceToStr(CobaltPhysicalDiskInterfaceSASLogical));
    EXPECT_STREQ("illegal interface value", PD::diskInterfaceToStr(CobaltPhysicalDiskInterfaceEnum(-1)));
    EXPECT_STREQ("illegal placement value", PD::diskPlacementToStr(CobaltPhysicalDiskPlacementEnum(3)));
    EXPECT_STREQ("Not Encrypted", PD::EncryptionStatusToStr(EncryptionPDStatusNotEncrypted));
    EXPECT_STREQ("illegal encryption state value", PD::EncryptionStatusToStr(EncryptionPDStatusEnum(4)));
}

TEST(CobaltPhysicalDisk, CompareFindsTheDriveAndItsChanges)
{
    std::vector<PD> older = {disk("", 1, 3, {path("1I", 1)}), disk("SN-A", 2, 5, {path("2E", 1)})};
    struct Case {
        const char* what;
        PD now;
        uint32_t mask;
        unsigned index;
    } cases[] = {
        {"no serial, moved port", disk("", 1, 3, {path("3I", 1)}), 0x208, 0},
        {"serial, same", disk("SN-A", 2, 5, {path("2E", 1)}), 0, 1},
        {"serial, other bay and box", disk("SN-A", 7, 6, {path("2E", 1)}), 0x4, 1},
        {"serial, extra path", disk("SN-A", 2, 5, {path("2E", 1), path("1I", 2)}), 0x208, 1},
        {"unknown", disk("SN-B", 9, 9), 0x1, 77},
    };
    for (auto& c : cases) {
        unsigned index = 77;
        EXPECT_EQ(c.mask, c.now.compare(older, index)) << c.what;
        EXPECT_EQ(c.index, index) << c.what;
    }
    PD moved = disk("SN-A", 2, 5, {path("2E", 1)});
    moved.setBox(4);
    moved.setStatus(CobaltPhysicalDiskStatusError);
    moved.setIsActiveSpare(true);
    moved.setPercentEnduranceUsed(10000);
    unsigned index = 0;
    EXPECT_EQ(0x2u | 0x10 | 0x100 | 0x400, moved.compare(older, index));
}

TEST(CobaltPhysicalDisk, NewAndRemovedDrives)
{
    std::vector<PD> previous = {disk("SN-A", 1, 1), disk("", 2, 4), disk("SN-C", 1, 2)};
    std::vector<PD> current = {disk("SN-A", 5, 5), disk("", 2, 4), disk("SN-D", 1, 2)};
    std::vector<PD> out;
    findNewCBPhysicalDisks(previous, current, out);
    ASSERT_EQ(1u, out.size());
    EXPECT_EQ("SN-D", out[0].getSerialNumber());
    findRemovedCBPhysicalDisks(previous, current, out);
    ASSERT_EQ(1u, out.size());
    EXPECT_EQ("SN-C", out[0].getSerialNumber());
    EXPECT_EQ(-1, findPhysicalDiskInVector("", 3, 4, current));
}

TEST(CobaltPhysicalDisk, CopyCarriesPathSnapshot)
{
    PD d = disk("SN-A", 1, 1);
    d.diskID = 0x81;
    std::vector<CobaltPhysicalPath> snap = {path("1I", 1)};
    d.setLastAllPhysicalPaths(snap);
    PD copy(d);
    EXPECT_EQ(0x81u, copy.getId());
    ASSERT_EQ(1u, copy.getLastAllPhysicalPaths().size());
    PD assigned;
    assigned = d;
    EXPECT_EQ("1I", assigned.getLastAllPhysicalPaths()[0].getPort());
}

} // namespace

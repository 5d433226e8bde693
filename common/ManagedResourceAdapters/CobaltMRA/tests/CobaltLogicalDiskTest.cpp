#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CobaltLogicalDisk.h"

namespace {

using LD = CobaltLogicalDisk;

LD volume(const std::string& serial, uint64_t blocks = 100)
{
    LD v;
    v.setSerialNumber(serial);
    v.setTotalBlocks(blocks);
    return v;
}

CobaltPhysicalDisk drive(DiskIDType id)
{
    CobaltPhysicalDisk d;
    d.diskID = id;
    return d;
}

std::vector<DiskIDType> idsOf(const std::vector<CobaltPhysicalDisk>& disks)
{
    std::vector<DiskIDType> ids;
    for (const auto& d : disks)
        ids.push_back(d.getId());
    return ids;
}

TEST(CobaltLogicalDisk, FreshRecord)
{
    LD v;
    EXPECT_EQ("Undefined", v.getDriveLabel());
    EXPECT_EQ(-1, v.getPercentComplete());
    EXPECT_EQ(0xFFFF, v.getRelatedLUN());
    EXPECT_EQ("", v.getSerialNumber());
}

TEST(CobaltLogicalDisk, MembersSparesAndParityGroups)
{
    std::vector<CobaltPhysicalDisk> disks = {drive(0), drive(1), drive(2), drive(5), drive(6)};
    LD v;
    v.dataDiskIDs = {2, 0, 1};
    v.spareDiskIDs = {5, 6};
    v.replacedDiskIDs = {1, LD::NoDisk};
    EXPECT_EQ((std::vector<DiskIDType>{2, 0, 1}), idsOf(v.logicalToDatas(disks)));
    EXPECT_EQ((std::vector<DiskIDType>{2, 0, 1, 5, 6}), idsOf(v.logicalToAllPhysicals(disks)));
    EXPECT_EQ(1u, v.getReplacedDiskID(5));
    EXPECT_EQ(LD::NoDisk, v.getReplacedDiskID(6));
    EXPECT_EQ(LD::NoDisk, v.getReplacedDiskID(9));
    EXPECT_EQ(5u, v.getSpareDiskID(1));
    EXPECT_EQ(LD::NoDisk, v.getSpareDiskID(0));

    v.setBMICDriveToParityGroupTuples({{0, 1}, {1, 2}, {2, 1}});
    EXPECT_EQ((std::vector<uint16_t>{1, 2}), v.getParityGroupIDs());
    EXPECT_EQ((std::vector<DiskIDType>{0, 2}), idsOf(v.getPhysicalDisksInParityGroup(1, disks)));
    EXPECT_EQ((std::vector<DiskIDType>{1}), idsOf(v.getPhysicalDisksInParityGroup(2, disks)));

    // A copy carries the shared members under its own mutex.
    std::vector<CobaltPhysicalDisk> snap = {drive(2)};
    v.setLastAllPhysicalDisks(snap);
    LD copy(v);
    EXPECT_EQ(1u, copy.getLastAllPhysicalDisks().size());
    EXPECT_EQ((std::vector<uint16_t>{1, 2}), copy.getParityGroupIDs());
}

TEST(CobaltLogicalDisk, CompareAndGenerations)
{
    std::vector<LD> older = {volume("A1"), volume("B2")};
    struct Case {
        const char* what;
        LD now;
        uint32_t mask;
        unsigned index;
    } cases[] = {
        {"unchanged", volume("B2"), 0, 1},
        {"grown", volume("B2", 200), 0x2, 1},
        {"unknown", volume("C3"), 0x1, 99},
    };
    cases[0].now.setStripeSize(65536); // not compared
    LD relabelled = volume("A1");
    relabelled.setDriveLabel("data");
    relabelled.setTolerance(CobaltLogicalToleranceRAID5);
    relabelled.setStatus(CobaltLogicalDiskStatusFailed);
    for (auto& c : cases) {
        unsigned index = 99;
        EXPECT_EQ(c.mask, c.now.compare(older, index)) << c.what;
        EXPECT_EQ(c.index, index) << c.what;
    }
    unsigned index = 0;
    EXPECT_EQ(0x4u | 0x8 | 0x10, relabelled.compare(older, index));

    std::vector<LD> current = {volume("B2"), volume("C3"), volume("")};
    std::vector<LD> previous = {volume("A1"), volume("B2"), volume("")};
    auto added = findNewCBLogicalDisks(previous, current);
    ASSERT_EQ(1u, added.size());
    EXPECT_EQ("C3", added[0].getSerialNumber());
    auto removed = findRemovedCBLogicalDisks(previous, current);
    ASSERT_EQ(1u, removed.size());
    EXPECT_EQ("A1", removed[0].getSerialNumber());
}

TEST(CobaltLogicalDisk, DisplayTexts)
{
    EXPECT_STREQ("Failed", LD::statusToStr(CobaltLogicalDiskStatusAllPathsFailed));
    EXPECT_STREQ("FPI Pending", LD::statusToStr(CobaltLogicalDiskStatusFPIPending));
    EXPECT_STREQ("illegal value", LD::statusToStr(CobaltLogicalDiskStatusEnum(0x800F)));
    EXPECT_STREQ("RAID 10 KTR", LD::toleranceToStr(CobaltLogicalToleranceRAID10KTR));
    EXPECT_STREQ("illegal tolerance value", LD::toleranceToStr(CobaltLogicalToleranceEnum(14)));
    EXPECT_STREQ("Non-redundant", LD::multiPathAccessToStr(CobaltLogicalDiskMultiPathConfiguredNonRedundant));
    EXPECT_STREQ("Unknown", LD::multiPathAccessToStr(CobaltLogicalDriveMultiPathAccess(7)));
    EncryptionLDStatusEnum e = EncryptionLDStatusEnum(4);
    EXPECT_STREQ("illegal encryption state value", LD::EncryptionStatusToStr(e));
    EXPECT_STREQ("Update Driver", LD::SSDFastlaneStatusToStr(CobaltLogicalUpdateDriver));
    EXPECT_STREQ("illegal SSD Fastlane status value", LD::SSDFastlaneStatusToStr(CobaltLogicalSSDFastlaneStatusEnum(5)));
    EXPECT_EQ("Disabled", LD::acceleratorStatusToStr(CobaltLogicalDiskAcceleratorStatusDisabled));
    EXPECT_EQ("Unknown", LD::acceleratorStatusToStr(CobaltAcceleratorStatusEnum(3)));
    EXPECT_EQ("Cache LUN", LD::logicalVolumeTypeToStr(CobaltLogicalDiskVolumeTypeCacheLUN));
    EXPECT_EQ("illegal Logical Volume Type value", LD::logicalVolumeTypeToStr(CobaltLogicalDiskVolumeTypeEnum(4)));
    EXPECT_EQ("Still Being Configured", LD::cacheVolumeCacheStateToStr(CobaltLogicalDiskVolCacheStateStillBeingConfigured));
    EXPECT_EQ("illegal Cache Volume Cache State value",
              LD::cacheVolumeCacheStateToStr(CobaltLogicalDiskVolCacheStateEnum(9)));
}

} // namespace

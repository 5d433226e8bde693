#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>

#include "CB_logical_disk.h"
#include "CobaltControllerPrivateData.h"
#include "CobaltZCTArray.h"

// Hands a record the three buffers a refresh would have read.
struct CBLogicalDiskTestAccess {
    static void load(CB_logical_disk& r, const bmic_sense_configuration_t& cfg,
                     const bmic_identify_logical_drive_t& id, const bmic_identify_logical_drive_status_t& st)
    {
        r.configuration = static_cast<bmic_sense_configuration_t*>(std::malloc(sizeof cfg));
        std::memcpy(r.configuration, &cfg, sizeof cfg);
        r.identify_logical_drive = static_cast<bmic_identify_logical_drive_t*>(std::malloc(sizeof id));
        std::memcpy(r.identify_logical_drive, &id, sizeof id);
        r.identify_logical_drive_status = static_cast<bmic_identify_logical_drive_status_t*>(std::malloc(sizeof st));
        std::memcpy(r.identify_logical_drive_status, &st, sizeof st);
        r.identify_logical_drive_status_size = sizeof st;
    }
};

namespace {

template <typename T>
void le(void* p, T v)
{
    std::memcpy(p, &v, sizeof v);
}

void setBit(void* map, int bit)
{
    uint8_t* b = static_cast<uint8_t*>(map);
    b[bit / 8] = static_cast<uint8_t>(b[bit / 8] | (1u << (bit % 8)));
}

// One volume on a page, its buffers built through the shared layouts.
struct Volume {
    CobaltControllerPrivateData page;
    CB_logical_disk raw{&page, 0};
    bmic_sense_configuration_t cfg{};
    bmic_identify_logical_drive_t id{};
    bmic_identify_logical_drive_status_t st{};

    Volume(uint16_t fault, uint8_t mode, std::initializer_list<int> data = {0, 1})
    {
        le(&cfg.fault_type, fault);
        cfg.data_dist_mode = mode;
        for (int d : data)
            setBit(reinterpret_cast<uint8_t*>(&cfg) + offsetof(bmic_sense_configuration_t, big_drive_info), d);
        le(&id.block_len, uint16_t(512));
    }
    CB_logical_disk& load()
    {
        CBLogicalDiskTestAccess::load(raw, cfg, id, st);
        return raw;
    }
};

TEST(CBLogicalDisk, FaultToleranceTable)
{
    struct Row {
        uint16_t fault;
        uint8_t mode;
        std::initializer_list<int> data;
        CobaltLogicalToleranceEnum want;
    } rows[] = {
        {0, 0, {0, 1}, CobaltLogicalToleranceRAID0},
        {1, 2, {0, 1}, CobaltLogicalToleranceRAID4},
        {1, 1, {0, 1}, CobaltLogicalToleranceUnknown},
        {2, 0, {0, 1}, CobaltLogicalToleranceRAID1},
        {2, 0, {0, 1, 2, 3}, CobaltLogicalToleranceRAID1Plus0},
        {3, 3, {0, 1, 2}, CobaltLogicalToleranceRAID5},
        {3, 16, {0, 1, 2}, CobaltLogicalToleranceRAID50},
        {3, 6, {0, 1, 2}, CobaltLogicalToleranceUnknown},
        {4, 0, {0, 1}, CobaltLogicalToleranceRAID5Plus1},
        {5, 2, {0, 1, 2, 3}, CobaltLogicalToleranceRAID6},
        {5, 7, {0, 1, 2, 3}, CobaltLogicalToleranceRAID60},
        {5, 3, {0, 1, 2, 3}, CobaltLogicalToleranceUnknown},
        {128, 0, {0}, CobaltLogicalToleranceRAIDRAM},
        {9, 0, {0}, CobaltLogicalToleranceUnknown},
    };
    for (const Row& r : rows) {
        Volume v(r.fault, r.mode, r.data);
        EXPECT_EQ(r.want, v.load().getTolerance()) << "fault " << r.fault << " mode " << int(r.mode);
    }
    // Triple mirrors: log_drv minus NumFtDrives decides, signed.
    for (auto c : {std::make_pair(3, CobaltLogicalToleranceRAID1KTR), std::make_pair(5, CobaltLogicalToleranceRAID10KTR)}) {
        Volume v(6, 0);
        le(&v.cfg.log_drv, uint16_t(c.first));
        le(&v.cfg.NumFtDrives, uint16_t(2));
        EXPECT_EQ(c.second, v.load().getTolerance());
    }
    Volume below(6, 0);
    le(&below.cfg.NumFtDrives, uint16_t(4)); // 0 - 4 is below 1
    EXPECT_EQ(CobaltLogicalToleranceRAID1KTR, below.load().getTolerance());
}

TEST(CBLogicalDisk, StatusByteTable)
{
    struct Row {
        uint8_t byte;
        CobaltLogicalDiskStatusEnum want;
    } rows[] = {
        {0, CobaltLogicalDiskStatusOk},
        {2, CobaltLogicalDiskStatusNotConfigured},
        {3, CobaltLogicalDiskStatusInterimRecovery},
        {5, CobaltLogicalDiskStatusCurrentlyRecovering},
        {7, CobaltLogicalDiskStatusBadDriveConnection},
        {10, CobaltLogicalDiskStatusCurrentlyExpanding},
        {13, CobaltLogicalDiskStatusScsiIdConflict},
        {15, CobaltLogicalDiskStatusEraseInProgress},
        {16, CobaltLogicalDiskStatusUnknown},
        {18, CobaltLogicalDiskStatusFPIInProgress},
        {20, CobaltLogicalDiskStatusNoAccessEncryptedWithNoControllerKey},
        {21, CobaltLogicalDiskStatusUnknown},
        {24, CobaltLogicalDiskStatusNoAccessEncryptedWithControllerEncryptionNotEnabled},
        {26, CobaltLogicalDiskStatusNewLogicalDriveKeyRekeyRequestReceived},
        {27, CobaltLogicalDiskStatusUnknown},
        {255, CobaltLogicalDiskStatusUnknown},
    };
    for (const Row& r : rows) {
        Volume v(0, 0);
        v.st.status = r.byte;
        EXPECT_EQ(r.want, v.load().getStatus()) << int(r.byte);
    }
    // A failed volume none of whose drives the page holds: no failed paths
    // out of no paths is every path failed.
    Volume failed(0, 0);
    failed.st.status = 1;
    EXPECT_EQ(CobaltLogicalDiskStatusAllPathsFailed, failed.load().getStatus());
}

TEST(CBLogicalDisk, ProgressSizesAndIdentity)
{
    Volume v(3, 3, {0, 1, 2});
    v.st.status = 5;
    le(&v.cfg.blocks_per_drive, uint32_t(1000));
    le(&v.st.blocks_left_to_recover, uint32_t(250));
    le(&v.cfg.data_off, uint32_t(64));
    setBit(reinterpret_cast<uint8_t*>(&v.cfg) + offsetof(bmic_sense_configuration_t, big_spare_map), 5);
    for (int i = 0; i < 16; ++i)
        v.id.unique_volume_id[i] = static_cast<uint8_t>(i);
    std::memcpy(v.id.log_drive_label, "data\0junk", 9);
    CB_logical_disk& r = v.load();
    EXPECT_EQ(75, r.getPercentComplete());
    EXPECT_EQ("000102030405060708090a0b0c0d0e0f", r.getSerialNumber());
    EXPECT_EQ("data", r.getDriveLabel());
    EXPECT_EQ(64u + 1000 - 1, r.find_highest_block_used(5)); // spares count too
    EXPECT_EQ(0u, r.find_highest_block_used(7));
    r.setPhysicalDiskBlockSize(512);
    EXPECT_EQ(4u * 1000 * 512, r.getConsumedPhysicalBytes());
    EXPECT_EQ(5, r.next_spare_disk_index(-1));
    EXPECT_EQ(-1, r.next_spare_disk_index(5));

    // The 64-bit forms.
    Volume big(0, 0, {0});
    big.st.status = 10;
    le(&big.cfg.blocks_per_drive, uint32_t(0xFFFFFFFF));
    le(&big.cfg.extended_blocks_per_drive, uint64_t(1) << 33);
    le(&big.cfg.extended_offset_to_data, uint64_t(100));
    le(&big.st.blocks_left_to_recover, uint32_t(0xFFFFFFFF));
    le(&big.st.big_blocks_to_recover_hi, uint32_t(1)); // 2^32 of 2^33 left
    le(&big.id.num_blks, uint32_t(0xFFFFFFFF));
    le(&big.id.big_blocks_available_hi, uint32_t(2));
    CB_logical_disk& b = big.load();
    EXPECT_EQ(50, b.getPercentComplete());
    EXPECT_EQ(int64_t(2) << 32, b.getTotalBlocks());
    EXPECT_EQ(100 + (uint64_t(1) << 33) - 1, b.find_highest_block_used(0));

    // No progress outside recovery, expansion and erase, nor for volumes of
    // no blocks per drive (the division has no value).
    Volume idle(0, 0);
    EXPECT_EQ(-1, idle.load().getPercentComplete());
    Volume empty(0, 0);
    empty.st.status = 5;
    EXPECT_EQ(-1, empty.load().getPercentComplete());
    EXPECT_EQ(0.0f, empty.raw.getRapidParityPercentComplete());
}

TEST(CBLogicalDisk, CacheVolumesFastlaneAndCopies)
{
    Volume v(0, 0);
    v.cfg.LUcache_flags = 1;
    v.cfg.LUcache_state = 8;
    v.cfg.phys_ptab[10] = 0x08;
    v.st.bEncryptionFlags = 1;
    CB_logical_disk& r = v.load();
    EXPECT_EQ(CobaltLogicalDiskVolumeTypeCacheLUN, r.getLogicalVolumeType());
    EXPECT_EQ(CobaltLogicalDiskVolCacheStatePrimaryLUNOffline, r.getCacheVolumeCacheState());
    EXPECT_EQ(EncryptionLDStatusEncrypted, r.getEncryptionStatus());
    EXPECT_EQ(CobaltLogicalUnknow, r.getSSDFastlaneStatus()); // no controller data on the page
    v.page.identify_controller = new bmic_identify_controller_t();
    EXPECT_EQ(CobaltLogicalOther, r.getSSDFastlaneStatus());
    le(&v.page.identify_controller->even_more_controller_flags, uint32_t(0x20000));
    EXPECT_EQ(CobaltLogicalSSDFastlaneEnabled, r.getSSDFastlaneStatus());
    EXPECT_EQ(CobaltLogicalDiskMultiPathNotSupported, r.getMultiPathAccess());

    // A volume without cache flags: the controller's fallback bit decides.
    Volume plain(0, 0);
    plain.cfg.LUcache_state = 3;
    EXPECT_EQ(CobaltLogicalDiskVolumeTypeUnKnown, plain.load().getLogicalVolumeType());
    EXPECT_EQ(CobaltLogicalDiskVolCacheStateOther, plain.raw.getCacheVolumeCacheState());
    plain.page.identify_controller = new bmic_identify_controller_t();
    plain.page.identify_controller->features_supported[6] = 0x80;
    EXPECT_EQ(CobaltLogicalDiskVolumeTypeOther, plain.raw.getLogicalVolumeType());

    // Copies are deep and leave the owner behind.
    CB_logical_disk copy(r);
    EXPECT_EQ(r.getSerialNumber(), copy.getSerialNumber());
    EXPECT_EQ(CobaltLogicalUnknow, copy.getSSDFastlaneStatus());
    CB_logical_disk assigned(&v.page, 7);
    assigned = copy;
    EXPECT_EQ(0, assigned.getLogicalVolumeNumber());
    EXPECT_EQ(CobaltLogicalSSDFastlaneEnabled, assigned.getSSDFastlaneStatus()); // keeps its owner
}

} // namespace

namespace {

// Volumes placed on a page as a refresh would store them.
struct Page {
    CobaltControllerPrivateData page;
    void add(int number, std::initializer_list<int> data, std::initializer_list<int> spares, uint32_t offset)
    {
        Volume v(2, 0, data);
        for (int s : spares)
            setBit(reinterpret_cast<uint8_t*>(&v.cfg) + offsetof(bmic_sense_configuration_t, big_spare_map), s);
        le(&v.cfg.data_off, offset);
        le(&v.cfg.blocks_per_drive, uint32_t(number == 0 ? 0 : 100));
        CB_logical_disk raw(&page, number);
        CBLogicalDiskTestAccess::load(raw, v.cfg, v.id, v.st);
        page.log_disk[number] = raw;
        page.log_disk[number].set_host_ctlrptr(&page);
    }
};

// Volumes on the same drives and spares form one array, whose deleteable
// volume is the one lying last on them; arrays interleaved in numbering
// keep their own.
TEST(CobaltControllerPage, ArraysAndDeleteableVolumes)
{
    Page p;
    p.add(0, {0, 1}, {}, 0);
    p.add(1, {2, 3, 4}, {5}, 0);
    p.add(2, {0, 1}, {}, 1000);
    p.add(3, {2, 3, 4}, {5}, 500);
    p.add(4, {0, 1}, {}, 200); // not last on its drives
    std::vector<bmic_drive_bitmap_t> data, spares;
    std::vector<int> deleteable;
    p.page.get_bmic_arrays(data, spares, deleteable);
    ASSERT_EQ(2u, data.size());
    EXPECT_EQ((std::vector<int>{2, 3}), deleteable);
    EXPECT_TRUE(p.page.getDeleteable(2));
    EXPECT_FALSE(p.page.getDeleteable(4));
    std::vector<CobaltZCTArray> arrays;
    p.page.get_zct_arrays(arrays);
    ASSERT_EQ(2u, arrays.size());
    EXPECT_EQ("d    0    1 s", arrays[0].getArrayID());
    EXPECT_EQ("d    2    3    4 s    5", arrays[1].getArrayID());
    EXPECT_TRUE(arrays[0].dataDisks.empty()); // the page holds no drive records
    EXPECT_EQ(1, p.page.log_disk.at(2).getDeleteable());

    // A copy of the page owns copies of the records: the verdicts come
    // from the copy.
    CobaltControllerPrivateData copy(p.page);
    p.page.log_disk.clear();
    EXPECT_FALSE(p.page.getDeleteable(2));
    EXPECT_EQ(1, copy.log_disk.at(2).getDeleteable());
    EXPECT_EQ(0, copy.log_disk.at(4).getDeleteable());
    EXPECT_EQ(1099u, copy.find_highest_block_used(1)); // 100 blocks from 1000
    // Volume 0 has no blocks: it uses none (the last block does not wrap).
    EXPECT_EQ(0u, copy.log_disk.at(0).find_highest_block_used(1));
}

} // namespace

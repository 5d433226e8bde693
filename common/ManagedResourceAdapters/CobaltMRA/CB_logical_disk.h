#ifndef KAV_CB_LOGICAL_DISK_H
#define KAV_CB_LOGICAL_DISK_H
// What one controller reports about one logical drive (volume): its sense
// configuration, identify and status buffers and, for striped parity
// volumes, its parity groups, decoded by the getters.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "CobaltLogicalDisk.h"
#include "KAVExport.h"
#include "qnbmic.h"

class CobaltControllerPrivateData;

class KAV_EXPORT CB_logical_disk {
public:
    CB_logical_disk();
    explicit CB_logical_disk(CobaltControllerPrivateData* owner);
    CB_logical_disk(CobaltControllerPrivateData* owner, int log_drv_number);
    // Copies take every buffer but not the owner: the page sets it.
    CB_logical_disk(const CB_logical_disk& other);
    CB_logical_disk& operator=(const CB_logical_disk& other);
    virtual ~CB_logical_disk();

    void set_host_ctlrptr(CobaltControllerPrivateData* owner) { _host_ctlrptr = owner; }

    // 0 on success, -1 on a failed command or a volume that is not configured.
    int update_all(char* controller_device_node, int fd, uint8_t* lunaddrbytes, bool full_rescan_needed,
                   CB_logical_disk* previous_data);
    int update_all(vmk_MgmtUserHandle handle, int slot, bool full_rescan_needed, CB_logical_disk* previous_data);

    // The getters read the buffers of a successful refresh.
    int getLogicalVolumeNumber() const { return log_drv_number; }
    std::string getOSName() const { return os_name; }
    unsigned getBlockSize() const;
    int64_t getTotalBlocks() const;
    int64_t getStripeSize() const;
    std::string getDriveLabel() const;
    std::string getSerialNumber() const;
    CobaltLogicalToleranceEnum getTolerance() const;
    CobaltLogicalDiskStatusEnum getStatus() const;
    int getPercentComplete() const;
    float getRapidParityPercentComplete() const;
    int getConfiguration(bmic_sense_configuration_t* out) const;
    // The caller's buffer is reused or replaced (plain allocator).
    int getLogicalDriveStatus(bmic_identify_logical_drive_status_t** out, size_t* size) const;
    int next_data_disk_index(int after) const;
    int next_spare_disk_index(int after) const;
    int getReplacedDriveID(int spare) const;
    void get_rebuilding_drive_bitmap(bmic_drive_bitmap_t* map) const;
    uint64_t find_highest_block_used(int bmic_drive_number) const;
    uint64_t getConsumedPhysicalBytes() const;
    bool getAtLeastOneSpareAvailable() const;
    int getDeleteable() const;
    CobaltLogicalDriveMultiPathAccess getMultiPathAccess() const;
    int physPathsInErrorCount() const;
    bool allPhysPathsFailed() const;
    std::vector<BMIC_drive_to_parity_group_tuple> getBMICDriveToParityGroupTuples() const;
    uint16_t getRelatedLUN() const;
    CobaltLogicalDiskVolumeTypeEnum getLogicalVolumeType() const;
    CobaltLogicalDiskVolCacheStateEnum getCacheVolumeCacheState() const;
    EncryptionLDStatusEnum getEncryptionStatus() const;
    CobaltLogicalSSDFastlaneStatusEnum getSSDFastlaneStatus() const;
    CobaltAcceleratorStatusEnum getAcceleratorStatus() const { return _acceleratorStatus; }
    void setAcceleratorStatus(CobaltAcceleratorStatusEnum v) { _acceleratorStatus = v; }
    void setPhysicalDiskBlockSize(int v) { physicalDiskBlockSize = v; }

    // The value record of this volume, as the page hands it out.
    CobaltLogicalDisk toValue() const;

private:
    friend struct CBLogicalDiskTestAccess;

    template <typename Transport>
    int refresh(Transport& t, bool full_rescan_needed, CB_logical_disk* previous_data);
    void copyFrom(const CB_logical_disk& other);
    void freeBuffers();
    uint64_t blocksPerDrive() const;
    uint64_t blocksLeft() const;
    void dataMap(bmic_drive_bitmap_t* map) const;
    void spareMap(bmic_drive_bitmap_t* map) const;
    // Paths of the member drives the owner holds: total and in error.
    void memberPaths(int& total, int& inError, int& fewestPaths, int& fewestWorking) const;

    int log_drv_number;
    bmic_sense_configuration_t* configuration;
    bmic_identify_logical_drive_t* identify_logical_drive;
    bmic_identify_logical_drive_status_t* identify_logical_drive_status;
    size_t identify_logical_drive_status_size;
    std::string os_name;
    CobaltAcceleratorStatusEnum _acceleratorStatus;
    int physicalDiskBlockSize;
    uint16_t _parityGroupDataSize;
    void* _parityGroupData;
    CobaltControllerPrivateData* _host_ctlrptr;
};

#endif

/*
 * Keeps the properties of a volume as plain values behind generated getters and setters, so a
 * record can be copied and compared without reaching back to the controller. Drives are referred
 * to by id, and the logicalTo calls turn those ids into records from a drive list that the caller
 * supplies. Two lists, the last drive snapshot and the drive-to-group pairs, sit in guarded
 * holders; the other fields have no lock. Between generations a volume is recognised by its serial
 * number, which has to be set before records are compared or searched.
 */
#ifndef KAV_COBALT_LOGICAL_DISK_H
#define KAV_COBALT_LOGICAL_DISK_H
// The value record of one logical drive (volume) of an array controller,
// its member drives and parity groups, and the helpers that find new,
// removed and changed volumes between two generations.

#include <cstdint>
#include <string>
#include <vector>

#include "CobaltLogicalDiskEnums.h"
#include "CobaltPhysicalDisk.h"
#include "CobaltRecordHelpers.h"
#include "KAVExport.h"
#include "Logger.h"

// getParityGroupIDs returns plain uint16_t values, so widening this type means changing that
// signature too.
typedef uint16_t CobaltParityGroupIDType;

// One pair states that one drive belongs to one parity group; a group of several drives takes
// several pairs with the same parity_group.
struct BMIC_drive_to_parity_group_tuple {
    // This is 16 bits wide while DiskIDType has 32. Storing NoDisk here would cut it to 0xFFFF,
    // which no longer equals NoDisk after widening.
    uint16_t bmic_drive_number;
    CobaltParityGroupIDType parity_group;
};

class KAV_EXPORT CobaltLogicalDisk {
public:
    // All 32 bits are set because 0 cannot mean "none": it is the diskID a new CobaltPhysicalDisk
    // starts with.
    static constexpr DiskIDType NoDisk = 0xFFFFFFFF;

    CobaltLogicalDisk();
    // The reference is not const, so a temporary logger cannot be passed; explicit stops a Logger
    // from turning into a volume unnoticed.
    explicit CobaltLogicalDisk(Logger& log);
    // The default copy works as long as every member can be copied, the guarded holders included.
    // Declaring it also suppresses the implicit move, so a vector that grows copies its volumes,
    // strings and lists with them.
    CobaltLogicalDisk(const CobaltLogicalDisk& other) = default;
    CobaltLogicalDisk& operator=(const CobaltLogicalDisk& other) = default;
    virtual ~CobaltLogicalDisk();

// Getters return by value, so a caller keeps its own copy of a string after the volume changes.
// Neither accessor takes a lock, so threads that share one record need their own synchronisation.
#define COBALT_LD_ACCESSORS(Name, Type, member)                                                    \
    Type get##Name() const { return member; }                                                      \
    void set##Name(Type v) { member = v; }

    COBALT_LD_ACCESSORS(BlockSize, uint32_t, _blockSize)
    COBALT_LD_ACCESSORS(TotalBlocks, uint64_t, _totalBlocks)
    COBALT_LD_ACCESSORS(DriveLabel, std::string, _driveLabel)
    COBALT_LD_ACCESSORS(SerialNumber, std::string, _serialNumber)
    COBALT_LD_ACCESSORS(OSName, std::string, _osName)
    COBALT_LD_ACCESSORS(AtLeastOneSpareAvailable, bool, _atLeastOneSpareAvailable)
    COBALT_LD_ACCESSORS(LogicalVolumeNumber, int, _logicalVolumeNumber)
    COBALT_LD_ACCESSORS(StripeSize, uint64_t, _stripeSize)
    COBALT_LD_ACCESSORS(PercentComplete, int, _percentComplete)
    COBALT_LD_ACCESSORS(Deleteable, bool, _deleteable)
    COBALT_LD_ACCESSORS(RelatedLUN, uint16_t, _RelatedLUN)
    COBALT_LD_ACCESSORS(LogicalVolumeType, CobaltLogicalDiskVolumeTypeEnum, _LogicalVolumeType)
    COBALT_LD_ACCESSORS(CacheVolumeCacheState, CobaltLogicalDiskVolCacheStateEnum, _CacheVolumeCacheState)
    COBALT_LD_ACCESSORS(Tolerance, CobaltLogicalToleranceEnum, _tolerance)
    COBALT_LD_ACCESSORS(Status, CobaltLogicalDiskStatusEnum, _status)
    COBALT_LD_ACCESSORS(ConsumedPhysicalBytes, uint64_t, _consumedPhysicalBytes)
    COBALT_LD_ACCESSORS(AcceleratorStatus, CobaltAcceleratorStatusEnum, _acceleratorStatus)
    COBALT_LD_ACCESSORS(MultiPathAccess, CobaltLogicalDriveMultiPathAccess, _multiPathAccess)
    COBALT_LD_ACCESSORS(RapidParityPercentComplete, float, _RapidParityPercentComplete)
    COBALT_LD_ACCESSORS(SSDFastlaneStatus, CobaltLogicalSSDFastlaneStatusEnum, _SSDFastlaneStatus)
#undef COBALT_LD_ACCESSORS

    void getEncryptionStatus(EncryptionLDStatusEnum& v) const { v = _EncryptionStatus; }
    void setEncryptionStatus(const EncryptionLDStatusEnum& v) { _EncryptionStatus = v; }

    // Member drives of disks, in the order of the id lists.
    std::vector<CobaltPhysicalDisk> logicalToDatas(const std::vector<CobaltPhysicalDisk>& disks) const;
    // Unlike logicalToDatas, this takes the list by non-const reference, so a const list or a
    // temporary cannot be passed.
    std::vector<CobaltPhysicalDisk> logicalToSpares(std::vector<CobaltPhysicalDisk>& disks) const;
    std::vector<CobaltPhysicalDisk> logicalToAllPhysicals(std::vector<CobaltPhysicalDisk>& disks) const;
    // The drive a spare stands in for, and the spare standing in for a drive; NoDisk when none.
    DiskIDType getReplacedDiskID(DiskIDType spare) const;
    DiskIDType getSpareDiskID(DiskIDType data) const;
    // The result is a separate vector, so a later setLastAllPhysicalDisks does not alter what a
    // caller is already walking through.
    std::vector<CobaltPhysicalDisk> getLastAllPhysicalDisks() const;
    void setLastAllPhysicalDisks(std::vector<CobaltPhysicalDisk>& disks);

    void setBMICDriveToParityGroupTuples(const std::vector<BMIC_drive_to_parity_group_tuple>& tuples);
    // Each group once, in order of first appearance.
    std::vector<uint16_t> getParityGroupIDs() const;
    std::vector<CobaltPhysicalDisk> getPhysicalDisksInParityGroup(CobaltParityGroupIDType id,
                                                                  const std::vector<CobaltPhysicalDisk>& disks) const;

    // Change mask against the volume of other with the same serial number
    // (0x1 when none; index is then left alone).
    uint32_t compare(std::vector<CobaltLogicalDisk>& other, unsigned int& index);
    bool _logicalCBdiskInVector(std::vector<CobaltLogicalDisk>& disks) const;

    static const char* statusToStr(const CobaltLogicalDiskStatusEnum& v);
    static const char* toleranceToStr(const CobaltLogicalToleranceEnum& v);
    static const char* multiPathAccessToStr(CobaltLogicalDriveMultiPathAccess v);
    // The non-const reference needs a variable, which fits getEncryptionStatus: let it fill a
    // local variable, then pass that variable here.
    static const char* EncryptionStatusToStr(EncryptionLDStatusEnum& v);
    static const char* SSDFastlaneStatusToStr(const CobaltLogicalSSDFastlaneStatusEnum& v);
    static std::string acceleratorStatusToStr(CobaltAcceleratorStatusEnum v);
    static std::string logicalVolumeTypeToStr(CobaltLogicalDiskVolumeTypeEnum v);
    static std::string cacheVolumeCacheStateToStr(CobaltLogicalDiskVolCacheStateEnum v);

    // Public and without a lock. The order matters, since logicalToDatas returns the drives in the
    // order of these ids.
    std::vector<DiskIDType> dataDiskIDs;
    std::vector<DiskIDType> spareDiskIDs;
    std::vector<DiskIDType> replacedDiskIDs;

private:
    // The guard covers this list alone. A reader can still see a new snapshot beside older values
    // in the plain fields.
    CobaltRecord::Guarded<std::vector<CobaltPhysicalDisk>> _lastPhysicalDisks;
    // Held apart from the drive snapshot, so replacing both is two steps and not one atomic
    // change.
    CobaltRecord::Guarded<std::vector<BMIC_drive_to_parity_group_tuple>> _driveToParityGroup;
    Logger _log;
    uint32_t _blockSize = 0;
    uint64_t _totalBlocks = 0;
    // A volume whose label was not set shows this word, which differs from a label set to the
    // empty string.
    std::string _driveLabel = "Undefined";
    // Starts empty, unlike the drive record's serial number, which starts as "Undefined".
    std::string _serialNumber;
    std::string _osName;
    bool _atLeastOneSpareAvailable = false;
    int _logicalVolumeNumber = 0;
    uint64_t _stripeSize = 0;
    // -1 lies outside 0 to 100, so "no figure" cannot be mistaken for an operation that stands at
    // 0 percent.
    int _percentComplete = -1;
    bool _deleteable = false;
    // All 16 bits are set, which leaves 0 free to be a real LUN.
    uint16_t _RelatedLUN = 0xFFFF;
    CobaltLogicalDiskVolumeTypeEnum _LogicalVolumeType = CobaltLogicalDiskVolumeTypeUnKnown;
    CobaltLogicalDiskVolCacheStateEnum _CacheVolumeCacheState = CobaltLogicalDiskVolCacheStateUnknown;
    CobaltLogicalToleranceEnum _tolerance = CobaltLogicalToleranceUnknown;
    CobaltLogicalDiskStatusEnum _status = CobaltLogicalDiskStatusUnknown;
    uint64_t _consumedPhysicalBytes = 0;
    CobaltAcceleratorStatusEnum _acceleratorStatus = CobaltLogicalDiskAcceleratorStatusUnknown;
    CobaltLogicalDriveMultiPathAccess _multiPathAccess = CobaltLogicalDiskMultiPathUnknown;
    EncryptionLDStatusEnum _EncryptionStatus = EncryptionLDStatusUnknown;
    // Starts at 0, not -1, so an unset figure reads the same as one that has not advanced.
    float _RapidParityPercentComplete = 0;
    CobaltLogicalSSDFastlaneStatusEnum _SSDFastlaneStatus = CobaltLogicalUnknow;
};

// Returns copies of the records, so the result stays usable after both generations are gone. The
// drive counterpart, findNewCBPhysicalDisks, fills a vector given by the caller instead.
KAV_EXPORT std::vector<CobaltLogicalDisk> findNewCBLogicalDisks(const std::vector<CobaltLogicalDisk>& previous,
                                                               const std::vector<CobaltLogicalDisk>& current);
KAV_EXPORT std::vector<CobaltLogicalDisk> findRemovedCBLogicalDisks(const std::vector<CobaltLogicalDisk>& previous,
                                                                   const std::vector<CobaltLogicalDisk>& current);
// The serial number is the whole key here, whereas the search for a physical drive can also use
// enclosure box and bay.
KAV_EXPORT long findLogicalDiskInVector(std::string serialNumber, const std::vector<CobaltLogicalDisk>& disks);

#endif

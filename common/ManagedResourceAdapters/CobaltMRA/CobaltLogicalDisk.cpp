/*
 * Resolves the drive ids stored in a logical disk record against a list of physical disks supplied
 * by the caller, for data drives, spares and parity groups. The record does not hold those drives
 * itself, so results are copies and only as current as the list passed in. Snapshots of logical
 * disks are matched by serial number, which compare and the find functions all do through
 * findLogicalDiskInVector. The tables at the top supply the text for enum values.
 */
#include "CobaltLogicalDisk.h"

#include "CobaltRecordHelpers.h"

using CobaltRecord::textOf;

namespace {

// The values are sparse, so each entry carries its own and statusToStr searches for it. 3 and 4
// share one text, and 0x800f has no entry, so it comes out as "illegal value".
const struct {
    int value;
    const char* text;
} kStatusTexts[] = {
    {0, "Unknown"},
    {1, "Other"},
    {2, "Ok"},
    {3, "Failed"},
    {4, "Failed"},
    {0x8000, "Bad Drive Connection"},
    {0x8001, "Currently Expanding"},
    {0x8002, "Overheating"},
    {0x8003, "Was Overheating"},
    {0x8004, "Interim Recovery"},
    {0x8005, "Not Configured"},
    {0x8006, "Not Yet Available"},
    {0x8007, "Queued for Expansion"},
    {0x8008, "Ready for Recovery"},
    {0x8009, "Currently Recovering"},
    {0x800a, "Wrong Device Replaced"},
    {0x800b, "Erase in Progress"},
    {0x800c, "Erase Completed"},
    {0x800d, "Path In Error"},
    {0x800e, "No Access Encrypted with No Controller Key"},
    {0x8010, "No Access Encrypted with Controller Encryption Not Enabled"},
    {0x8011, "Transforming from Unencrypted to Encrypted"},
    {0x8012, "New Logical Drive Key Rekey In Progress"},
    {0x8013, "Unencrypted To Encrypted Transformation Not Started"},
    {0x8014, "New Logical Drive Key Rekey Request Received"},
    {0x8015, "SCSI ID Conflict"},
    {0x8016, "Ejected"},
    {0x8017, "FPI In Progress"},
    {0x8018, "FPI Pending"},
};

// Here and in the tables below, position is the only link between value and text: 1 is "RAID 0"
// and 5 is "RAID 5". An entry inserted in the middle would shift the text of every later value, so
// new ones belong where the enum puts them.
const char* const kTolerance[] = {"Unknown", "RAID 0",  "RAID 1",  "RAID 1 + 0", "RAID 4",     "RAID 5",   "RAID 5 + 1",
                                  "RAID 6",  "RAID 50", "RAID 60", "RAID 1 KTR", "RAID 10 KTR", "RAID RAM", "No RAID"};
const char* const kMultiPath[] = {"Unknown", "Not supported", "Not configured", "Redundant", "Non-redundant"};
const char* const kEncryption[] = {"Unknown", "Other", "Encrypted", "Not Encrypted"};
const char* const kFastlane[] = {"Unknown", "Other", "SSD Fastlane Enabled", "SSD Fastlane Disabled", "Update Driver"};
const char* const kVolumeType[] = {"Unknown", "Other", "Data LUN", "Cache LUN"};
const char* const kCacheState[] = {"Unknown",
                                   "Other",
                                   "Fully Functional",
                                   "Limited",
                                   "Cache LUN Offline",
                                   "Primary LUN Offline",
                                   "Not Configured",
                                   "Cache Data Flushed From DDR",
                                   "Still Being Configured"};

std::vector<CobaltPhysicalDisk> drivesOf(const std::vector<DiskIDType>& ids, const std::vector<CobaltPhysicalDisk>& disks)
{
    std::vector<CobaltPhysicalDisk> out;
    // The result follows the order of ids, not of disks: ids 3, 1 against disks 1, 2, 3 give 3, 1.
    // Ids with no matching disk are dropped silently, so the result may be shorter than ids, and
    // an id listed twice gives its disk twice.
    for (DiskIDType id : ids)
        for (const auto& d : disks)
            if (d.getId() == id)
                out.push_back(d);
    return out;
}

DiskIDType pairedEntry(const std::vector<DiskIDType>& keys, const std::vector<DiskIDType>& values, DiskIDType key)
{
    // The two lists are paired by position, and the shorter one sets the limit. With keys 7, 8 and
    // the single value 2, key 7 gives 2 and key 8 gives NoDisk. If a key is repeated, its first
    // position wins.
    for (size_t i = 0; i < keys.size() && i < values.size(); ++i)
        if (keys[i] == key)
            return values[i];
    return CobaltLogicalDisk::NoDisk;
}

} // namespace

CobaltLogicalDisk::CobaltLogicalDisk() = default;

CobaltLogicalDisk::CobaltLogicalDisk(Logger& log)
{
    _log = log;
    _log.appendLogSource(":");
    _log.appendLogSource("CobaltLogicalDisk");
    _log.info("cxtor()");
}

CobaltLogicalDisk::~CobaltLogicalDisk()
{
    _log.info("dxtor()");
}

std::vector<CobaltPhysicalDisk> CobaltLogicalDisk::logicalToDatas(const std::vector<CobaltPhysicalDisk>& disks) const
{
    return drivesOf(dataDiskIDs, disks);
}

std::vector<CobaltPhysicalDisk> CobaltLogicalDisk::logicalToSpares(std::vector<CobaltPhysicalDisk>& disks) const
{
    return drivesOf(spareDiskIDs, disks);
}

std::vector<CobaltPhysicalDisk> CobaltLogicalDisk::logicalToAllPhysicals(std::vector<CobaltPhysicalDisk>& disks) const
{
    // Data drives come first, then spares. A drive whose id is in both lists appears twice.
    std::vector<CobaltPhysicalDisk> out = logicalToDatas(disks);
    std::vector<CobaltPhysicalDisk> spares = logicalToSpares(disks);
    out.insert(out.end(), spares.begin(), spares.end());
    return out;
}

DiskIDType CobaltLogicalDisk::getReplacedDiskID(DiskIDType spare) const
{
    // Reads the same pair of lists as getSpareDiskID, in the other direction: with spare 9 at the
    // position of replaced drive 4, this maps 9 to 4 and the other maps 4 to 9. Both lists must
    // therefore be filled in the same order.
    return pairedEntry(spareDiskIDs, replacedDiskIDs, spare);
}

DiskIDType CobaltLogicalDisk::getSpareDiskID(DiskIDType data) const
{
    return pairedEntry(replacedDiskIDs, spareDiskIDs, data);
}

std::vector<CobaltPhysicalDisk> CobaltLogicalDisk::getLastAllPhysicalDisks() const
{
    return _lastPhysicalDisks.get();
}

void CobaltLogicalDisk::setLastAllPhysicalDisks(std::vector<CobaltPhysicalDisk>& disks)
{
    _lastPhysicalDisks.set(disks);
}

void CobaltLogicalDisk::setBMICDriveToParityGroupTuples(const std::vector<BMIC_drive_to_parity_group_tuple>& tuples)
{
    // Replaces the whole earlier mapping; tuples are not merged.
    _driveToParityGroup.set(tuples);
}

std::vector<uint16_t> CobaltLogicalDisk::getParityGroupIDs() const
{
    std::vector<uint16_t> ids;
    for (const auto& t : _driveToParityGroup.get()) {
        // Keeps each group once, in order of first appearance: tuples with groups 1, 0, 1, 0 give
        // 1, 0. Without tuples the result is empty.
        bool seen = false;
        for (uint16_t id : ids)
            seen = seen || id == t.parity_group;
        if (!seen)
            ids.push_back(t.parity_group);
    }
    return ids;
}

std::vector<CobaltPhysicalDisk> CobaltLogicalDisk::getPhysicalDisksInParityGroup(
    CobaltParityGroupIDType id, const std::vector<CobaltPhysicalDisk>& disks) const
{
    // Only data drives are candidates, so a tuple that names a drive serving purely as a spare
    // adds nothing.
    std::vector<CobaltPhysicalDisk> datas = logicalToDatas(disks);
    std::vector<CobaltPhysicalDisk> out;
    // The result follows tuple order: with drive 4 in group 0, drive 5 in group 1 and drive 6 in
    // group 0, asking for group 0 gives 4, then 6.
    for (const auto& t : _driveToParityGroup.get()) {
        if (t.parity_group != id)
            continue;
        for (const auto& d : datas)
            if (d.getId() == t.bmic_drive_number) {
                out.push_back(d);
                // One tuple adds at most one disk, even if the data list holds the same id twice.
                break;
            }
    }
    return out;
}

// Builds a bit mask of what differs from the record with the same serial number. 0x1 means there
// is none, and index is then left untouched; 0 means the compared fields are equal.
uint32_t CobaltLogicalDisk::compare(std::vector<CobaltLogicalDisk>& other, unsigned int& index)
{
    long at = findLogicalDiskInVector(_serialNumber, other);
    if (at < 0)
        return 0x1;
    index = static_cast<unsigned int>(at);
    const CobaltLogicalDisk& o = other[at];
    // Each field has its own bit, so changes add up: a new label (0x4) and a new status (0x10)
    // give 0x14. A difference in any other field does not show in the mask.
    uint32_t mask = 0;
    if (_totalBlocks != o._totalBlocks)
        mask |= 0x2;
    if (_driveLabel != o._driveLabel)
        mask |= 0x4;
    if (_tolerance != o._tolerance)
        mask |= 0x8;
    if (_status != o._status)
        mask |= 0x10;
    return mask;
}

bool CobaltLogicalDisk::_logicalCBdiskInVector(std::vector<CobaltLogicalDisk>& disks) const
{
    // Only the serial number counts; a disk whose size or status has changed is still found.
    return findLogicalDiskInVector(_serialNumber, disks) >= 0;
}

const char* CobaltLogicalDisk::statusToStr(const CobaltLogicalDiskStatusEnum& v)
{
    for (const auto& s : kStatusTexts)
        if (s.value == v)
            return s.text;
    return "illegal value";
}

const char* CobaltLogicalDisk::toleranceToStr(const CobaltLogicalToleranceEnum& v)
{
    return textOf(kTolerance, v, "illegal tolerance value");
}

const char* CobaltLogicalDisk::multiPathAccessToStr(CobaltLogicalDriveMultiPathAccess v)
{
    // The fallback equals the table's first text, so an out-of-range value cannot be told from a
    // real "Unknown", unlike in the other table lookups.
    return textOf(kMultiPath, v, "Unknown");
}

// The parameter is a non-const reference, so callers need a variable of the enum type; a getter's
// returned value cannot be passed directly.
const char* CobaltLogicalDisk::EncryptionStatusToStr(EncryptionLDStatusEnum& v)
{
    return textOf(kEncryption, v, "illegal encryption state value");
}

const char* CobaltLogicalDisk::SSDFastlaneStatusToStr(const CobaltLogicalSSDFastlaneStatusEnum& v)
{
    return textOf(kFastlane, v, "illegal SSD Fastlane status value");
}

std::string CobaltLogicalDisk::acceleratorStatusToStr(CobaltAcceleratorStatusEnum v)
{
    return v == CobaltLogicalDiskAcceleratorStatusEnabled    ? "Enabled"
           : v == CobaltLogicalDiskAcceleratorStatusDisabled ? "Disabled"
                                                             : "Unknown";
}

std::string CobaltLogicalDisk::logicalVolumeTypeToStr(CobaltLogicalDiskVolumeTypeEnum v)
{
    return textOf(kVolumeType, v, "illegal Logical Volume Type value");
}

std::string CobaltLogicalDisk::cacheVolumeCacheStateToStr(CobaltLogicalDiskVolCacheStateEnum v)
{
    return textOf(kCacheState, v, "illegal Cache Volume Cache State value");
}

std::vector<CobaltLogicalDisk> findNewCBLogicalDisks(const std::vector<CobaltLogicalDisk>& previous,
                                                    const std::vector<CobaltLogicalDisk>& current)
{
    std::vector<CobaltLogicalDisk> out;
    // Keeps the order of current and copies its records. With an empty previous list every disk is
    // new.
    for (const auto& d : current)
        if (findLogicalDiskInVector(d.getSerialNumber(), previous) < 0)
            out.push_back(d);
    return out;
}

std::vector<CobaltLogicalDisk> findRemovedCBLogicalDisks(const std::vector<CobaltLogicalDisk>& previous,
                                                        const std::vector<CobaltLogicalDisk>& current)
{
    // Removed is new with the roles swapped: for previous A, B and current B, C, this returns A
    // while findNewCBLogicalDisks returns C. The copies come from previous, so they show the last
    // known state of the disks that went away.
    return findNewCBLogicalDisks(current, previous);
}

long findLogicalDiskInVector(std::string serialNumber, const std::vector<CobaltLogicalDisk>& disks)
{
    // The first match wins when a serial number is repeated. Empty serial numbers compare equal as
    // well, so two disks without one are taken for the same disk.
    for (size_t i = 0; i < disks.size(); ++i)
        if (disks[i].getSerialNumber() == serialNumber)
            return static_cast<long>(i);
    return -1;
}

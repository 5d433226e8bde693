/*
 * Holds the raw controller answers about one logical drive and decodes them into status,
 * tolerance, sizes, progress and path health. An update_all overload wraps its way of reaching the
 * controller in a transport object, and refresh then fills the status, configuration, identify and
 * parity buffers in that order. Each object owns its heap buffers and copies them deeply, while
 * the controller pointer is only borrowed and is not copied. Most getters read the buffers without
 * a null check, so a successful update must come first. toValue runs the getters on a private copy
 * and gathers the results into a plain record.
 */
#include "CB_logical_disk.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "CB_physical_disk.h"
#include "CobaltControllerPrivateData.h"
#include "CobaltRecordHelpers.h"

namespace {

// A command that ends with this status has delivered only part of its data. refresh accepts it and
// fills in from the previous record where there is one.
const uint32_t kStatusUnderrun = 2;
const size_t kStatusPrefix = 1536; // bytes of the status buffer taken over on an underrun
// Status byte of a drive number with no volume behind it; refresh reports it as a failure.
const uint8_t kNotConfigured = 2;
// A 32-bit count of all ones is a marker, not a number: the real value is in a wider field or in a
// pair of low and high words.
const uint32_t kWide = 0xFFFFFFFFu;

bool acceptable(const cobalt_error_info_t& err)
{
    return err.command_status == 0 || err.command_status == kStatusUnderrun;
}

// Null means either that there was nothing to copy or that memory ran out. Callers therefore
// derive the stored size from the returned pointer, not from the source.
template <typename T>
T* duplicate(const T* src, size_t size)
{
    if (src == nullptr)
        return nullptr;
    T* p = static_cast<T*>(std::malloc(size));
    if (p != nullptr)
        std::memcpy(p, src, size);
    return p;
}

// The two ways to reach a controller, with one call shape for the refresh.
struct NodeTransport {
    char* node;
    int fd;
    uint8_t* lun;
    int status(int ld, bmic_identify_logical_drive_status_t** b, uint32_t* s, cobalt_error_info_t* e)
    {
        return bmic_identify_logical_drive_status_alloc(fd, lun, ld, b, s, e);
    }
    int config(int ld, bmic_sense_configuration_t* b, cobalt_error_info_t* e)
    {
        return bmic_sense_configuration(fd, lun, static_cast<uint32_t>(ld), b, e);
    }
    int identify(int ld, bmic_identify_logical_drive_t* b, cobalt_error_info_t* e)
    {
        return bmic_identify_logical_drive(fd, lun, ld, b, e);
    }
    int parity(int ld, void** b, uint32_t* s, cobalt_error_info_t* e)
    {
        return bmic_allocate_and_get_mirror_drive_pairs_and_parity_drive_groups(fd, lun, ld, b, s, e);
    }
    // A failed lookup and an empty name both become "Unknown", so a missing device name doesn't
    // fail the refresh.
    bool osName(int ld, std::string& name)
    {
        char buf[1024];
        if (bmic_logical_drive_os_name(fd, node, lun, ld, buf, sizeof buf) != 0 || buf[0] == '\0')
            name = "Unknown";
        else
            name = buf;
        return true;
    }
    static const bool testsStatusFirst = false;
};

// Has the same method names and signatures as NodeTransport, which is what lets refresh be one
// template; a call added to one must be added to the other.
struct NativeTransport {
    vmk_MgmtUserHandle h;
    uint32_t slot;
    int status(int ld, bmic_identify_logical_drive_status_t** b, uint32_t* s, cobalt_error_info_t* e)
    {
        return bmic_nqncb_identify_logical_drive_status_alloc(h, slot, ld, b, s, e);
    }
    int config(int ld, bmic_sense_configuration_t* b, cobalt_error_info_t* e)
    {
        return bmic_nqncb_sense_configuration(h, slot, static_cast<uint32_t>(ld), b, e);
    }
    int identify(int ld, bmic_identify_logical_drive_t* b, cobalt_error_info_t* e)
    {
        return bmic_nqncb_identify_logical_drive(h, slot, ld, b, e);
    }
    int parity(int ld, void** b, uint32_t* s, cobalt_error_info_t* e)
    {
        return bmic_nqncb_allocate_and_get_mirror_drive_pairs_and_parity_drive_groups(h, slot, ld, b, s, e);
    }
    bool osName(int, std::string&) { return false; } // the native driver names no device
    // Makes refresh judge the fresh status byte before any bytes of the previous record are laid
    // over it.
    static const bool testsStatusFirst = true;
};

} // namespace

CB_logical_disk::CB_logical_disk() : CB_logical_disk(nullptr) {}

CB_logical_disk::CB_logical_disk(CobaltControllerPrivateData* owner) : CB_logical_disk(owner, -1) {}

CB_logical_disk::CB_logical_disk(CobaltControllerPrivateData* owner, int number)
    : log_drv_number(number), configuration(nullptr), identify_logical_drive(nullptr),
      identify_logical_drive_status(nullptr), identify_logical_drive_status_size(0), os_name("Unknown"),
      _acceleratorStatus(CobaltLogicalDiskAcceleratorStatusUnknown), physicalDiskBlockSize(0),
      _parityGroupDataSize(0), _parityGroupData(nullptr), _host_ctlrptr(owner)
{
}

// Delegates first so that the buffer pointers are null, because copyFrom begins by freeing them.
// The copy has no controller until one is set.
CB_logical_disk::CB_logical_disk(const CB_logical_disk& other) : CB_logical_disk(nullptr)
{
    copyFrom(other);
}

CB_logical_disk& CB_logical_disk::operator=(const CB_logical_disk& other)
{
    // Copying from itself would free the very buffers it is about to read. Assignment leaves the
    // target's own controller pointer as it was.
    if (this != &other)
        copyFrom(other);
    return *this;
}

CB_logical_disk::~CB_logical_disk()
{
    freeBuffers();
    log_drv_number = -1;
}

// Pointers and sizes are reset together, so a second call does nothing and no size outlives its
// buffer. Whatever fills these pointers must come from the malloc family, since free releases it.
void CB_logical_disk::freeBuffers()
{
    std::free(configuration);
    std::free(identify_logical_drive);
    std::free(identify_logical_drive_status);
    std::free(_parityGroupData);
    configuration = nullptr;
    identify_logical_drive = nullptr;
    identify_logical_drive_status = nullptr;
    identify_logical_drive_status_size = 0;
    _parityGroupData = nullptr;
    _parityGroupDataSize = 0;
}

// Does not touch _host_ctlrptr; callers that need questions answered by the controller have to set
// it on the copy themselves.
void CB_logical_disk::copyFrom(const CB_logical_disk& other)
{
    freeBuffers();
    log_drv_number = other.log_drv_number;
    configuration = duplicate(other.configuration, sizeof *configuration);
    identify_logical_drive = duplicate(other.identify_logical_drive, sizeof *identify_logical_drive);
    identify_logical_drive_status =
        duplicate(other.identify_logical_drive_status, other.identify_logical_drive_status_size);
    // If the duplicate failed, the size falls to 0 along with the pointer, so later readers don't
    // trust a length with no data behind it.
    identify_logical_drive_status_size = identify_logical_drive_status ? other.identify_logical_drive_status_size : 0;
    _parityGroupData = duplicate(static_cast<uint8_t*>(other._parityGroupData), other._parityGroupDataSize);
    _parityGroupDataSize = _parityGroupData ? other._parityGroupDataSize : 0;
    os_name = other.os_name;
    _acceleratorStatus = other._acceleratorStatus;
    physicalDiskBlockSize = other.physicalDiskBlockSize;
}

// Works directly on the members, so a failure half way leaves the earlier steps updated and the
// later ones old. prev must be a different object, because its buffers are read after this
// object's own are overwritten or freed. Returns 0 on success and -1 on failure, except that a
// positive code from the parity command is passed on as it is.
template <typename Transport>
int CB_logical_disk::refresh(Transport& t, bool full, CB_logical_disk* prev)
{
    cobalt_error_info_t err;
    // 1. Status, grown by the command library to the size it needs.
    std::memset(&err, 0, sizeof err);
    uint32_t size = static_cast<uint32_t>(identify_logical_drive_status_size);
    if (t.status(log_drv_number, &identify_logical_drive_status, &size, &err) != 0 || !acceptable(err) ||
        identify_logical_drive_status == nullptr) {
        // The command may have replaced the buffer even though it failed, so the recorded size has
        // to follow the pointer here too.
        identify_logical_drive_status_size = identify_logical_drive_status ? size : 0;
        return -1;
    }
    identify_logical_drive_status_size = size;
    if (Transport::testsStatusFirst && identify_logical_drive_status->status == kNotConfigured)
        return -1;
    // Only the start of the old status is taken over, limited by both buffers: with 1024 old bytes
    // and 2048 new ones, 1024 are copied and the rest stays as just read.
    if (err.command_status == kStatusUnderrun && prev && prev->identify_logical_drive_status) {
        size_t n = std::min(std::min(kStatusPrefix, prev->identify_logical_drive_status_size),
                            identify_logical_drive_status_size);
        std::memcpy(identify_logical_drive_status, prev->identify_logical_drive_status, n);
    }
    // Tested after the takeover, so on an underrun the byte judged here may be the one from the
    // previous record.
    if (identify_logical_drive_status->status == kNotConfigured)
        return -1;

    // 2. Sense configuration.
    if (configuration == nullptr) {
        configuration = static_cast<bmic_sense_configuration_t*>(std::calloc(1, sizeof *configuration));
        if (configuration == nullptr)
            return -1;
    }
    std::memset(&err, 0, sizeof err);
    if (t.config(log_drv_number, configuration, &err) != 0 || !acceptable(err))
        return -1;
    // Here an underrun replaces the whole configuration with the previous one, so the block never
    // mixes two reads.
    if (err.command_status == kStatusUnderrun && prev && prev->configuration)
        std::memcpy(configuration, prev->configuration, sizeof *configuration);

    // 3. Identify, taken over when no full rescan is asked.
    if (identify_logical_drive == nullptr) {
        identify_logical_drive =
            static_cast<bmic_identify_logical_drive_t*>(std::calloc(1, sizeof *identify_logical_drive));
        if (identify_logical_drive == nullptr)
            return -1;
    }
    // Without a full rescan the identify command isn't sent at all when the previous record has
    // the data, so a changed label or size shows up only after a full one.
    if (!full && prev && prev->identify_logical_drive) {
        std::memcpy(identify_logical_drive, prev->identify_logical_drive, sizeof *identify_logical_drive);
    } else {
        std::memset(&err, 0, sizeof err);
        if (t.identify(log_drv_number, identify_logical_drive, &err) != 0 || !acceptable(err))
            return -1;
        if (err.command_status == kStatusUnderrun && prev && prev->identify_logical_drive)
            std::memcpy(identify_logical_drive, prev->identify_logical_drive, sizeof *identify_logical_drive);
    }

    // 4. Parity groups of striped parity volumes.
    CobaltLogicalToleranceEnum tol = getTolerance();
    // getTolerance reads the configuration, so this step must follow step 2. Other tolerance
    // levels skip it and send no parity command.
    if ((tol == CobaltLogicalToleranceRAID50 || tol == CobaltLogicalToleranceRAID60) &&
        bmic_logical_drive_has_mirror_info(configuration)) {
        if (full || prev == nullptr) {
            void* fresh = nullptr;
            uint32_t freshSize = 0;
            std::memset(&err, 0, sizeof err);
            int rc = t.parity(log_drv_number, &fresh, &freshSize, &err);
            // An underrun is not an error here: the partial block is dropped, the groups already
            // held stay, and the refresh goes on. A negative code becomes -1 and a positive one is
            // returned unchanged.
            if (rc != 0 || err.command_status == kStatusUnderrun || !acceptable(err)) {
                std::free(fresh);
                if (rc != 0)
                    return rc < 0 ? -1 : rc;
                if (!acceptable(err))
                    return -1;
            } else {
                std::free(_parityGroupData);
                _parityGroupData = fresh;
                // The size field has 16 bits, so a larger block is capped: 70000 is stored as
                // 65535, where a plain cast would leave 4464.
                _parityGroupDataSize = static_cast<uint16_t>(freshSize > 0xFFFF ? 0xFFFF : freshSize);
            }
        } else {
            std::free(_parityGroupData);
            _parityGroupData = nullptr;
            _parityGroupDataSize = 0;
            if (prev->_parityGroupData) {
                // A copy of its own, not a shared pointer, because both objects free their group
                // data.
                _parityGroupData = duplicate(static_cast<uint8_t*>(prev->_parityGroupData), prev->_parityGroupDataSize);
                if (_parityGroupData == nullptr)
                    return -1;
                _parityGroupDataSize = prev->_parityGroupDataSize;
            }
        }
    }

    // 5. The operating system's name of the volume.
    if (!full && prev)
        os_name = prev->os_name;
    else
        t.osName(log_drv_number, os_name);
    return 0;
}

int CB_logical_disk::update_all(char* node, int fd, uint8_t* lun, bool full, CB_logical_disk* prev)
{
    NodeTransport t{node, fd, lun};
    return refresh(t, full, prev);
}

int CB_logical_disk::update_all(vmk_MgmtUserHandle handle, int slot, bool full, CB_logical_disk* prev)
{
    NativeTransport t{handle, static_cast<uint32_t>(slot)};
    return refresh(t, full, prev);
}

// ---- getters ---------------------------------------------------------------

unsigned CB_logical_disk::getBlockSize() const
{
    // Like the other getters that read identify data, this needs the buffer that update_all
    // allocates; on a new object the pointer is null.
    return bmic16_to_cpu(&identify_logical_drive->block_len);
}

// Uses the 32-bit count unless it is all ones, then joins the two halves: high 1 and low 0 give
// 4294967296 blocks.
int64_t CB_logical_disk::getTotalBlocks() const
{
    uint32_t n = bmic32_to_cpu(&identify_logical_drive->num_blks);
    if (n != kWide)
        return n;
    uint64_t lo = bmic32_to_cpu(&identify_logical_drive->big_blocks_available_lo);
    uint64_t hi = bmic32_to_cpu(&identify_logical_drive->big_blocks_available_hi);
    return static_cast<int64_t>(hi << 32 | lo);
}

int64_t CB_logical_disk::getStripeSize() const
{
    // The stripe size is computed in blocks, so it is multiplied by the block size to give bytes;
    // widening first keeps the product in 64 bits.
    return static_cast<int64_t>(bmic_compute_stripe_size_in_blocks(configuration)) * getBlockSize();
}

std::string CB_logical_disk::getDriveLabel() const
{
    return CobaltRecord::field(identify_logical_drive->log_drive_label, sizeof identify_logical_drive->log_drive_label);
}

std::string CB_logical_disk::getSerialNumber() const
{
    // Sixteen bytes become 32 hex digits. Each snprintf also writes a terminator that the next one
    // overwrites, and the last lands in text[32], hence 33 characters.
    char text[33];
    for (int i = 0; i < 16; ++i)
        std::snprintf(text + 2 * i, 3, "%02hhx", identify_logical_drive->unique_volume_id[i]);
    return std::string(text, 32);
}

void CB_logical_disk::dataMap(bmic_drive_bitmap_t* map) const
{
    bmic_get_data_disk_bitmap(configuration, map);
}

void CB_logical_disk::spareMap(bmic_drive_bitmap_t* map) const
{
    bmic_get_spare_disk_bitmap(configuration, map);
}

namespace {
int countDrives(const bmic_drive_bitmap_t& map)
{
    int n = 0;
    // The walk starts from -1 and passes the last drive found back in; a negative result ends it.
    // The other loops over drive maps in this class follow the same pattern.
    for (int d = bmic_next_disk(&map, -1); d >= 0; d = bmic_next_disk(&map, d))
        ++n;
    return n;
}
} // namespace

// fault_type picks the family and data_dist_mode the variant within it, so the same mode means
// different things: mode 7 is RAID 50 under fault type 3 and RAID 60 under 5. Combinations not
// listed come back as unknown.
CobaltLogicalToleranceEnum CB_logical_disk::getTolerance() const
{
    uint16_t fault = bmic16_to_cpu(&configuration->fault_type);
    uint8_t mode = configuration->data_dist_mode;
    switch (fault) {
    case 0:
        return CobaltLogicalToleranceRAID0;
    case 1:
        return mode == 2 || mode == 3 ? CobaltLogicalToleranceRAID4 : CobaltLogicalToleranceUnknown;
    case 2: {
        bmic_drive_bitmap_t map;
        dataMap(&map);
        // Mirroring on one pair and on several share a fault type, so the number of data drives
        // decides: 2 give RAID 1, 4 give RAID 1+0.
        return countDrives(map) <= 2 ? CobaltLogicalToleranceRAID1 : CobaltLogicalToleranceRAID1Plus0;
    }
    case 3:
        if (mode == 2 || mode == 3)
            return CobaltLogicalToleranceRAID5;
        if (mode == 4 || mode == 5 || mode == 7 || mode == 16)
            return CobaltLogicalToleranceRAID50;
        return CobaltLogicalToleranceUnknown;
    case 4:
        return CobaltLogicalToleranceRAID5Plus1;
    case 5:
        return mode == 2 ? CobaltLogicalToleranceRAID6
                         : mode == 7 ? CobaltLogicalToleranceRAID60 : CobaltLogicalToleranceUnknown;
    case 6: {
        // Both fields are widened to int before subtracting, so the difference may go negative and
        // still counts as at most 1. Values of 6 and 2 differ by 4 and give RAID 10.
        int diff = static_cast<int>(bmic16_to_cpu(&configuration->log_drv)) -
                   static_cast<int>(bmic16_to_cpu(&configuration->NumFtDrives));
        return diff <= 1 ? CobaltLogicalToleranceRAID1KTR : CobaltLogicalToleranceRAID10KTR;
    }
    case 128:
        return CobaltLogicalToleranceRAIDRAM;
    default:
        return CobaltLogicalToleranceUnknown;
    }
}

// Bytes 0 and 1 are refined with what the controller knows about erasing and about the member
// drives' paths; all other bytes go through the table. The table is indexed by the byte itself, so
// an entry added or removed in the middle shifts the meaning of those after it.
CobaltLogicalDiskStatusEnum CB_logical_disk::getStatus() const
{
    // Status bytes 2 to 26; 0 (Unknown) where the byte has no meaning.
    static const CobaltLogicalDiskStatusEnum kByByte[] = {
        CobaltLogicalDiskStatusUnknown, CobaltLogicalDiskStatusUnknown,
        CobaltLogicalDiskStatusNotConfigured, CobaltLogicalDiskStatusInterimRecovery,
        CobaltLogicalDiskStatusReadyForRecovery, CobaltLogicalDiskStatusCurrentlyRecovering,
        CobaltLogicalDiskStatusWrongDeviceReplaced, CobaltLogicalDiskStatusBadDriveConnection,
        CobaltLogicalDiskStatusOverHeating, CobaltLogicalDiskStatusWasOverHeating,
        CobaltLogicalDiskStatusCurrentlyExpanding, CobaltLogicalDiskStatusNotYetAvailable,
        CobaltLogicalDiskStatusExpansionQueued, CobaltLogicalDiskStatusScsiIdConflict,
        CobaltLogicalDiskStatusEjected, CobaltLogicalDiskStatusEraseInProgress,
        CobaltLogicalDiskStatusUnknown, CobaltLogicalDiskStatusUnknown,
        CobaltLogicalDiskStatusFPIInProgress, CobaltLogicalDiskStatusFPIPending,
        CobaltLogicalDiskStatusNoAccessEncryptedWithNoControllerKey, CobaltLogicalDiskStatusUnknown,
        CobaltLogicalDiskStatusTransformingFromUnencryptedToEncrypted,
        CobaltLogicalDiskStatusNewLogicalDriveKeyRekeyInProgress,
        CobaltLogicalDiskStatusNoAccessEncryptedWithControllerEncryptionNotEnabled,
        CobaltLogicalDiskStatusUnencryptedToEncryptedTransformationNotStarted,
        CobaltLogicalDiskStatusNewLogicalDriveKeyRekeyRequestReceived,
    };
    uint8_t b = identify_logical_drive_status->status;
    if (b == 0) {
        // A drive that reports itself good is checked for a running erase only when this flag is
        // set, whereas a failed drive is checked whenever there is a controller.
        if ((identify_logical_drive_status->unit_flags & 0x80) && _host_ctlrptr) {
            uint16_t e = _host_ctlrptr->get_logical_drive_erase_status(log_drv_number);
            if (e == 1 || e == 2)
                return CobaltLogicalDiskStatusEraseInProgress;
        }
        return physPathsInErrorCount() > 0 ? CobaltLogicalDiskStatusPhysicalPathInError : CobaltLogicalDiskStatusOk;
    }
    if (b == 1) {
        if (_host_ctlrptr) {
            uint16_t e = _host_ctlrptr->get_logical_drive_erase_status(log_drv_number);
            if (e == 1 || e == 2)
                return CobaltLogicalDiskStatusEraseInProgress;
            // Only the low three bits are compared, so 3 and 11 both mean completed. The test for
            // 1 and 2 above uses the whole value.
            if ((e & 7) == 3)
                return CobaltLogicalDiskStatusEraseCompleted;
        }
        return allPhysPathsFailed() ? CobaltLogicalDiskStatusAllPathsFailed : CobaltLogicalDiskStatusFailed;
    }
    // Byte 26 is the last one in the table; the bound check turns anything higher into unknown
    // instead of reading past the end.
    return b < sizeof kByByte / sizeof kByByte[0] ? kByByte[b] : CobaltLogicalDiskStatusUnknown;
}

uint64_t CB_logical_disk::blocksPerDrive() const
{
    uint32_t n = bmic32_to_cpu(&configuration->blocks_per_drive);
    return n == kWide ? bmic64_to_cpu(&configuration->extended_blocks_per_drive) : n;
}

uint64_t CB_logical_disk::blocksLeft() const
{
    const bmic_identify_logical_drive_status_t* s = identify_logical_drive_status;
    uint32_t n = bmic32_to_cpu(&s->blocks_left_to_recover);
    if (n != kWide)
        return n;
    uint64_t lo = bmic32_to_cpu(&s->big_blocks_to_recover_lo);
    uint64_t hi = bmic32_to_cpu(&s->big_blocks_to_recover_hi);
    return hi << 32 | lo;
}

// Gives progress only for recovering (5), expanding (10) and erasing (15), and -1 in any other
// state. With 1000 blocks per drive and 250 left the result is 100 - 25 = 75.
int CB_logical_disk::getPercentComplete() const
{
    uint8_t b = identify_logical_drive_status->status;
    if (b != 5 && b != 10 && b != 15)
        return -1;
    uint64_t per = blocksPerDrive();
    if (per == 0)
        return -1; // no blocks per drive: progress unknown
    uint64_t left = blocksLeft();
    // The subtraction is unsigned, so more blocks left than the drive has would wrap around; the
    // limit makes that case 0 percent.
    if (left > per)
        left = per;
    return static_cast<int>(100 - left * 100 / per);
}

// Applies only to status 18, parity initialization in progress. Every other state gives 0, not -1
// as in getPercentComplete, so 0 may also mean that nothing is running.
float CB_logical_disk::getRapidParityPercentComplete() const
{
    if (identify_logical_drive_status->status != 18)
        return 0.0f;
    uint64_t per = blocksPerDrive();
    if (per == 0)
        return 0.0f;
    return 100.0f - (static_cast<float>(blocksLeft()) / static_cast<float>(per)) * 100.0f;
}

// The caller supplies the storage and gets a copy, so it stays valid after this object is
// refreshed or destroyed.
int CB_logical_disk::getConfiguration(bmic_sense_configuration_t* out) const
{
    if (configuration == nullptr || out == nullptr)
        return -1;
    std::memcpy(out, configuration, sizeof *out);
    return 0;
}

// *out must be null or a block from malloc with its length in *size, because it may be freed or
// reallocated here; the caller frees it in the end. With no status held the call still returns 0,
// with a null pointer and size 0.
int CB_logical_disk::getLogicalDriveStatus(bmic_identify_logical_drive_status_t** out, size_t* size) const
{
    if (identify_logical_drive_status == nullptr) {
        std::free(*out);
        *out = nullptr;
        *size = 0;
        return 0;
    }
    // A buffer that already has the right length is reused, so repeated calls don't allocate.
    if (*out == nullptr || *size != identify_logical_drive_status_size) {
        void* p = std::realloc(*out, identify_logical_drive_status_size);
        if (p == nullptr) {
            // A failed realloc leaves the old block allocated, so it has to be freed before the
            // pointer is cleared.
            std::free(*out);
            *out = nullptr;
            *size = 0;
            return -1;
        }
        *out = static_cast<bmic_identify_logical_drive_status_t*>(p);
    }
    std::memcpy(*out, identify_logical_drive_status, identify_logical_drive_status_size);
    *size = identify_logical_drive_status_size;
    return 0;
}

// Pass -1 for the first drive and then the last result; a negative return ends the list. The map
// is built anew on each call.
int CB_logical_disk::next_data_disk_index(int after) const
{
    bmic_drive_bitmap_t map;
    dataMap(&map);
    return bmic_next_disk(&map, after);
}

int CB_logical_disk::next_spare_disk_index(int after) const
{
    bmic_drive_bitmap_t map;
    spareMap(&map);
    return bmic_next_disk(&map, after);
}

int CB_logical_disk::getReplacedDriveID(int spare) const
{
    return bmic_replaced_phy_drive(identify_logical_drive_status,
                                   static_cast<uint32_t>(identify_logical_drive_status_size), spare);
}

void CB_logical_disk::get_rebuilding_drive_bitmap(bmic_drive_bitmap_t* map) const
{
    // With no status held the map is cleared, so the caller sees no rebuilding drives instead of
    // whatever its memory contained.
    if (identify_logical_drive_status == nullptr) {
        std::memset(map, 0, sizeof *map);
        return;
    }
    bmic_get_rebuilding_disk_bitmap(identify_logical_drive_status,
                                    static_cast<uint32_t>(identify_logical_drive_status_size), map);
}

// Returns the last block the volume occupies on the given drive: an offset of 0 and 1000 blocks
// give 999. The 0 returned for a drive outside the volume, or with no configuration, can't be told
// from a volume ending at block 0.
uint64_t CB_logical_disk::find_highest_block_used(int drive) const
{
    if (configuration == nullptr)
        return 0;
    bmic_drive_bitmap_t data, spare;
    dataMap(&data);
    spareMap(&spare);
    if (!bmic_disk_in_bitmap(&data, drive) && !bmic_disk_in_bitmap(&spare, drive))
        return 0;
    // A volume of no blocks uses none (the last block would wrap below 0).
    if (blocksPerDrive() == 0)
        return 0;
    // The marker in the 32-bit block count decides for the offset as well: both values come from
    // the 32-bit fields or both from the extended ones. One operand is widened first so that the
    // sum can't overflow 32 bits.
    if (bmic32_to_cpu(&configuration->blocks_per_drive) != kWide)
        return uint64_t(bmic32_to_cpu(&configuration->data_off)) + bmic32_to_cpu(&configuration->blocks_per_drive) -
               1;
    return bmic64_to_cpu(&configuration->extended_offset_to_data) +
           bmic64_to_cpu(&configuration->extended_blocks_per_drive) - 1;
}

// Spares count like data drives: two data drives and one spare with 1000 blocks of 512 bytes give
// 1536000. The block size is 0 until setPhysicalDiskBlockSize is called, and then so is the
// result.
uint64_t CB_logical_disk::getConsumedPhysicalBytes() const
{
    bmic_drive_bitmap_t data, spare;
    dataMap(&data);
    spareMap(&spare);
    uint64_t drives = static_cast<uint64_t>(countDrives(data) + countDrives(spare));
    return drives * blocksPerDrive() * static_cast<uint64_t>(static_cast<int64_t>(physicalDiskBlockSize));
}

bool CB_logical_disk::getAtLeastOneSpareAvailable() const
{
    return identify_logical_drive_status->spare_status & 0x20;
}

int CB_logical_disk::getDeleteable() const
{
    return _host_ctlrptr && _host_ctlrptr->getDeleteable(log_drv_number) ? 1 : 0;
}

// Walks data and spare drives and asks the controller for each one's paths. The first two results
// are sums over all drives, the last two the minimum for a single drive. Two drives with two paths
// each, one path in error and the others active, give 4, 1, 2 and 1.
void CB_logical_disk::memberPaths(int& total, int& inError, int& fewestPaths, int& fewestWorking) const
{
    total = inError = 0;
    // Starts above any expected path count so that the first drive read replaces it.
    fewestPaths = fewestWorking = 255;
    if (_host_ctlrptr == nullptr || configuration == nullptr)
        return;
    bmic_drive_bitmap_t maps[2];
    dataMap(&maps[0]);
    spareMap(&maps[1]);
    for (const bmic_drive_bitmap_t& map : maps) {
        for (int d = bmic_next_disk(&map, -1); d >= 0; d = bmic_next_disk(&map, d)) {
            CB_physical_disk pd;
            // A drive the controller can't describe is left out of the sums and the minimums.
            if (_host_ctlrptr->get_CB_physical_disk(static_cast<uint16_t>(d), pd) != 0)
                continue;
            std::vector<CobaltPhysicalPath> paths = pd.getPaths();
            int working = 0;
            for (const CobaltPhysicalPath& p : paths) {
                ++total;
                if (p.getStatus() == CobaltPhysicalPathStatusError)
                    ++inError;
                if (p.getStatus() == CobaltPhysicalPathStatusActive || p.getStatus() == CobaltPhysicalPathStatusPassive)
                    ++working;
            }
            if (static_cast<int>(paths.size()) < fewestPaths)
                fewestPaths = static_cast<int>(paths.size());
            if (working < fewestWorking)
                fewestWorking = working;
        }
    }
}

CobaltLogicalDriveMultiPathAccess CB_logical_disk::getMultiPathAccess() const
{
    if (_host_ctlrptr == nullptr || !_host_ctlrptr->multiPathSupported())
        return CobaltLogicalDiskMultiPathNotSupported;
    int total, inError, fewestPaths, fewestWorking;
    memberPaths(total, inError, fewestPaths, fewestWorking);
    // The weakest drive decides for the volume: one member with a single path makes it not
    // configured, and one with a single working path out of two makes it non-redundant.
    if (fewestPaths < 2)
        return CobaltLogicalDiskMultiPathNotConfigured;
    return fewestWorking > 1 ? CobaltLogicalDiskMultiPathConfiguredRedundant
                             : CobaltLogicalDiskMultiPathConfiguredNonRedundant;
}

int CB_logical_disk::physPathsInErrorCount() const
{
    int total, inError, fewestPaths, fewestWorking;
    memberPaths(total, inError, fewestPaths, fewestWorking);
    return inError;
}

bool CB_logical_disk::allPhysPathsFailed() const
{
    int total, inError, fewestPaths, fewestWorking;
    memberPaths(total, inError, fewestPaths, fewestWorking);
    return inError == total;
}

std::vector<BMIC_drive_to_parity_group_tuple> CB_logical_disk::getBMICDriveToParityGroupTuples() const
{
    std::vector<BMIC_drive_to_parity_group_tuple> out;
    if (_parityGroupData == nullptr)
        return out;
    bmic_drive_bitmap_t data;
    dataMap(&data);
    for (int d = bmic_next_disk(&data, -1); d >= 0; d = bmic_next_disk(&data, d)) {
        uint16_t group = 0;
        // Drives for which the lookup finds no group are left out, so the list may be shorter than
        // the list of data drives.
        if (bmic_get_mirror_drive_pair_or_drive_group(_parityGroupData, _parityGroupDataSize, d, &group) == 0)
            out.push_back({static_cast<uint16_t>(d), group});
    }
    return out;
}

uint16_t CB_logical_disk::getRelatedLUN() const
{
    return bmic16_to_cpu(&configuration->Other_LUN);
}

CobaltLogicalDiskVolumeTypeEnum CB_logical_disk::getLogicalVolumeType() const
{
    if (configuration->LUcache_flags == 1)
        return CobaltLogicalDiskVolumeTypeCacheLUN;
    if (configuration->LUcache_flags == 2)
        return CobaltLogicalDiskVolumeTypeDataLUN;
    // Reached only when the flags name neither a cache nor a data volume. The controller's feature
    // bit then separates "other" from "unknown".
    if (_host_ctlrptr && _host_ctlrptr->identify_controller && (_host_ctlrptr->identify_controller->features_supported[6] & 0x80))
        return CobaltLogicalDiskVolumeTypeOther;
    return CobaltLogicalDiskVolumeTypeUnKnown;
}

CobaltLogicalDiskVolCacheStateEnum CB_logical_disk::getCacheVolumeCacheState() const
{
    // The values are single bits but are compared as a whole, so a combination such as 3 ends up
    // as Other.
    switch (configuration->LUcache_state) {
    case 1: return CobaltLogicalDiskVolCacheStateFullyFunctional;
    case 2: return CobaltLogicalDiskVolCacheStateLimited;
    case 4: return CobaltLogicalDiskVolCacheStateCacheLUNOffline;
    case 8: return CobaltLogicalDiskVolCacheStatePrimaryLUNOffline;
    case 16: return CobaltLogicalDiskVolCacheStateNotConfigured;
    case 32: return CobaltLogicalDiskVolCacheStateCacheDataFlushedFromDDR;
    case 64: return CobaltLogicalDiskVolCacheStateStillBeingConfigured;
    default: return CobaltLogicalDiskVolCacheStateOther;
    }
}

EncryptionLDStatusEnum CB_logical_disk::getEncryptionStatus() const
{
    return (identify_logical_drive_status->bEncryptionFlags & 1) ? EncryptionLDStatusEncrypted
                                                                 : EncryptionLDStatusNotEncrypted;
}

// The order matters: without a controller nothing is known, and without the controller's feature
// flag the volume's own bit has no meaning, so it is read last.
CobaltLogicalSSDFastlaneStatusEnum CB_logical_disk::getSSDFastlaneStatus() const
{
    if (_host_ctlrptr == nullptr || _host_ctlrptr->identify_controller == nullptr)
        return CobaltLogicalUnknow;
    if (!(bmic32_to_cpu(&_host_ctlrptr->identify_controller->even_more_controller_flags) & 0x20000))
        return CobaltLogicalOther;
    return (configuration->phys_ptab[10] & 0x08) ? CobaltLogicalSSDFastlaneEnabled : CobaltLogicalSSDFastlaneDisabled;
}

CobaltLogicalDisk CB_logical_disk::toValue() const
{
    // Works on a copy because the physical block size has to be set on the way and this method is
    // const. Copying drops the controller pointer, so it is set again before any getter needs it.
    CB_logical_disk raw(*this);
    raw.set_host_ctlrptr(_host_ctlrptr);
    CobaltLogicalDisk v;
    for (int d = raw.next_data_disk_index(-1); d >= 0; d = raw.next_data_disk_index(d)) {
        v.dataDiskIDs.push_back(static_cast<DiskIDType>(d));
        CB_physical_disk pd;
        // Must happen before getConsumedPhysicalBytes is called below, which multiplies by this
        // size. Each readable data drive overwrites it, so the last one counts.
        if (_host_ctlrptr && _host_ctlrptr->get_CB_physical_disk(static_cast<uint16_t>(d), pd) == 0)
            raw.setPhysicalDiskBlockSize(static_cast<int>(pd.getBlockSize()));
    }
    for (int s = raw.next_spare_disk_index(-1); s >= 0; s = raw.next_spare_disk_index(s)) {
        v.spareDiskIDs.push_back(static_cast<DiskIDType>(s));
        // One entry per spare, in step with spareDiskIDs, so the same index in both lists belongs
        // together.
        v.replacedDiskIDs.push_back(static_cast<DiskIDType>(raw.getReplacedDriveID(s)));
    }
    v.setBlockSize(raw.getBlockSize());
    v.setTotalBlocks(static_cast<uint64_t>(raw.getTotalBlocks()));
    v.setDriveLabel(raw.getDriveLabel());
    v.setTolerance(raw.getTolerance());
    v.setStatus(raw.getStatus());
    v.setSerialNumber(raw.getSerialNumber());
    v.setOSName(raw.getOSName());
    v.setLogicalVolumeNumber(raw.getLogicalVolumeNumber());
    v.setStripeSize(static_cast<uint64_t>(raw.getStripeSize()));
    v.setPercentComplete(raw.getPercentComplete());
    v.setAcceleratorStatus(raw.getAcceleratorStatus());
    v.setConsumedPhysicalBytes(raw.getConsumedPhysicalBytes());
    v.setDeleteable(raw.getDeleteable() != 0);
    v.setAtLeastOneSpareAvailable(raw.getAtLeastOneSpareAvailable());
    v.setMultiPathAccess(raw.getMultiPathAccess());
    v.setBMICDriveToParityGroupTuples(raw.getBMICDriveToParityGroupTuples());
    v.setRelatedLUN(raw.getRelatedLUN());
    v.setLogicalVolumeType(raw.getLogicalVolumeType());
    v.setCacheVolumeCacheState(raw.getCacheVolumeCacheState());
    v.setEncryptionStatus(raw.getEncryptionStatus());
    v.setRapidParityPercentComplete(raw.getRapidParityPercentComplete());
    v.setSSDFastlaneStatus(raw.getSSDFastlaneStatus());
    return v;
}

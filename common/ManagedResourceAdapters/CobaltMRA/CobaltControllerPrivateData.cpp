/*
 * Builds and serves an in-memory page of what one controller reports: its own data blocks plus
 * maps of logical drives, physical drives and enclosures. Either update_controller overload wraps
 * its way of reaching the controller in a small transport struct and runs the same refresh
 * template over it. That template fills the controller blocks first, since they supply the counts
 * and bitmaps for the rest, then the logical drives, the physical drives that depend on them, the
 * rebuild marks and the enclosures. An earlier page may be passed in, and a refresh that is not
 * full then copies from it instead of asking the controller again. The getters and queries work on
 * the stored page alone, and the records in the maps point back to the page that owns them, so
 * each copy must be re-pointed.
 */
#include "CobaltControllerPrivateData.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <set>

#include "CobaltZCTArray.h"

namespace {
const uint32_t kMultiPath = 0x20000;       // uiYetMoreControllerFlags
const uint32_t kGasGauge = 0x1000;         // even_more_controller_flags
const uint32_t kCarrierAuthentication = 0x4000;
// The one nonzero command status that is still accepted: the command delivered less data than the
// buffer holds.
const uint32_t kStatusUnderrun = 2;
// Upper bounds for the probing loops: logical drive numbers 0 to 1023 and box numbers 0 to 15 are
// tried, even if the controller's count has not been reached by then.
const int kMaxLogicalDrives = 1024;
const int kMaxBoxes = 16;

// Judges only the status that came back with a command. Callers must test the send function's own
// return value as well, because err says nothing useful if the command never went out.
bool acceptable(const cobalt_error_info_t& err)
{
    return err.command_status == 0 || err.command_status == kStatusUnderrun;
}

// Deep-copies one owned block. A null source is mirrored as null, so "never read" survives the
// copy, and an existing destination is reused instead of reallocated. T must be a flat structure
// without owning pointers, because the bytes are copied as they are.
template <typename T>
void copyBuffer(T*& dst, const T* src)
{
    if (src == nullptr) {
        delete dst;
        dst = nullptr;
        return;
    }
    if (dst == nullptr)
        dst = new T;
    std::memcpy(static_cast<void*>(dst), src, sizeof(T));
}

// One controller-level read under the take-over rule: the other page's
// buffer when no full rescan is asked, else the command (an underrun is
// completed from the other page).
template <typename T, typename Send>
int takeOverOrRead(T*& mine, const T* theirs, bool takeOver, Send send)
{
    // The parentheses zero the new block. It belongs to the page from here on, so the failure
    // returns below need not free it; the destructor does.
    if (mine == nullptr)
        mine = new (std::nothrow) T();
    if (mine == nullptr)
        return -1;
    // If the other page never read this block, control falls through to the command even when a
    // take-over was asked for.
    if (takeOver && theirs != nullptr) {
        std::memcpy(static_cast<void*>(mine), theirs, sizeof(T));
        return 0;
    }
    cobalt_error_info_t err;
    std::memset(&err, 0, sizeof err);
    if (send(mine, &err) != 0 || !acceptable(err))
        return -1;
    // The whole block is replaced, including the bytes the command did deliver. Without an earlier
    // block the short answer stays as it is, on top of the zeros from the allocation or of what
    // the last refresh left.
    if (err.command_status == kStatusUnderrun && theirs != nullptr)
        std::memcpy(static_cast<void*>(mine), theirs, sizeof(T));
    return 0;
}

// Reaches the controller through an open descriptor and a LUN address. It shares no base class
// with NativeTransport; the refresh templates only need both to offer the same method names and
// signatures, so a new read must be added to both. The lun pointer refers to the page's own bytes,
// so the transport must not outlive the call that made it.
struct NodeTransport {
    char* node;
    int fd;
    uint8_t* lun;
    int pci(bmic_controller_pci_info_t* p) { return bmic_get_pci_info(fd, p); }
    int identify(bmic_identify_controller_t* b, cobalt_error_info_t* e) { return bmic_identify_controller(fd, lun, b, e); }
    int posted(bmic_posted_write_status_t* b, cobalt_error_info_t* e) { return bmic_posted_write_status(fd, lun, b, e); }
    // The length 64 must equal the size of InquiryBytes::b, which is the buffer refresh passes in.
    int inquiry(uint8_t* b, cobalt_error_info_t* e) { return bmic_inquiry(fd, lun, 0, b, 64, e); }
    int subsystem(bmic_sense_subsystem_info_t* b, cobalt_error_info_t* e)
    {
        return bmic_sense_subsystem_info(fd, lun, b, e);
    }
    int params(bmic_controller_parameters_t* b, cobalt_error_info_t* e)
    {
        return bmic_sense_controller_parameters(fd, lun, b, e);
    }
    int erase(void* b, cobalt_error_info_t* e) { return bmic_sense_erase_progress(fd, lun, b, e); }
    // The logical drive update is the only one here that also needs the device node name; the
    // others manage with the descriptor.
    int logical(CB_logical_disk& r, bool full, CB_logical_disk* prev) { return r.update_all(node, fd, lun, full, prev); }
    int physical(CB_physical_disk& r, bool full, CB_physical_disk* prev) { return r.update_all(fd, lun, full, prev); }
    int box(CB_enclosure& r, bool full, CB_enclosure* prev) { return r.update_all(fd, lun, full, prev); }
};

// Reaches the controller through a management handle and a slot number, with no LUN address
// involved. The slot is kept as int for the update_all calls, and s() converts it to the unsigned
// type for the command functions.
struct NativeTransport {
    vmk_MgmtUserHandle h;
    int slot;
    uint32_t s() const { return static_cast<uint32_t>(slot); }
    int pci(bmic_controller_pci_info_t* p) { return bmic_nqncb_get_pci_info(h, s(), p); }
    int identify(bmic_identify_controller_t* b, cobalt_error_info_t* e)
    {
        return bmic_nqncb_identify_controller(h, s(), b, e);
    }
    int posted(bmic_posted_write_status_t* b, cobalt_error_info_t* e)
    {
        return bmic_nqncb_posted_write_status(h, s(), b, e);
    }
    int inquiry(uint8_t* b, cobalt_error_info_t* e) { return bmic_nqncb_inquiry(h, s(), 0, b, 64, e); }
    int subsystem(bmic_sense_subsystem_info_t* b, cobalt_error_info_t* e)
    {
        return bmic_nqncb_sense_subsystem_info(h, s(), b, e);
    }
    int params(bmic_controller_parameters_t* b, cobalt_error_info_t* e)
    {
        return bmic_nqncb_sense_controller_parameters(h, s(), b, e);
    }
    int erase(void* b, cobalt_error_info_t* e) { return bmic_nqncb_sense_erase_progress(h, s(), b, e); }
    int logical(CB_logical_disk& r, bool full, CB_logical_disk* prev) { return r.update_all(h, slot, full, prev); }
    int physical(CB_physical_disk& r, bool full, CB_physical_disk* prev) { return r.update_all(h, slot, full, prev); }
    int box(CB_enclosure& r, bool full, CB_enclosure* prev) { return r.update_all(h, slot, full, prev); }
};

// Gives the page's inquiry_buffer a 64-byte view for the command. The cast in refresh therefore
// requires that buffer to be at least 64 bytes long.
struct InquiryBytes {
    uint8_t b[64];
};

} // namespace

// A null block pointer means "not read yet", and the getters and queries test for exactly that.
// The copy constructor relies on these nulls too.
CobaltControllerPrivateData::CobaltControllerPrivateData()
    : slot(0), identify_controller(nullptr), posted_write_status(nullptr), sense_subsystem_info(nullptr),
      sense_controller_parameters(nullptr), pci_info(nullptr), sense_erase_progress(nullptr),
      _unauthenticatedDisksDetected(false)
{
    std::memset(lunaddrbytes, 0, sizeof lunaddrbytes);
    std::memset(inquiry_buffer, 0, sizeof inquiry_buffer);
}

// Delegating to the default constructor first makes the block pointers null before the assignment
// runs. Otherwise copyBuffer would take indeterminate pointers for existing blocks and write to
// them or delete them.
CobaltControllerPrivateData::CobaltControllerPrivateData(const CobaltControllerPrivateData& other)
    : CobaltControllerPrivateData()
{
    *this = other;
}

// Gives this page its own copies of the other page's blocks and records, so either page can be
// destroyed or refreshed without touching the other's memory.
CobaltControllerPrivateData& CobaltControllerPrivateData::operator=(const CobaltControllerPrivateData& other)
{
    // Without this exit, a self-assignment would call memcpy with identical source and
    // destination, which the standard leaves undefined.
    if (this == &other)
        return *this;
    std::memcpy(lunaddrbytes, other.lunaddrbytes, sizeof lunaddrbytes);
    std::memcpy(inquiry_buffer, other.inquiry_buffer, sizeof inquiry_buffer);
    _unauthenticatedDisksDetected = other._unauthenticatedDisksDetected;
    copyBuffer(identify_controller, other.identify_controller);
    copyBuffer(posted_write_status, other.posted_write_status);
    copyBuffer(sense_subsystem_info, other.sense_subsystem_info);
    copyBuffer(sense_controller_parameters, other.sense_controller_parameters);
    copyBuffer(pci_info, other.pci_info);
    // This block is handled apart from the others: it comes from an allocation function, its size
    // is known only through a function, and it is released with free, not delete. If the
    // allocation fails, the copy simply has no erase progress and the erase queries return 0.
    if (other.sense_erase_progress == nullptr) {
        std::free(sense_erase_progress);
        sense_erase_progress = nullptr;
    } else {
        if (sense_erase_progress == nullptr)
            sense_erase_progress = bmic_sense_erase_progress_allocate();
        if (sense_erase_progress != nullptr)
            std::memcpy(sense_erase_progress, other.sense_erase_progress, bmic_sense_erase_progress_size());
    }
    phy_disk = other.phy_disk;
    // The hot-swap flag is set again by hand instead of relying on the record's assignment;
    // get_CB_physical_disk does the same. The lookup with at() cannot throw, since both maps have
    // the same keys after the assignment.
    for (auto& e : phy_disk)
        e.second.setIsHotSwappable(other.phy_disk.at(e.first).getIsHotSwappable());
    log_disk = other.log_disk;
    enclosure = other.enclosure;
    // Must come after the three map assignments, because it re-points the records they have just
    // brought in.
    adopt();
    return *this;
}

// Points each record in the three maps at this page. A record that still named the page it was
// copied from would ask the wrong page, or a destroyed one, for controller data.
void CobaltControllerPrivateData::adopt()
{
    for (auto& e : phy_disk)
        e.second.set_host_ctlrptr(this);
    for (auto& e : log_disk)
        e.second.set_host_ctlrptr(this);
    for (auto& e : enclosure)
        e.second.set_host_ctlrptr(this);
}

// The first five blocks were made with new, the erase progress with a malloc-style allocator, so
// the two kinds of release must not be mixed. Blocks never read are null, which both accept.
CobaltControllerPrivateData::~CobaltControllerPrivateData()
{
    delete identify_controller;
    delete posted_write_status;
    delete sense_subsystem_info;
    delete sense_controller_parameters;
    delete pci_info;
    std::free(sense_erase_progress);
}

// Copies a full address, so lun must point to at least as many bytes as lunaddrbytes holds. Set it
// before the descriptor-based update_controller, whose transport sends commands to this address.
void CobaltControllerPrivateData::set_controller_lunaddrbytes(const uint8_t* lun)
{
    std::memcpy(lunaddrbytes, lun, sizeof lunaddrbytes);
}

// ---- refresh ----------------------------------------------------------------

template <typename Transport>
int CobaltControllerPrivateData::refresh(Transport& t, bool full, CobaltControllerPrivateData* prev)
{
    // The PCI data is asked for only while the page has no block for it, so later refreshes of the
    // same page reuse it. A negative result alone counts as failure here, while the commands below
    // treat any nonzero result as one.
    if (pci_info == nullptr) {
        pci_info = new (std::nothrow) bmic_controller_pci_info_t();
        if (pci_info == nullptr || t.pci(pci_info) < 0)
            return -1;
    }
    _unauthenticatedDisksDetected = false;
    // Without an earlier page there is nothing to take over, so a refresh that is not full still
    // reads the controller blocks.
    bool takeOver = !full && prev != nullptr;
    // Picks the same block pointer out of the earlier page, or null if there is no such page, so
    // each call below names its block only once per side.
    auto theirs = [&](auto member) { return prev ? prev->*member : nullptr; };
    // The identify block has to come first: the erase feature bit, the logical drive count, the
    // bitmap of present drives and the enclosure count are all taken from it. When it is taken
    // over from prev, those counts are the old ones too.
    if (takeOverOrRead(identify_controller, theirs(&CobaltControllerPrivateData::identify_controller), takeOver,
                       [&](bmic_identify_controller_t* b, cobalt_error_info_t* e) { return t.identify(b, e); }) != 0)
        return -1;
    if (takeOverOrRead(posted_write_status, theirs(&CobaltControllerPrivateData::posted_write_status), takeOver,
                       [&](bmic_posted_write_status_t* b, cobalt_error_info_t* e) { return t.posted(b, e); }) != 0)
        return -1;
    {
        // The inquiry data is an array inside the page and not an allocated block, so
        // takeOverOrRead, which works on an owned pointer, cannot be used; the same rule is
        // written out here.
        InquiryBytes* mine = reinterpret_cast<InquiryBytes*>(inquiry_buffer);
        const InquiryBytes* other = prev ? reinterpret_cast<const InquiryBytes*>(prev->inquiry_buffer) : nullptr;
        if (takeOver) {
            std::memcpy(inquiry_buffer, prev->inquiry_buffer, sizeof inquiry_buffer);
        } else {
            cobalt_error_info_t err;
            std::memset(&err, 0, sizeof err);
            if (t.inquiry(mine->b, &err) != 0 || !acceptable(err))
                return -1;
            if (err.command_status == kStatusUnderrun && other)
                std::memcpy(inquiry_buffer, other->b, sizeof inquiry_buffer);
        }
    }
    if (takeOverOrRead(sense_subsystem_info, theirs(&CobaltControllerPrivateData::sense_subsystem_info), takeOver,
                       [&](bmic_sense_subsystem_info_t* b, cobalt_error_info_t* e) { return t.subsystem(b, e); }) != 0)
        return -1;
    if (takeOverOrRead(sense_controller_parameters,
                       theirs(&CobaltControllerPrivateData::sense_controller_parameters), takeOver,
                       [&](bmic_controller_parameters_t* b, cobalt_error_info_t* e) { return t.params(b, e); }) != 0)
        return -1;

    // Erase progress, read on every refresh where the controller reports it.
    if (identify_controller->features_supported[0] & 0x02) {
        // Allocated once and then kept across refreshes. A failed allocation does not end the
        // refresh.
        if (sense_erase_progress == nullptr)
            sense_erase_progress = bmic_sense_erase_progress_allocate();
        if (sense_erase_progress != nullptr) {
            // The block may still hold the previous refresh's answer. Clearing it means a failed
            // command leaves zeros and not outdated progress.
            std::memset(sense_erase_progress, 0, bmic_sense_erase_progress_size());
            cobalt_error_info_t err;
            std::memset(&err, 0, sizeof err);
            // A command that could not be sent is tolerated and leaves the zeros in place, but one
            // that completed with an unacceptable status fails the whole refresh.
            if (t.erase(sense_erase_progress, &err) == 0) {
                if (!acceptable(err))
                    return -1;
                if (err.command_status == kStatusUnderrun && prev && prev->sense_erase_progress)
                    std::memcpy(sense_erase_progress, prev->sense_erase_progress, sizeof(bmic_sense_erase_progress_t));
            }
        }
    }

    // The order matters: the physical drive pass builds its drive set from the logical drives
    // stored here, and the rebuild marks need both maps. This step returns nothing, because a
    // logical drive that cannot be read is just left out.
    refreshLogicalDrives(t, full, prev);
    if (refreshPhysicalDrives(t, full, prev) != 0)
        return -1;
    update_physical_disk_rebuild_status();
    if (refreshEnclosures(t, full, prev) != 0)
        return -1;
    return 0;
}

// Drive numbers can have gaps, so numbers are probed upwards until as many drives as the
// controller counts are stored. With a count of 2 and drives 0 and 3, numbers 1 and 2 fail, 3 is
// stored and the loop ends. If the identify block is absent, the count is -1 and nothing is
// probed.
template <typename Transport>
void CobaltControllerPrivateData::refreshLogicalDrives(Transport& t, bool full, CobaltControllerPrivateData* prev)
{
    // The map is emptied before prev's map is searched, so prev must be a different page; passing
    // this page itself would find no drives.
    log_disk.clear();
    int wanted = number_of_configured_logical_drives();
    int stored = 0;
    for (int n = 0; stored < wanted && n < kMaxLogicalDrives; ++n) {
        CB_logical_disk rec(this, n);
        int rc;
        if (full || prev == nullptr) {
            rc = t.logical(rec, true, nullptr);
        } else {
            // In a partial refresh, numbers the earlier page does not have are skipped without
            // asking the controller. A newly created logical drive thus appears only with a full
            // refresh or one without an earlier page.
            auto it = prev->log_disk.find(n);
            if (it == prev->log_disk.end())
                continue;
            rc = t.logical(rec, false, &it->second);
        }
        // A failed drive does not count as stored, so the loop goes on to higher numbers and may
        // run up to 1023.
        if (rc != 0)
            continue;
        // Read from the page's posted_write_status block, which refresh has filled before it gets
        // here.
        rec.setAcceleratorStatus(getAcceleratorStatus(n));
        // The map holds a copy of rec, so the owner pointer is set once more on the stored record
        // itself.
        auto placed = log_disk.emplace(n, rec);
        placed.first->second.set_host_ctlrptr(this);
        ++stored;
    }
}

// Tries the union of three sets: data drives and spares of the stored logical drives, and drives
// the controller reports as present. With data {0, 1}, spares {2} and present {0, 2, 5}, the
// drives 0, 1, 2 and 5 are tried. A drive that is configured but no longer present is thereby
// still asked.
template <typename Transport>
int CobaltControllerPrivateData::refreshPhysicalDrives(Transport& t, bool full, CobaltControllerPrivateData* prev)
{
    if (identify_controller == nullptr)
        return -1;
    // One answer for the whole controller, given to each stored drive at the end of the loop.
    bool hotplug = bmic_supports_phy_disk_hotplug(identify_controller) != 0;
    bmic_drive_bitmap_t all, activeSpares;
    std::memset(&all, 0, sizeof all);
    std::memset(&activeSpares, 0, sizeof activeSpares);
    // The same pointer and size are handed to getLogicalDriveStatus for each logical drive, and
    // the buffer is freed once after the loop. Freeing it inside the loop would leave a dangling
    // pointer for the next call.
    bmic_identify_logical_drive_status_t* status = nullptr;
    size_t statusSize = 0;
    for (const auto& e : log_disk) {
        bmic_sense_configuration_t cfg;
        // A logical drive without a readable configuration adds no drives to the union, but its
        // status is still examined for active spares.
        if (e.second.getConfiguration(&cfg) == 0) {
            bmic_drive_bitmap_t m;
            bmic_get_data_disk_bitmap(&cfg, &m);
            bmic_or_disk_bitmaps(&all, &m);
            bmic_get_spare_disk_bitmap(&cfg, &m);
            bmic_or_disk_bitmaps(&all, &m);
        }
        if (e.second.getLogicalDriveStatus(&status, &statusSize) == 0 && status != nullptr) {
            bmic_drive_bitmap_t m;
            bmic_get_active_spare_disk_bitmap(status, static_cast<uint32_t>(statusSize), &m);
            bmic_or_disk_bitmaps(&activeSpares, &m);
        }
    }
    std::free(status);
    bmic_drive_bitmap_t present;
    bmic_get_phy_disk_bitmap(identify_controller, &present);
    bmic_or_disk_bitmaps(&all, &present);

    // The controller's numbering offset is a byte: 0x80 must not turn negative.
    uint16_t offset = static_cast<uint8_t>(bmic_drive_number_offset(identify_controller));
    phy_disk.clear();
    // Starting from -1 asks for the first drive in the bitmap, and a negative answer ends the
    // walk.
    for (int d = bmic_next_disk(&all, -1); d >= 0; d = bmic_next_disk(&all, d)) {
        uint16_t drive = static_cast<uint16_t>(d);
        CB_physical_disk rec(this, drive, offset);
        rec.setIsActiveSpare(bmic_disk_in_bitmap(&activeSpares, d) != 0);
        int rc;
        const CB_physical_disk* known = nullptr;
        if (prev != nullptr) {
            auto it = prev->phy_disk.find(drive);
            // An earlier record whose drive number is 0xFFFF is treated as if it did not exist, so
            // that drive is read whole.
            if (it != prev->phy_disk.end() && it->second.GetBMICDriveNumber() != 0xFFFF)
                known = &it->second;
        }
        if (full || known == nullptr) {
            // A drive the previous page lacks (new, or back after a failed
            // refresh) is read whole: without its statistics it would be
            // published without them until it next comes or goes, though a
            // later full rescan reads them.
            rc = t.physical(rec, true, nullptr);
        } else {
            // The earlier record is the starting point, and rec then serves as both target and
            // previous record. Its owner pointer is corrected before the update, so that the
            // update never works through the old page.
            rec = *known;
            rec.set_host_ctlrptr(this);
            rc = t.physical(rec, false, &rec);
        }
        // An unreadable drive is dropped from this page, and the refresh as a whole still
        // succeeds.
        if (rc != 0)
            continue;
        auto placed = phy_disk.emplace(drive, rec);
        placed.first->second.set_host_ctlrptr(this);
        placed.first->second.setIsHotSwappable(hotplug);
    }
    return 0;
}

// Probes box numbers until as many enclosures as the identify block counts have answered. With a
// count of 2 and boxes 0 and 3, the loop ends after box 3. Only a missing identify block makes
// this fail; a silent box does not.
template <typename Transport>
int CobaltControllerPrivateData::refreshEnclosures(Transport& t, bool full, CobaltControllerPrivateData* prev)
{
    if (identify_controller == nullptr)
        return -1;
    // Only a full pass starts from an empty map. A partial one overwrites entries in place and
    // removes the boxes that stopped answering.
    if (full)
        enclosure.clear();
    int wanted = identify_controller->bEnclosureCount;
    int found = 0;
    std::vector<int> gone;
    for (int b = 0; b < kMaxBoxes && found < wanted; ++b) {
        if (full || prev == nullptr) {
            CB_enclosure rec(this, b);
            if (t.box(rec, true, nullptr) == 0) {
                ++found;
                enclosure[b] = rec;
                enclosure[b].set_host_ctlrptr(this);
            }
        } else {
            auto it = prev->enclosure.find(b);
            if (it == prev->enclosure.end())
                continue;
            // Works on a copy, so the earlier page's record stays unchanged and can be passed as
            // the previous state.
            CB_enclosure rec(it->second);
            rec.set_host_ctlrptr(this);
            if (t.box(rec, false, &it->second) == 0) {
                ++found;
                enclosure[b] = rec;
                enclosure[b].set_host_ctlrptr(this);
            } else {
                // Noted here and erased after the loop, so no entry disappears while the loop is
                // still looking boxes up. Erasing a number this page never had does nothing.
                gone.push_back(b);
            }
        }
    }
    for (int b : gone)
        enclosure.erase(b);
    return 0;
}

// Returns 0 when the page is usable and -1 when a controller block could not be read. After a -1
// the page can be a mix of new and old blocks, because the refresh stops at the failing step
// without undoing the earlier ones.
int CobaltControllerPrivateData::update_controller(char* device_node, int fd, bool full,
                                                   CobaltControllerPrivateData* prev)
{
    NodeTransport t{device_node, fd, lunaddrbytes};
    return refresh(t, full, prev);
}

// Same refresh through the management handle. It addresses the controller by the page's slot
// member, so slot must be set before the call.
int CobaltControllerPrivateData::update_controller(vmk_MgmtUserHandle handle, bool full,
                                                   CobaltControllerPrivateData* prev)
{
    NativeTransport t{handle, slot};
    return refresh(t, full, prev);
}

// All marks are cleared first, so a drive whose rebuild has ended loses its mark. After that, one
// logical drive rebuilding onto a drive is enough to mark it, even if others share the drive.
// Drives that are absent from phy_disk are passed over.
void CobaltControllerPrivateData::update_physical_disk_rebuild_status()
{
    for (auto& e : phy_disk)
        e.second.setRebuilding(false);
    for (const auto& l : log_disk) {
        bmic_drive_bitmap_t m;
        l.second.get_rebuilding_drive_bitmap(&m);
        for (int d = bmic_next_disk(&m, -1); d >= 0; d = bmic_next_disk(&m, d)) {
            auto it = phy_disk.find(static_cast<uint16_t>(d));
            if (it != phy_disk.end())
                it->second.setRebuilding(true);
        }
    }
}

// ---- reading the page -------------------------------------------------------

namespace {
// Gives the caller a copy of its own, which later refreshes do not change. Returns -1 and writes
// nothing if the block was never read or out is null.
template <typename T>
int copyOut(const T* mine, T* out)
{
    if (mine == nullptr || out == nullptr)
        return -1;
    std::memcpy(static_cast<void*>(out), mine, sizeof(T));
    return 0;
}
} // namespace

int CobaltControllerPrivateData::get_identify_controller_data(bmic_identify_controller_t* out) const
{
    return copyOut(identify_controller, out);
}

int CobaltControllerPrivateData::get_posted_write_status_data(bmic_posted_write_status_t* out) const
{
    return copyOut(posted_write_status, out);
}

int CobaltControllerPrivateData::get_sense_subsystem_info_data(bmic_sense_subsystem_info_t* out) const
{
    return copyOut(sense_subsystem_info, out);
}

int CobaltControllerPrivateData::get_sense_controller_parameters_data(bmic_controller_parameters_t* out) const
{
    return copyOut(sense_controller_parameters, out);
}

// Copies at most the buffer's size: a larger len leaves the rest of out untouched, so the caller
// should clear it beforehand. No status is returned, and before any inquiry the bytes are zero.
void CobaltControllerPrivateData::get_inquiry_bytes(uint8_t* out, size_t len) const
{
    std::memcpy(out, inquiry_buffer, len < sizeof inquiry_buffer ? len : sizeof inquiry_buffer);
}

// Returns -1 and leaves out unchanged until a refresh has created the PCI block.
int CobaltControllerPrivateData::getPCIInfo(CobaltControllerPCIInfo& out) const
{
    if (pci_info == nullptr)
        return -1;
    out.boardID = pci_info->boardID;
    out.domain = pci_info->domain;
    out.bus = pci_info->bus;
    out.device = pci_info->device;
    out.function = pci_info->function;
    return 0;
}

// Appends to out without clearing it, as get_logical_disks does, whereas get_enclosures and
// get_zct_arrays start by emptying theirs. Pass an empty vector to avoid duplicates.
void CobaltControllerPrivateData::get_physical_disks(std::vector<CobaltPhysicalDisk>& out) const
{
    for (const auto& e : phy_disk) {
        const CB_physical_disk& r = e.second;
        CobaltPhysicalDisk v;
        // The id is the map key, the controller's drive number. get_zct_arrays tests this number
        // against the drive bitmaps, and the blink methods use it as an index.
        v.diskID = e.first;
        v.setBox(r.getBox());
        v.setEnclosureBoxNumber(r.getEnclosureBoxNumber());
        v.setBay(r.getBay());
        v.setPort(r.getPort());
        v.setPaths(r.getPaths());
        v.setSerialNumber(r.getSerialNumber());
        v.setTotalPowerOnHours(static_cast<uint64_t>(r.getTotalPowerOnHours()));
        v.setStatus(r.getStatus());
        v.setConfiguration(r.getConfiguration());
        v.setHasMNPData(r.hasMNPData() != 0);
        v.setInterface(r.getInterface());
        v.setPlacement(r.getPlacement());
        v.setDriveRotationalSpeed(static_cast<uint32_t>(r.getDriveRotationalSpeed()));
        v.setNegotiatedWidth(r.getNegotiatedWidth());
        v.setNegotiatedSpeed(static_cast<uint64_t>(r.getNegotiatedSpeed()));
        v.setBlockSize(r.getBlockSize());
        v.setTotalBlocks(r.getTotalBlocks());
        v.setRemainingBlocks(static_cast<uint64_t>(r.getRemainingBlocks()));
        v.setModel(r.getModel());
        v.setFirmWareRevision(r.getFirmWareRevision());
        v.setManufacturer(r.getManufacturer());
        v.setIsHotSwappable(r.getIsHotSwappable());
        v.setDiskStatistics(r.getDiskStatistics());
        v.setIsActiveSpare(r.getIsActiveSpare());
        v.setLastFailureReason(r.getLastFailureReason());
        v.setPercentEnduranceUsed(r.getPercentEnduranceUsed());
        v.setKesloCarrierAppFWRev(r.getKesloCarrierAppFWRev());
        v.setKesloCarrierBootLoaderFWRev(r.getKesloCarrierBootLoaderFWRev());
        v.setSupportsGasGauge(r.getSupportsGasGauge());
        v.setEncryptionStatus(r.getEncryptionStatus());
        v.setKesloCarrierAuthStatus(r.getKesloCarrierAuthStatus());
        v.setSanitizeEraseSupported(r.getSanitizeEraseSupported());
        v.setCryptoScrambleEraseSupported(r.getCryptoScrambleEraseSupported());
        v.setBlockEraseSupported(r.getBlockEraseSupported());
        v.setOverWriteEraseSupported(r.getOverWriteEraseSupported());
        out.push_back(v);
    }
}

void CobaltControllerPrivateData::get_logical_disks(std::vector<CobaltLogicalDisk>& out) const
{
    for (const auto& e : log_disk)
        out.push_back(e.second.toValue());
}

void CobaltControllerPrivateData::get_enclosures(std::vector<CobaltEnclosure>& out) const
{
    out.clear();
    for (const auto& e : enclosure) {
        const CB_enclosure& r = e.second;
        CobaltEnclosure v;
        v.setFWVersion(r.getFWVersion());
        v.setManufacturer(r.getManufacturer());
        v.setModel(r.getModel());
        v.setSerialNumber(r.getSerialNumber());
        v.setBoxNumber(r.getBoxNumber());
        v.setEnclosureBoxNumber(r.getEnclosureBoxNumber());
        v.setDriveBays(r.getDriveBays());
        v.setCBPorts(r.getCBPorts());
        v.setFanStatus(r.getFanStatus());
        v.setPowerSupplyStatus(r.getPowerSupplyStatus());
        v.setTempSensorStatus(r.getTempSensorStatus());
        v.setPaths(r.getPaths());
        out.push_back(v);
    }
}

// Produces one entry for each distinct pair of data and spare bitmaps, so several logical drives
// on the same disks give a single array. Drives named in a bitmap but missing from the page are
// left out of the disk lists, though they are still part of the bitmap the id is made from.
void CobaltControllerPrivateData::get_zct_arrays(std::vector<CobaltZCTArray>& out) const
{
    out.clear();
    std::vector<bmic_drive_bitmap_t> data, spares;
    std::vector<int> deleteable;
    get_bmic_arrays(data, spares, deleteable);
    std::vector<CobaltPhysicalDisk> disks;
    get_physical_disks(disks);
    auto pick = [&](const bmic_drive_bitmap_t& map, std::vector<CobaltPhysicalDisk>& into) {
        for (const CobaltPhysicalDisk& d : disks)
            if (bmic_disk_in_bitmap(&map, static_cast<int>(d.diskID)))
                into.push_back(d);
    };
    // data and spares are parallel: index i refers to the same array in both.
    for (size_t i = 0; i < data.size(); ++i) {
        CobaltZCTArray a;
        pick(data[i], a.dataDisks);
        pick(spares[i], a.spareDisks);
        // The returned texts are heap strings that must be freed here. A null one is replaced by
        // an empty text, since adding a null pointer to a std::string is undefined.
        char* d = bmic_drive_bitmap_to_str(&data[i]);
        char* s = bmic_drive_bitmap_to_str(&spares[i]);
        a.setArrayID(std::string("d") + (d ? d : "") + " s" + (s ? s : ""));
        std::free(d);
        std::free(s);
        out.push_back(a);
    }
}

// Hands out a copy, or returns -1 and leaves out unchanged if the drive is not on the page. The
// copy points back to this page and must not be used after the page is gone. The const_cast is
// needed because the record stores a non-const owner pointer; the logical drive and enclosure
// versions work the same way.
int CobaltControllerPrivateData::get_CB_physical_disk(uint16_t drive, CB_physical_disk& out) const
{
    auto it = phy_disk.find(drive);
    if (it == phy_disk.end())
        return -1;
    out = it->second;
    out.setIsHotSwappable(it->second.getIsHotSwappable());
    out.set_host_ctlrptr(const_cast<CobaltControllerPrivateData*>(this));
    return 0;
}

int CobaltControllerPrivateData::get_CB_logical_disk(int number, CB_logical_disk& out) const
{
    auto it = log_disk.find(number);
    if (it == log_disk.end())
        return -1;
    out = it->second;
    out.set_host_ctlrptr(const_cast<CobaltControllerPrivateData*>(this));
    return 0;
}

int CobaltControllerPrivateData::get_CB_enclosure(int box, CB_enclosure& out) const
{
    auto it = enclosure.find(box);
    if (it == enclosure.end())
        return -1;
    out = it->second;
    out.set_host_ctlrptr(const_cast<CobaltControllerPrivateData*>(this));
    return 0;
}

// Looks the driver up by board id. On failure both strings are emptied, so values from an earlier
// call do not linger.
void CobaltControllerPrivateData::updatedriverinfo(uint32_t boardID, std::string& name, std::string& version) const
{
    // Zeroed in advance, and their sizes are passed to CobaltRecord::field explicitly.
    char n[32] = {0}, v[32] = {0};
    if (bmic_identify_driver_info(boardID, n, v) != 0) {
        name.clear();
        version.clear();
        return;
    }
    name = CobaltRecord::field(reinterpret_cast<uint8_t*>(n), sizeof n);
    version = CobaltRecord::field(reinterpret_cast<uint8_t*>(v), sizeof v);
}

// Same result as above, but the driver is found through the management handle and no board id is
// needed.
void CobaltControllerPrivateData::updatedriverinfo(vmk_MgmtUserHandle handle, std::string& name,
                                                   std::string& version) const
{
    char n[32] = {0}, v[32] = {0};
    if (bmic_nqncb_identify_driver_info(handle, n, v) != 0) {
        name.clear();
        version.clear();
        return;
    }
    name = CobaltRecord::field(reinterpret_cast<uint8_t*>(n), sizeof n);
    version = CobaltRecord::field(reinterpret_cast<uint8_t*>(v), sizeof v);
}

// ---- queries ------------------------------------------------------------------

int CobaltControllerPrivateData::number_of_configured_logical_drives() const
{
    // The -1 keeps "not read yet" apart from a real count of 0.
    if (identify_controller == nullptr)
        return -1;
    // The count field is one byte, and 255 in it means that the real number is in the 16-bit
    // field: 40 gives 40, while 255 with 300 in the wider field gives 300.
    if (identify_controller->num_logical_drives == 255)
        return bmic16_to_cpu(&identify_controller->usExtLogicalUnitCount);
    return identify_controller->num_logical_drives;
}

// Three outcomes from one int: negative is Unknown, 0 is Disabled and anything above is Enabled. A
// missing block is also Unknown, so "not read" never looks like "disabled".
CobaltAcceleratorStatusEnum CobaltControllerPrivateData::getAcceleratorStatus(int ld) const
{
    if (posted_write_status == nullptr)
        return CobaltLogicalDiskAcceleratorStatusUnknown;
    int v = bmic_logical_drive_cache_enabled(posted_write_status, ld);
    if (v < 0)
        return CobaltLogicalDiskAcceleratorStatusUnknown;
    return v ? CobaltLogicalDiskAcceleratorStatusEnabled : CobaltLogicalDiskAcceleratorStatusDisabled;
}

// This and the next two capability tests answer false until the identify block has been read, so
// false can mean "not known yet". The flags are converted to host byte order before the mask is
// applied.
bool CobaltControllerPrivateData::multiPathSupported() const
{
    return identify_controller && (bmic32_to_cpu(&identify_controller->uiYetMoreControllerFlags) & kMultiPath);
}

bool CobaltControllerPrivateData::supports_gas_gauge() const
{
    return identify_controller && (bmic32_to_cpu(&identify_controller->even_more_controller_flags) & kGasGauge);
}

bool CobaltControllerPrivateData::getSupportsKesloCarrierAuthentication() const
{
    return identify_controller &&
           (bmic32_to_cpu(&identify_controller->even_more_controller_flags) & kCarrierAuthentication);
}

// Returns 0 also when no progress block exists, so the caller cannot tell that case from a
// reported status of 0.
uint16_t CobaltControllerPrivateData::get_physical_drive_erase_status(int drive) const
{
    return sense_erase_progress ? bmic_physical_drive_erase_status(sense_erase_progress, drive) : 0;
}

uint16_t CobaltControllerPrivateData::get_logical_drive_erase_status(int drive) const
{
    return sense_erase_progress ? bmic_logical_drive_erase_status(sense_erase_progress, drive) : 0;
}

// Takes the maximum over the logical drives, since several may share one physical drive. With
// answers of 1000, 5000 and 0 the result is 5000; without logical drives it is 0.
uint64_t CobaltControllerPrivateData::find_highest_block_used(uint16_t drive) const
{
    uint64_t highest = 0;
    for (const auto& e : log_disk) {
        uint64_t v = e.second.find_highest_block_used(drive);
        if (v > highest)
            highest = v;
    }
    return highest;
}

// Groups the logical drives into arrays and notes for each array the volume that starts at the
// highest data offset. Two volumes on the same disks, volume 1 at offset 0 and volume 2 at 5000,
// give one array whose deleteable entry is 2. The three result vectors are parallel, and a drive
// without a readable configuration is ignored.
void CobaltControllerPrivateData::get_bmic_arrays(std::vector<bmic_drive_bitmap_t>& data,
                                                  std::vector<bmic_drive_bitmap_t>& spares,
                                                  std::vector<int>& deleteable) const
{
    data.clear();
    spares.clear();
    deleteable.clear();
    std::vector<uint32_t> largestOffset;
    for (const auto& e : log_disk) {
        bmic_sense_configuration_t cfg;
        if (e.second.getConfiguration(&cfg) != 0)
            continue;
        bmic_drive_bitmap_t d, s;
        bmic_get_data_disk_bitmap(&cfg, &d);
        bmic_get_spare_disk_bitmap(&cfg, &s);
        uint32_t off = bmic32_to_cpu(&cfg.data_off);
        int volume = e.second.getLogicalVolumeNumber();
        size_t i = 0;
        // Both bitmaps must match: the same data disks with different spares count as another
        // array.
        while (i < data.size() && (std::memcmp(&data[i], &d, sizeof d) != 0 || std::memcmp(&spares[i], &s, sizeof s) != 0))
            ++i;
        if (i < data.size()) {
            // The strict comparison keeps the volume met first when two offsets are equal.
            if (off > largestOffset[i]) {
                deleteable[i] = volume;
                largestOffset[i] = off;
            }
        } else {
            // All four vectors must grow together, because the search above uses one index for
            // them all.
            data.push_back(d);
            spares.push_back(s);
            deleteable.push_back(volume);
            largestOffset.push_back(off);
        }
    }
}

// True only for the volume with the highest data offset on its array. The arrays are worked out
// anew on each call, so the answer fits the current page; an unknown volume gives false.
bool CobaltControllerPrivateData::getDeleteable(int volume) const
{
    std::vector<bmic_drive_bitmap_t> data, spares;
    std::vector<int> deleteable;
    get_bmic_arrays(data, spares, deleteable);
    for (int v : deleteable)
        if (v == volume)
            return true;
    return false;
}

// ---- identify (blink) -----------------------------------------------------

int CobaltControllerPrivateData::blinkSet(int fd, const uint8_t* set, uint32_t tenths)
{
    // Any blinking in progress is stopped first, so the new set replaces the old one instead of
    // adding to it. The result of the stop is ignored, and only the outcome of the new command is
    // returned.
    bmic_stop_blinking_drives(fd, lunaddrbytes);
    // The 256 must match the size of the set arrays that the callers below declare.
    return bmic_blink_physical_drive_set(fd, lunaddrbytes, set, 256, tenths);
}

// The set has one byte per drive number, 1 meaning blink. Drive numbers of 256 and above have no
// place in it and are skipped, which also keeps the write inside the array.
int CobaltControllerPrivateData::blink_all_physical_disks(int fd, uint32_t tenths)
{
    uint8_t set[256] = {0};
    for (const auto& e : phy_disk)
        if (e.first < 256)
            set[e.first] = 1;
    return blinkSet(fd, set, tenths);
}

// Uses the ids as the caller gives them, without checking that the drives are on this page. An
// empty list still stops the current blinking and sends a set with no drive marked.
int CobaltControllerPrivateData::blink_physical_disks(int fd, const std::vector<CobaltPhysicalDisk>& disks,
                                                      uint32_t tenths)
{
    uint8_t set[256] = {0};
    for (const CobaltPhysicalDisk& d : disks)
        if (d.getId() < 256)
            set[d.getId()] = 1;
    return blinkSet(fd, set, tenths);
}

// Blinks the data and spare drives behind the given logical drives. Each one is matched to the
// page by serial number, because the passed value is only a copy and the drive lists are read from
// the page's record.
int CobaltControllerPrivateData::blink_physical_disks(int fd, const std::vector<CobaltLogicalDisk>& disks,
                                                      uint32_t tenths)
{
    uint8_t set[256] = {0};
    for (const CobaltLogicalDisk& v : disks) {
        for (const auto& e : log_disk) {
            if (e.second.getSerialNumber() != v.getSerialNumber())
                continue;
            for (int d = e.second.next_data_disk_index(-1); d >= 0; d = e.second.next_data_disk_index(d))
                if (d < 256)
                    set[d] = 1;
            for (int d = e.second.next_spare_disk_index(-1); d >= 0; d = e.second.next_spare_disk_index(d))
                if (d < 256)
                    set[d] = 1;
            // The first record with the serial number settles it. A serial number that matches no
            // record adds no drives and is not reported as an error.
            break;
        }
    }
    return blinkSet(fd, set, tenths);
}

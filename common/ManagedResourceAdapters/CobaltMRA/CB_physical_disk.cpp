#include "CB_physical_disk.h"

#include <cctype>
#include <cstring>
#include <new>

#include "CobaltControllerPrivateData.h"
#include "CobaltRecordHelpers.h"

using CobaltRecord::field;

namespace {

const uint32_t kStatusSuccess = 0;
const uint32_t kStatusUnderrun = 2;

bool acceptable(const cobalt_error_info_t& err)
{
    return err.command_status == kStatusSuccess || err.command_status == kStatusUnderrun;
}

uint64_t widen16(const void* p)
{
    uint16_t v = bmic16_to_cpu(p);
    return v == 0xFFFF ? ~uint64_t(0) : v;
}

uint64_t widen32(const void* p)
{
    uint32_t v = bmic32_to_cpu(p);
    return v == 0xFFFFFFFFu ? ~uint64_t(0) : v;
}

// Drive flag bits.
const uint8_t kFlagUsable = 0x01;
const uint8_t kFlagWide = 0x04;
const uint8_t kMorePredictive = 0x07;
const uint8_t kMoreData = 0x20;
const uint8_t kMoreSpare = 0x40;
const uint16_t kExtraEraseReported = 0x18;
const uint16_t kExtraGasGauge = 0x400;
const uint8_t kDriveAuthenticated = 0x80;
const uint8_t kSanitizeUnavailable = 0x80;
const uint32_t kMiscEncrypted = 0x02;

} // namespace

CB_physical_disk::CB_physical_disk() : CB_physical_disk(nullptr) {}

CB_physical_disk::CB_physical_disk(CobaltControllerPrivateData* owner) : CB_physical_disk(owner, 0xFFFF, 0) {}

CB_physical_disk::CB_physical_disk(CobaltControllerPrivateData* owner, uint16_t drive_number, uint16_t offset)
    : bmic_drive_number(drive_number), drive_number_offset(offset), id_phy_device(nullptr), _hasMNPData(0),
      _isActiveSpare(false), _host_ctlrptr(owner), _rebuilding(false), _isHotSwappable(true)
{
    std::memset(&mnp_data, 0, sizeof mnp_data);
    initialize_disk_stats(_diskStats);
}

CB_physical_disk::CB_physical_disk(const CB_physical_disk& other) : CB_physical_disk(nullptr)
{
    *this = other;
}

CB_physical_disk& CB_physical_disk::operator=(const CB_physical_disk& other)
{
    if (this == &other)
        return *this;
    bmic_drive_number = other.bmic_drive_number;
    drive_number_offset = other.drive_number_offset;
    if (other.id_phy_device) {
        if (!id_phy_device)
            id_phy_device = new bmic_identify_physical_device_t;
        std::memcpy(id_phy_device, other.id_phy_device, sizeof *id_phy_device);
    } else {
        delete id_phy_device;
        id_phy_device = nullptr;
    }
    _diskStats = other._diskStats;
    mnp_data = other.mnp_data;
    _hasMNPData = other._hasMNPData;
    _isActiveSpare = other._isActiveSpare;
    _rebuilding = other._rebuilding;
    return *this;
}

CB_physical_disk::~CB_physical_disk()
{
    delete id_phy_device;
}

bool CB_physical_disk::allocateIdentify()
{
    if (!id_phy_device)
        id_phy_device = new (std::nothrow) bmic_identify_physical_device_t;
    if (!id_phy_device)
        return false;
    std::memset(id_phy_device, 0, sizeof *id_phy_device);
    return true;
}

int CB_physical_disk::identify_physical_device(int fd, uint8_t* lunaddrbytes, cobalt_error_info_t* err)
{
    if (!allocateIdentify())
        return -1;
    return bmic_identify_physical_device(fd, lunaddrbytes, bmic_drive_number | drive_number_offset, id_phy_device,
                                         err);
}

int CB_physical_disk::identify_physical_device(vmk_MgmtUserHandle handle, int slot, cobalt_error_info_t* err)
{
    if (!allocateIdentify())
        return -1;
    return bmic_nqncb_identify_physical_device(handle, static_cast<uint32_t>(slot),
                                               bmic_drive_number | drive_number_offset, id_phy_device, err);
}

template <typename SendMnp>
int CB_physical_disk::finishUpdate(int rc, const cobalt_error_info_t& err, bool full_rescan_needed,
                                   CB_physical_disk* previous_data, SendMnp sendMnp)
{
    if (rc != 0 || !acceptable(err))
        return -1;
    // (A record refreshed as its own previous record has nothing older to
    // complete a short answer from.)
    if (err.command_status == kStatusUnderrun && previous_data && previous_data != this &&
        previous_data->id_phy_device)
        std::memcpy(id_phy_device, previous_data->id_phy_device, sizeof *id_phy_device);
    if (!(id_phy_device->flags & kFlagUsable)) {
        _hasMNPData = 0;
        return 0;
    }
    if (full_rescan_needed) {
        std::memset(&mnp_data, 0, sizeof mnp_data);
        cobalt_error_info_t mnpErr;
        std::memset(&mnpErr, 0, sizeof mnpErr);
        if (sendMnp(&mnpErr) != 0 || !acceptable(mnpErr)) {
            _hasMNPData = 0;
            return 0;
        }
        if (mnpErr.command_status == kStatusUnderrun && previous_data) {
            mnp_data = previous_data->mnp_data;
            _hasMNPData = previous_data->_hasMNPData;
            return 0;
        }
        _hasMNPData = 1;
    } else if (previous_data && previous_data != this) {
        mnp_data = previous_data->mnp_data;
        _hasMNPData = previous_data->_hasMNPData;
    }
    decodeStats();
    return 0;
}

int CB_physical_disk::update_all(int fd, uint8_t* lunaddrbytes, bool full_rescan_needed,
                                 CB_physical_disk* previous_data)
{
    cobalt_error_info_t err;
    std::memset(&err, 0, sizeof err);
    int rc = identify_physical_device(fd, lunaddrbytes, &err);
    return finishUpdate(rc, err, full_rescan_needed, previous_data, [&](cobalt_error_info_t* e) {
        return bmic_sense_monitor_and_performance_statistics(fd, lunaddrbytes, bmic_drive_number, 0, &mnp_data, e);
    });
}

int CB_physical_disk::update_all(vmk_MgmtUserHandle handle, int slot, bool full_rescan_needed,
                                 CB_physical_disk* previous_data)
{
    cobalt_error_info_t err;
    std::memset(&err, 0, sizeof err);
    int rc = identify_physical_device(handle, slot, &err);
    return finishUpdate(rc, err, full_rescan_needed, previous_data, [&](cobalt_error_info_t* e) {
        return bmic_nqncb_sense_monitor_and_performance_statistics(handle, static_cast<uint32_t>(slot),
                                                                   bmic_drive_number, 0, &mnp_data, e);
    });
}

void CB_physical_disk::decodeStats()
{
    const bmic_sense_monitor_and_performance_statistics_t& m = mnp_data;
    CobaltDiskStats& s = _diskStats;
    s.AbortedCommands = widen16(&m.aborted_command_failures);
    s.BadTargetErrors = widen16(&m.bad_target_count);
    s.ECCRecoveredReadErrors = bmic64_to_cpu(m.read_errors_corr);
    s.FormatErrors = widen16(&m.format_errors);
    s.HardReadErrors = widen32(&m.read_errors_hard);
    s.HardWriteErrors = widen32(&m.write_errors_hard);
    s.HardwareErrors = widen16(&m.hardware_errors);
    s.HotPlugCount = widen32(&m.hot_plug_count);
    s.MediaFailures = widen16(&m.media_errors);
    s.NotReadyErrors = widen32(&m.not_ready_failures);
    s.OtherTimeOuts = widen16(&m.timeout);
    s.SCSIBusFaults = widen32(&m.bus_faults);
    s.SectorsRead = bmic64_to_cpu(m.sectors_read);
    s.SectorsWritten = bmic64_to_cpu(m.sectors_written);
    s.SeekCount = bmic64_to_cpu(m.seek_count);
    s.SeekErrors = bmic64_to_cpu(m.seek_errors);
    s.SpinUpErrors = widen16(&m.spin_retries);
    s.DRQTimeOuts = widen16(&m.DRQ_timeout);
    s.RetryRecoveredReadErrors = widen32(&m.read_errors_RR);
    s.RetryRecoveredWriteErrors = widen32(&m.write_errors_RR);
    s.FailedReadRecovers = widen16(&m.recovered_failed_read);
    s.FailedWriteRecovers = widen16(&m.recovered_failed_write);
    // Minutes as whole hours; a service time the drive does not report
    // stays not available rather than becoming a figure of hours.
    uint64_t minutes = widen32(&m.service_time);
    s.ServiceHours = minutes == ~uint64_t(0) ? minutes : minutes / 60;
}

int CB_physical_disk::getBox() const { return id_phy_device->phys_box_on_bus; }
int CB_physical_disk::getEnclosureBoxNumber() const { return id_phy_device->bBoxIndex; }
int CB_physical_disk::getBay() const { return id_phy_device->phys_bay_in_box; }

std::string CB_physical_disk::getPort() const
{
    return field(id_phy_device->phys_connector, sizeof id_phy_device->phys_connector);
}

std::string CB_physical_disk::getSerialNumber() const
{
    const uint8_t* p = id_phy_device->serial_number;
    size_t len = 0;
    while (len < sizeof id_phy_device->serial_number && std::isprint(p[len]))
        ++len;
    return std::string(reinterpret_cast<const char*>(p), len);
}

std::string CB_physical_disk::getModel() const
{
    std::string s;
    for (size_t i = 8; i < sizeof id_phy_device->model; ++i) {
        unsigned char c = id_phy_device->model[i];
        if (std::isprint(c) && c != ' ')
            s += static_cast<char>(c);
    }
    return s;
}

std::string CB_physical_disk::getManufacturer() const
{
    return field(id_phy_device->model, 8);
}

std::string CB_physical_disk::getFirmWareRevision() const
{
    // Within the 8-byte field only, also when "QN" sits near its end.
    std::string fw = field(id_phy_device->firmware_revision, sizeof id_phy_device->firmware_revision);
    size_t at = fw.find("QN");
    return at == std::string::npos ? fw : fw.substr(at, 4);
}

uint64_t CB_physical_disk::getTotalBlocks() const
{
    uint32_t small = bmic32_to_cpu(&id_phy_device->total_blocks);
    return small == 0xFFFFFFFFu ? bmic64_to_cpu(&id_phy_device->qwBigTotalBlockCount) : small;
}

unsigned CB_physical_disk::getBlockSize() const
{
    return id_phy_device ? bmic16_to_cpu(&id_phy_device->block_size) : 512;
}

int64_t CB_physical_disk::getRemainingBlocks() const
{
    uint64_t total = getTotalBlocks();
    uint64_t reserved = bmic32_to_cpu(&id_phy_device->reserved_blocks);
    uint64_t highest = _host_ctlrptr->find_highest_block_used(bmic_drive_number);
    if (highest != 0)
        return static_cast<int64_t>(total - highest - reserved - 1);
    return static_cast<int64_t>(total - reserved);
}

unsigned long CB_physical_disk::getDriveRotationalSpeed() const
{
    return bmic32_to_cpu(&id_phy_device->rpm);
}

CobaltPhysicalDiskInterfaceEnum CB_physical_disk::getInterface() const
{
    switch (id_phy_device->bDriveType) {
    case 0:
        return CobaltPhysicalDiskInterfaceParallel;
    case 1:
        return CobaltPhysicalDiskInterfaceSATA;
    case 2:
        return CobaltPhysicalDiskInterfaceSAS;
    default:
        return CobaltPhysicalDiskInterfaceUnknown;
    }
}

CobaltPhysicalDiskNegotiatedDataWidthEnum CB_physical_disk::getNegotiatedWidth() const
{
    switch (getInterface()) {
    case CobaltPhysicalDiskInterfaceParallel:
        return (id_phy_device->flags & kFlagWide) ? CobaltPhysicalDiskNegotiatedDataWidthWide
                                                  : CobaltPhysicalDiskNegotiatedDataWidthNarrow;
    case CobaltPhysicalDiskInterfaceSATA:
    case CobaltPhysicalDiskInterfaceSAS:
        return CobaltPhysicalDiskNegotiatedDataWidthSerial;
    default:
        return CobaltPhysicalDiskNegotiatedDataWidthUnknown;
    }
}

int64_t CB_physical_disk::getNegotiatedSpeed() const
{
    return static_cast<int64_t>(bmic_xfer_speed_bits_per_sec(id_phy_device));
}

CobaltPhysicalDiskPlacementEnum CB_physical_disk::getPlacement() const
{
    const uint8_t* c = id_phy_device->phys_connector;
    for (int i = 0; i < 2; ++i)
        if (c[i] == 'E' || c[i] == 'X')
            return CobaltPhysicalDiskPlacementExternal;
    for (int i = 0; i < 2; ++i)
        if (c[i] == 'I')
            return CobaltPhysicalDiskPlacementInternal;
    return CobaltPhysicalDiskPlacementUnknown;
}

CobaltPhysicalDiskConfigEnum CB_physical_disk::getConfiguration() const
{
    uint8_t more = id_phy_device->more_flags;
    if (more & kMoreSpare)
        return CobaltPhysicalDiskConfigSpare;
    if (more & kMoreData)
        return CobaltPhysicalDiskConfigData;
    return CobaltPhysicalDiskConfigUnconfigured;
}

CobaltPhysicalDiskStatusEnum CB_physical_disk::getStatus() const
{
    const bmic_identify_physical_device_t& d = *id_phy_device;
    uint16_t extra = bmic16_to_cpu(&d.extra_physical_drive_flags);
    uint8_t carrier = d.keslo_carrier_authentication;
    if (_host_ctlrptr->getSupportsKesloCarrierAuthentication() && carrier != 0 && carrier != 1) {
        _host_ctlrptr->setUnauthenticatedDisksDetected(true);
        return CobaltPhysicalDiskStatusNotAuthenticated;
    }
    if ((extra & kExtraEraseReported) == kExtraEraseReported) {
        switch (_host_ctlrptr->get_physical_drive_erase_status(bmic_drive_number) & 0x7) {
        case 2:
            return CobaltPhysicalDiskStatusEraseInProgress;
        case 3:
            return CobaltPhysicalDiskStatusEraseCompleted;
        case 1:
            return CobaltPhysicalDiskStatusQueuedForSecureErase;
        default:
            break;
        }
    }
    uint16_t endurance = bmic16_to_cpu(&d.percent_endurance_used);
    if (_host_ctlrptr->has_identify_controller() && !_host_ctlrptr->supports_gas_gauge() &&
        (extra & kExtraGasGauge) && CobaltPhysicalDisk::enduranceWornOut(endurance))
        return CobaltPhysicalDiskStatusSSDWearOut;
    bool anyPath = d.bPathPresentMap != 0 || d.bPathFailureMap != 0;
    if (!(d.flags & kFlagUsable))
        return anyPath ? CobaltPhysicalDiskStatusAllPathsFailed : CobaltPhysicalDiskStatusError;
    if ((d.more_flags & kMorePredictive) == kMorePredictive)
        return CobaltPhysicalDiskStatusPredictiveFailure;
    if (d.bPathPresentMap != 0 && d.bPathFailureMap != 0)
        return CobaltPhysicalDiskStatusPhysicalPathInError;
    if (_rebuilding)
        return CobaltPhysicalDiskStatusRebuild;
    return CobaltPhysicalDiskStatusOK;
}

CobaltPhysicalDiskLastFailureReasonEnum CB_physical_disk::getLastFailureReason() const
{
    int code = id_phy_device->last_failure_reason;
    if (code == 9)
        return CobaltPhysicalDiskLastFailureReasonMediumError;
    bool known = (code >= 1 && code <= 8) || (code >= 10 && code <= 43) || (code >= 48 && code <= 56) ||
                 (code >= 64 && code <= 66) || (code >= 128 && code <= 131);
    return known ? CobaltPhysicalDiskLastFailureReasonEnum(code) : CobaltPhysicalDiskLastFailureReasonUnknown;
}

std::vector<CobaltPhysicalPath> CB_physical_disk::getPaths() const
{
    const bmic_identify_physical_device_t& d = *id_phy_device;
    return pathsFromMaps(d.bPathPresentMap, d.bPathFailureMap, d.bActivePathNum, d.bPathPhysConnector,
                         d.bPathPhysBoxOnPort, d.phys_connector, d.phys_box_on_bus);
}

EncryptionPDStatusEnum CB_physical_disk::getEncryptionStatus() const
{
    return (bmic32_to_cpu(&id_phy_device->MiscellaneousDriveFlags) & kMiscEncrypted) ? EncryptionPDStatusEncrypted
                                                                                      : EncryptionPDStatusNotEncrypted;
}

bool CB_physical_disk::getSupportsGasGauge() const
{
    return _host_ctlrptr && _host_ctlrptr->supports_gas_gauge() &&
           (bmic16_to_cpu(&id_phy_device->extra_physical_drive_flags) & kExtraGasGauge);
}

int64_t CB_physical_disk::getTotalPowerOnHours() const
{
    return getSupportsGasGauge() ? bmic16_to_cpu(&id_phy_device->power_on_hours) : 0;
}

int CB_physical_disk::getPercentEnduranceUsed() const
{
    return getSupportsGasGauge() ? bmic16_to_cpu(&id_phy_device->percent_endurance_used) : -1;
}

bool CB_physical_disk::passedAllAuthentication() const
{
    return _host_ctlrptr && _host_ctlrptr->getSupportsKesloCarrierAuthentication() &&
           id_phy_device->keslo_carrier_authentication == 1 &&
           id_phy_device->drive_authentication == kDriveAuthenticated;
}

int CB_physical_disk::getKesloCarrierAppFWRev() const
{
    return passedAllAuthentication() ? id_phy_device->keslo_carrier_app_fw_version : -1;
}

int CB_physical_disk::getKesloCarrierBootLoaderFWRev() const
{
    return passedAllAuthentication() ? id_phy_device->keslo_carrier_bootloader_fw_version : -1;
}

CobaltPhysicalDiskAuthStatusEnum CB_physical_disk::getKesloCarrierAuthStatus() const
{
    if (!_host_ctlrptr->getSupportsKesloCarrierAuthentication())
        return CobaltPhysicalDiskAuthStatusNotSupported;
    uint8_t drive = id_phy_device->drive_authentication;
    uint8_t carrier = id_phy_device->keslo_carrier_authentication;
    if (drive == kDriveAuthenticated && carrier == 1)
        return CobaltPhysicalDiskAuthStatusAuthenticated;
    if (drive != kDriveAuthenticated || carrier == 0)
        return CobaltPhysicalDiskAuthStatusNotAuthenticated;
    return CobaltPhysicalDiskAuthStatusOther;
}

bool CB_physical_disk::getSanitizeEraseSupported() const
{
    return !(id_phy_device->sanitize_support & kSanitizeUnavailable);
}
bool CB_physical_disk::getCryptoScrambleEraseSupported() const { return id_phy_device->sanitize_support & 0x04; }
bool CB_physical_disk::getBlockEraseSupported() const { return id_phy_device->sanitize_support & 0x02; }
bool CB_physical_disk::getOverWriteEraseSupported() const { return id_phy_device->sanitize_support & 0x01; }

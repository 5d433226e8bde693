#include "CobaltController.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <fcntl.h>

#include "CobaltBoardIDs.h"
#include "CobaltEventMonitor.h"
#include "CobaltRecordHelpers.h"
#include "HostSeam.h"
#include "KAVPhysloc.h"
#include "SmBios.h"
#include "taplink.h"

namespace {

bool bit(uint32_t v, int n) { return (v >> n) & 1u; }

template <typename T>
bool isOneOf(T v, std::initializer_list<int> set)
{
    for (int s : set)
        if (static_cast<int>(v) == s)
            return true;
    return false;
}

int bitsIn15(uint16_t map)
{
    int n = 0;
    for (int i = 0; i < 15; ++i)
        n += (map >> i) & 1;
    return n;
}

} // namespace

CobaltController::CobaltController()
    : _private_data{new CobaltControllerPrivateData, new CobaltControllerPrivateData}, _private_data_page(0),
      _readyDiskVectorCount(0), _consumedDiskVectorCount(0xFFFFFFFF), _readyControllerDataCount(0),
      _consumedControllerDataCount(0xFFFFFFFF), _readyZCTArrayVectorCount(0),
      _consumedZCTArrayVectorCount(0xFFFFFFFF), _possibleSignificantDiskVectorChangeCount(0),
      _consumedPossibleSignificantDiskVectorChangeCount(0xFFFFFFFF)
{
}

CobaltController::CobaltController(Logger& log) : CobaltController()
{
    _log = log;
    _log.appendLogSource(":CobaltController");
    _log.info("cxtor()");
}

CobaltController::~CobaltController()
{
    _log.info("dxtor()");
    delete _private_data[0];
    delete _private_data[1];
}

void CobaltController::_flip_private_data()
{
    std::lock_guard<std::mutex> lock(_mutex);
    _private_data_page = 1 - _private_data_page;
    *_background_page() = *_foreground_page();
}

MRAStatusEnum CobaltController::updateAll(CobaltEventMonitor* monitor, CobaltControllerData input)
{
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _cbData = input;
    }
    CobaltControllerData rec = input;
    CobaltControllerAddress address = rec.get_controller_address();
    CobaltControllerPrivateData* page = _background_page();
    CobaltControllerPrivateData* previous = _foreground_page();
    uint32_t events = 0;
    std::string driverName, driverVersion;
    bool nodeController = false;

    if (address.get_type() == 2) {
        vmk_MgmtUserHandle handle = init_nqncb();
        if (handle != nullptr) {
            page->set_controller_slot(address.get_slot());
            events = monitor ? monitor->controller_needs_rescan(address) : 0;
            bool full = events != 0 || monitor == nullptr;
            if (page->update_controller(handle, full, previous) != 0) {
                _log.info("update_controller slot %d failed.\n", address.get_slot());
                vmk_MgmtUserDestroy(handle);
                return MRA_STATUS_FAILED;
            }
            page->updatedriverinfo(handle, driverName, driverVersion);
            vmk_MgmtUserDestroy(handle);
        }
    } else if (address.get_type() == 1) {
        int fd = KAVHost::devOpen(address.get_device_node(), O_RDWR);
        if (fd < 0)
            return MRA_STATUS_FAILED;
        page->set_controller_lunaddrbytes(address.get_lunaddress());
        events = monitor ? monitor->controller_needs_rescan(address) : 0;
        bool full = events != 0 || monitor == nullptr;
        char node[CobaltControllerAddress::DeviceNodeSize];
        std::snprintf(node, sizeof node, "%s", address.get_device_node());
        if (page->update_controller(node, fd, full, previous) != 0) {
            _log.info("update_controller %s failed.\n", address.get_device_node());
            KAVHost::devClose(fd);
            return MRA_STATUS_FAILED;
        }
        KAVHost::devClose(fd);
        nodeController = true;
    }

    bmic_identify_controller_t id;
    bmic_posted_write_status_t pws;
    bmic_sense_subsystem_info_t ssi;
    bmic_controller_parameters_t params;
    uint8_t inquiry[64];
    page->get_inquiry_bytes(inquiry, sizeof inquiry);
    if (page->get_identify_controller_data(&id) != 0 || page->get_posted_write_status_data(&pws) != 0 ||
        page->get_sense_subsystem_info_data(&ssi) != 0 || page->get_sense_controller_parameters_data(&params) != 0) {
        _log.info("Getting basic info from ctlr %s failed.\n", address.get_device_node());
        return MRA_STATUS_FAILED;
    }

    CobaltControllerPCIInfo pci = {0, 0, 0, 0, 0};
    page->getPCIInfo(pci);
    rec.setPCIInfo(pci);
    pcidev_t tuple;
    tuple.domain = static_cast<int>(pci.domain);
    tuple.bus = pci.bus;
    tuple.dev = pci.device;
    tuple.func = pci.function;
    rec.setPhysloc(KAV::KAVPhysloc::getPhyslocFromPCITuple(tuple));
    if (nodeController)
        page->updatedriverinfo(pci.boardID, driverName, driverVersion);
    rec.setDriverName(driverName);
    rec.setDriverVersion(driverVersion);
    fillRecord(rec, id, pws, ssi, params, inquiry, pci, _log);

    _flip_private_data();
    ++_readyControllerDataCount;
    if (events != 0) {
        monitor->mark_controller_rescanned(address, events);
        ++_possibleSignificantDiskVectorChangeCount;
    }
    ++_readyDiskVectorCount;
    std::lock_guard<std::mutex> lock(_mutex);
    _cbData = rec;
    return MRA_STATUS_SUCCESS;
}

void CobaltController::fillRecord(CobaltControllerData& rec, const bmic_identify_controller_t& id,
                                  const bmic_posted_write_status_t& pws, const bmic_sense_subsystem_info_t& ssi,
                                  const bmic_controller_parameters_t& params, const uint8_t* inquiry,
                                  const CobaltControllerPCIInfo& pci, Logger& log)
{
    (void)log;
    uint32_t evenMore = bmic32_to_cpu(&id.even_more_controller_flags);
    uint32_t yetMore = bmic32_to_cpu(&id.uiYetMoreControllerFlags);
    uint32_t cacheStatusWord = bmic32_to_cpu(&pws.status);
    uint16_t batteries = bmic16_to_cpu(&pws.battery_count);

    if (evenMore & 0x2000) {
        rec.setSplitCacheSupported(true);
        uint16_t total = bmic16_to_cpu(&pws.total_memory_size);
        if (total <= 0xFFF)
            rec.setCacheSizeTotal(static_cast<uint32_t>(total) * 1048576u);
        rec.setExtendedCacheSizeTotal(static_cast<uint64_t>(total) * 1048576u);
        rec.setSplitWriteSize(bmic16_to_cpu(&pws.kbytes_for_posted_write_memory));
        rec.setSplitReadSize(bmic16_to_cpu(&pws.kbytes_for_read_cache));
    }

    int row = cobaltBoardIDsLookupBoardID(bmic32_to_cpu(&id.board_id));
    const pci_to_model_map_entry_t& board = CobaltBoardIDs[row];
    rec.setModel(board.model_name);
    controllerTypeEnum type = board.controllerType;
    rec.setControllerType(type);
    std::vector<std::string> ports;
    char name[16];
    for (unsigned i = 1; i <= board.internalPorts; ++i) {
        std::snprintf(name, sizeof name, "%u%c", i, board.internalPortChar);
        ports.push_back(name);
    }
    for (unsigned i = 1; i <= board.externalPorts; ++i) {
        std::snprintf(name, sizeof name, "%u%c", i, board.externalPortChar);
        ports.push_back(name);
    }
    rec.setCBPorts(ports);

    rec.setFWVersion(std::string(reinterpret_cast<const char*>(id.firm_rev), 4));
    rec.setManufacturer(std::string(reinterpret_cast<const char*>(inquiry + 8), 8));

    if (type == controllerTypeParallelSCSI) {
        rec.setNumberOfSCSIBuses(id.scsi_chip_count);
        rec.setNumberOfSASExternalPorts(0);
        rec.setNumberOfSASInternalPorts(0);
    } else {
        rec.setNumberOfSCSIBuses(0);
        rec.setNumberOfSASExternalPorts(ssi.bExternalPorts);
        rec.setNumberOfSASInternalPorts(ssi.bInternalPorts);
    }
    rec.setControllerTemperature(ssi.bCurrentCntlrTemp);
    rec.setCacheModuleTemperature(ssi.bCurrentCacheModTemp);
    rec.setSuperCapTemperature(ssi.bCurrentCapPackTemp);

    DPGSupportedTypeEnum dpg = !(id.dpg_datum_support & 0x40)  ? DPGSupportedTypeNo
                               : (id.dpg_datum_support & 0x80) ? DPGSupportedTypeYes
                                                               : DPGSupportedTypeNA;
    rec.setDPGSupportedType(dpg);
    rec.setCacheParityReadErrors(bmic16_to_cpu(&pws.parity_read_errors));
    rec.setCacheParityWriteErrors(bmic16_to_cpu(&pws.parity_write_errors));
    rec.setCacheReadPercent(static_cast<uint16_t>(pws.PercentReadCache == 255 ? 0 : pws.PercentReadCache));
    rec.setCacheWritePercent(static_cast<uint16_t>(pws.PercentWriteCache == 255 ? 0 : pws.PercentWriteCache));
    uint16_t attached = bmic16_to_cpu(&pws.TotalAttachedMemory);
    if (attached <= 0xFFF)
        rec.setCacheSizeInBytes(static_cast<uint32_t>(attached) * 1048576u);
    rec.setExtendedCacheSizeTotal(static_cast<uint64_t>(attached) * 1048576u);
    rec.setCacheBoardPresent(pws.daughter_board_attached ? cacheBoardPresentYes : cacheBoardPresentNo);

    cacheStatusEnum cacheStatus;
    if (pws.disable_flag != 0 || (cacheStatusWord & 7) == 0)
        cacheStatus = cacheStatusNotConfigured;
    else if (cacheStatusWord & 1)
        cacheStatus = cacheStatusOK;
    else if (cacheStatusWord & 2)
        cacheStatus = cacheStatusTemporarilyDisabled;
    else
        cacheStatus = cacheStatusPermanentlyDisabled;
    rec.setCacheStatus(cacheStatus);
    rec.setCacheHasBattery(pws.disable_flag ? cacheHasBatteryUnknown
                                            : batteries ? cacheHasBatteryYes : cacheHasBatteryNo);
    batteryStatusEnum battery = figure_battery_status(pws);
    rec.setBatteryStatus(battery);
    cacheBackupPowerSourceEnum source = batteries == 0 ? cacheBackupPowerSourceNotApplicable
                                        : (bit(yetMore, 31) && (cacheStatusWord & 0x10000))
                                            ? cacheBackupPowerSourceAccelCapacitor
                                            : cacheBackupPowerSourceAccelBattery;
    rec.setCacheBackupPowerSource(source);
    cacheStateEnum state = figure_cache_state(id, pws);
    rec.setCacheState(state);
    rec.setReadCacheStatus(!(evenMore & 0x2000)     ? readCacheStatusUnKnown
                           : (evenMore & 0x4000000) ? readCacheStatusReadAllocationError
                                                    : readCacheStatusOK);

    std::string serial = CobaltRecord::field(ssi.pri_array_se_no, sizeof ssi.pri_array_se_no);
    if (serial.empty()) {
        char text[40];
        std::snprintf(text, sizeof text, "NoSerialNum%04hx%02hhx%02hhx%02hhx", static_cast<unsigned short>(pci.domain),
                      pci.bus, pci.device, pci.function);
        serial = text;
    }
    rec.setControllerSerialNumber(serial);
    rec.setCacheSerialNumber(CobaltRecord::field(ssi.pri_cache_se_no, sizeof ssi.pri_cache_se_no));

    uint8_t rp = params.bRebuildPriority;
    rebuildPriorityEnum rebuild;
    if (evenMore & 0x20000000)
        rebuild = rp <= 64    ? rebuildPriorityLow
                  : rp <= 75  ? rebuildPriorityMedium
                  : rp <= 117 ? rebuildPriorityMediumHigh
                              : rebuildPriorityHigh;
    else
        rebuild = rp == 0 ? rebuildPriorityLow : rp <= 117 ? rebuildPriorityMedium : rebuildPriorityHigh;
    rec.setRebuildPriority(rebuild);
    uint8_t ep = params.bExpandPriority;
    rec.setExpandPriority(ep == 0 ? expandPriorityLow : ep <= 117 ? expandPriorityMedium : expandPriorityHigh);

    if (id.features_supported[8] & 1) {
        uint32_t enc = bmic32_to_cpu(&id.encryption_status);
        EncryptionStatusEnum entries[CobaltControllerData::EncryptionStatusCount];
        for (EncryptionStatusEnum& e : entries)
            e = EncryptionStatusUnknown;
        int n = 0;
        if (!bit(enc, 0))
            entries[n++] = EncryptionStatusNotEnabled;
        entries[n] = bit(enc, 2) ? EncryptionStatusEnabledLocalKeyMode : EncryptionEnableRemoteKeyManagerMode;
        rec.setEncryptionStatus(entries);
        rec.setEncryptionSelfTestStatus(bit(enc, 3) ? EncryptSelfTestStatusFailed : EncryptSelfTestStatusPass);
        rec.setEncryptionCSPNvramStatus(bit(enc, 4) ? EncryptCSPNvramStatusDetectionFailed : EncryptCSPNvramStatusOK);
        rec.setEncryptCryptoOfficerPwdSetStatus(bit(enc, 11) ? EncryptCryptoOfficerPwdSetStatusTrue
                                                             : EncryptCryptoOfficerPwdSetStatusFalse);
        rec.setEncryptFWLockStatus(bit(enc, 14) ? EncryptFWLockStatusTrue : EncryptFWLockStatusFalse);
        rec.setEncryptedCntlrPwdAvailStatus(bit(enc, 18) ? EncryptedCntlrPwdAvailStatusPasswordMissing
                                                         : EncryptedCntlrPwdAvailStatusPasswordActive);
        rec.setUnencryptLDCreationPolicy(bit(enc, 19) ? UnencryptLDCreationPolicyTrue : UnencryptLDCreationPolicyFalse);
        rec.setEncryptLDCreationPolicy(bit(enc, 24) ? EncryptLDCreationPolicyFalse : EncryptLDDrvCreationPolicyTrue);
        rec.setEncryptCntlrPwdSetStatus(bit(enc, 25) ? EncryptCntlrPwdSetStatusTrue : EncryptCntlrPwdSetStatusFalse);
    }

    cacheOperationalStatusEnum cacheOp =
        isOneOf(state, {1, 3, 4, 5, 7, 9, 15, 21, 22, 24})            ? cacheOperationalStatusOK
        : isOneOf(state, {2, 8, 11, 14, 16, 23, 27, 28, 31, 32})      ? cacheOperationalStatusDegraded
        : isOneOf(state, {6, 10, 12, 17, 18, 19, 20, 25, 26, 29, 30, 33, 34}) ? cacheOperationalStatusError
                                                                       : cacheOperationalStatusOther;
    rec.setCacheOperationalStatus(cacheOp);

    EncryptSelfTestStatusEnum selfTest;
    EncryptCSPNvramStatusEnum nvram;
    rec.getEncryptionSelfTestStatus(selfTest);
    rec.getEncryptionCSPNvramStatus(nvram);
    controllerOperationalStatusEnum op;
    if (cacheStatus == cacheStatusPermanentlyDisabled || isOneOf(state, {6, 10, 17, 18, 19, 20, 25, 26, 29, 30, 33, 34}) ||
        battery == batteryStatusFailed || selfTest == EncryptSelfTestStatusFailed ||
        nvram == EncryptCSPNvramStatusDetectionFailed)
        op = controllerOperationalStatusError;
    else if (cacheStatus == cacheStatusTemporarilyDisabled || isOneOf(state, {0, 2, 13, 16, 23, 27, 28, 31}) ||
             battery == batteryStatusNotFullyCharged)
        op = controllerOperationalStatusDegraded;
    else
        op = controllerOperationalStatusOK;
    rec.setControllerOperationalStatus(op);

    if (yetMore & 0x2000000) {
        rec.setHBAModeSupported(true);
        if (params.bNvramFlags & 0x08)
            rec.setHBAModeEnabled(true);
    }
    if (bmic32_to_cpu(&id.extra_controller_flags) & 0x800)
        rec.setSanitizeEraseSupported(true);
}

cacheStateEnum CobaltController::figure_cache_state(const bmic_identify_controller_t& id,
                                                    const bmic_posted_write_status_t& pws)
{
    // Disable codes 0 to 33; codes on no row read 8.
    static const int kByCode[] = {11, 4,  7,  5,  21, 3,  9,  22, 2,  8,  23, 8,  15, 24, 8,  8,  8,
                                  6,  10, 8,  25, 26, 27, 28, 33, 29, 16, 17, 18, 19, 20, 30, 8,  34};
    uint32_t status = bmic32_to_cpu(&pws.status);
    int state;
    if ((status & 1) || !(status & 6)) {
        state = cacheStateOK;
    } else {
        uint16_t code = bmic16_to_cpu(&pws.disable_code);
        state = code < sizeof kByCode / sizeof kByCode[0] ? kByCode[code] : 8;
    }
    if (status & 0x08)
        state = 14;
    if (status & 0x10)
        state = 12;
    if (status & 0x800)
        state = 13;
    if (pws.disable_flag & 0x02)
        state = 31;
    if (bmic32_to_cpu(&id.even_more_controller_flags) & 0x8000000)
        state = 32;
    return static_cast<cacheStateEnum>(state);
}

batteryStatusEnum CobaltController::figure_battery_status(const bmic_posted_write_status_t& pws)
{
    uint16_t count = bmic16_to_cpu(&pws.battery_count);
    uint16_t goodMap = bmic16_to_cpu(&pws.good_battery_map);
    uint16_t failedMap = bmic16_to_cpu(&pws.failed_battery_map);
    if (pws.backup_power_type == 3)
        return figure_voltpack_battery_status();
    if (pws.disable_flag != 0 || count == 0)
        return batteryStatusNotPresent;
    if (pws.backup_power_type == 1) {
        if (goodMap == 0)
            return batteryStatusFailed;
        if (failedMap == 0)
            return batteryStatusOK;
    }
    int good = bitsIn15(goodMap);
    int failed = bitsIn15(failedMap);
    if (failed * 100 / count > 25)
        return batteryStatusFailed;
    if (good * 100 / count <= 74)
        return batteryStatusNotFullyCharged;
    return failed == 0 ? batteryStatusOK : batteryStatusUnknown;
}

batteryStatusEnum CobaltController::figure_voltpack_battery_status()
{
    BMC_t bmc;
    std::memset(&bmc, 0, sizeof bmc);
    int rc = BMC_open(&bmc, 0, 0x4002);
    if (rc != 0) {
        std::fprintf(stderr, "BMC_open() failed: %s\n", BMC_strerror(rc));
        return figure_voltpack_battery_info_from_SMBIOS();
    }
    for (int i = 0; i < bmc.nSensors; ++i) {
        const SDR_entry_t& s = bmc.Sensors[i];
        if (s.SensorType != 0x29 || s.EvRdType != 0x6F)
            continue;
        IPMI_sensor_values_t v;
        std::memset(&v, 0, sizeof v);
        if (BMC_sensor_read(&bmc, &s, &v) != 0) {
            BMC_close(&bmc);
            return figure_voltpack_battery_info_from_SMBIOS();
        }
        BMC_close(&bmc);
        bool low = v.MaskedStates & 0x1;
        bool failed = v.MaskedStates & 0x2;
        bool present = v.MaskedStates & 0x4;
        if (!present)
            return batteryStatusNotPresent;
        // A module reporting both low and failed has failed.
        if (failed)
            return batteryStatusFailed;
        if (low)
            return batteryStatusNotFullyCharged;
        return batteryStatusOK;
    }
    BMC_close(&bmc);
    return figure_voltpack_battery_info_from_SMBIOS();
}

batteryStatusEnum CobaltController::figure_voltpack_battery_info_from_SMBIOS()
{
    Logger quiet;
    SmBios smbios(quiet);
    if (smbios.scan() != 0)
        return batteryStatusUnknown;
    std::vector<DmiQNZI2CDeviceInfo*> records;
    smbios.getQNZI2CDeviceInfo(records);
    for (DmiQNZI2CDeviceInfo* r : records)
        if (r->deviceType == 0)
            return (r->info & 1) ? batteryStatusUnknown : batteryStatusNotPresent;
    return batteryStatusUnknown;
}

// ---- reads --------------------------------------------------------------------

CobaltControllerData CobaltController::getCBData()
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _cbData;
}

std::vector<CobaltPhysicalDisk> CobaltController::getAllPhysicalDisks()
{
    std::vector<CobaltPhysicalDisk> out;
    std::lock_guard<std::mutex> lock(_mutex);
    _foreground_page()->get_physical_disks(out);
    return out;
}

std::vector<CobaltLogicalDisk> CobaltController::getAllLogicalDisks()
{
    std::vector<CobaltLogicalDisk> out;
    std::lock_guard<std::mutex> lock(_mutex);
    _foreground_page()->get_logical_disks(out);
    return out;
}

std::vector<CobaltEnclosure> CobaltController::getAllEnclosures()
{
    std::vector<CobaltEnclosure> out;
    std::lock_guard<std::mutex> lock(_mutex);
    _foreground_page()->get_enclosures(out);
    return out;
}

void CobaltController::getZCTArrays(std::vector<CobaltZCTArray>& out)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _foreground_page()->get_zct_arrays(out);
}

std::vector<CobaltPhysicalDisk> CobaltController::ZCTArrayToPhysicals(const CobaltZCTArray& array)
{
    std::vector<CobaltPhysicalDisk> out(array.dataDisks);
    out.insert(out.end(), array.spareDisks.begin(), array.spareDisks.end());
    return out;
}

bool CobaltController::getSupportsKesloCarrierAuthentication()
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _foreground_page()->getSupportsKesloCarrierAuthentication();
}

// ---- snapshots ---------------------------------------------------------------

CobaltControllerData CobaltController::getLastCBData()
{
    std::lock_guard<std::mutex> lock(_lastMutex);
    return _lastCBData;
}

void CobaltController::setLastCBData(CobaltControllerData data)
{
    std::lock_guard<std::mutex> lock(_lastMutex);
    _lastCBData = data;
}

void CobaltController::getLastLogicalDisks(std::vector<CobaltLogicalDisk>& out)
{
    std::lock_guard<std::mutex> lock(_lastMutex);
    out = _lastLogicalDisks;
}

void CobaltController::setLastLogicalDisks(std::vector<CobaltLogicalDisk> disks)
{
    std::lock_guard<std::mutex> lock(_lastMutex);
    _lastLogicalDisks = disks;
}

std::vector<CobaltEnclosure> CobaltController::getLastAllEnclosures()
{
    std::lock_guard<std::mutex> lock(_lastMutex);
    return _lastEnclosures;
}

void CobaltController::setLastAllEnclosures(std::vector<CobaltEnclosure>& enclosures)
{
    std::lock_guard<std::mutex> lock(_lastMutex);
    _lastEnclosures = enclosures;
}

void CobaltController::getLastZCTArrays(std::vector<CobaltZCTArray>& out)
{
    std::lock_guard<std::mutex> lock(_lastMutex);
    out = _lastZCTArrays;
}

void CobaltController::setLastZCTArrays(std::vector<CobaltZCTArray>& arrays)
{
    std::lock_guard<std::mutex> lock(_lastMutex);
    _lastZCTArrays = arrays;
}

std::vector<CobaltPhysicalDisk> CobaltController::getLastAllPhysicalDisks()
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _lastAllPhysicalDisks;
}

void CobaltController::setLastAllPhysicalDisks(std::vector<CobaltPhysicalDisk>& disks)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _lastAllPhysicalDisks = disks;
}

// ---- identify ------------------------------------------------------------------

namespace {
template <typename Blink>
int withNode(std::mutex& m, CobaltControllerData& data, Blink blink)
{
    std::lock_guard<std::mutex> lock(m);
    CobaltControllerAddress a = data.get_controller_address();
    if (a.get_device_node()[0] == '\0')
        return -1;
    int fd = KAVHost::devOpen(a.get_device_node(), O_RDWR);
    if (fd < 0)
        return -1;
    int rc = blink(fd);
    KAVHost::devClose(fd);
    return rc;
}
} // namespace

int CobaltController::identifyPhysicalDisks(std::vector<CobaltPhysicalDisk> disks, uint32_t tenths)
{
    return withNode(_mutex, _cbData, [&](int fd) { return _foreground_page()->blink_physical_disks(fd, disks, tenths); });
}

int CobaltController::identifyAllPhysicalDisks(uint32_t tenths)
{
    return withNode(_mutex, _cbData, [&](int fd) { return _foreground_page()->blink_all_physical_disks(fd, tenths); });
}

int CobaltController::identifyLogicalDisks(std::vector<CobaltLogicalDisk> disks, uint32_t tenths)
{
    return withNode(_mutex, _cbData, [&](int fd) { return _foreground_page()->blink_physical_disks(fd, disks, tenths); });
}

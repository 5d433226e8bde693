// The array controller's change detection: the first-status pass and the
// controller record's comparison.
#include "KAV_CBArrayController.h"

#include "KAV_CBUtil.h"
#include "KAV_CobaltCntlrIndication.h"
#include "KAV_CobaltIndication.h"

using namespace CmpiCpp;

namespace KAV {

namespace {

// Finds what changed in the array controller since the last look and turns selected changes into
// alerts. Control enters at manageDynamic, which empties change lists, runs the first-status pass
// while _firstStatus is set, then compares the controller record and after it the devices. The
// controller comparison works when the adapter's data count differs from the consumed one: it
// takes a bit mask of differences, logs them, maps new values to events through small tables, and
// stores the new record and count as the base for the next call. Event 0 means no alert, and
// _sendControllerAlert drops it.
const std::string alertNameSpace = "root/qnz";

// True when at least one of the given bits is set, not when all of them are: mask 0x420 passes for
// 0x20 and would pass for 0x21 as well. The callers here pass a single bit, where both readings
// agree.
bool areBitsSet(uint32_t mask, uint32_t bits)
{
    return (mask & bits) != 0;
}

// Calls a getter that fills a reference and returns a status, and gives the fallback unless that
// status is MRA_STATUS_SUCCESS, so callers need no error path. T is deduced from the fallback,
// which is why string and integer callers spell it out: "" would deduce const char* and 0 would
// deduce int. An enum fallback has to be of the very type the getter fills.
template <class T, class Getter> T valueOf(const CobaltControllerData& cd, Getter get, T fallback)
{
    T v{};
    return (cd.*get)(v) == MRA_STATUS_SUCCESS ? v : fallback;
}

// An unreadable serial number becomes an empty string, so logging and alerting carry on with a
// blank.
std::string serialOf(const CobaltControllerData& cd)
{
    return valueOf<std::string>(cd, &CobaltControllerData::getControllerSerialNumber, "");
}

// The event a new value raises in the comparison (0: none).
struct EventRow {
    // Held as int so that one row type serves the enum states as well as the plain numbers of the
    // encryption tables.
    int value;
    int event;
};

// The rows are searched in order and the first match wins. Leaving a value out of a table is
// therefore the way to keep it silent.
int eventFor(const EventRow* rows, size_t n, int value)
{
    for (size_t i = 0; i < n; ++i)
        if (rows[i].value == value)
            return rows[i].event;
    return 0;
}

// A change to controllerOperationalRemoved or controllerOperationalStatusUnknown has no row here,
// so it is logged but gives event 0.
const EventRow operationalEvents[] = {{controllerOperationalStatusOK, KAV_CobaltCntlrIndication::ControllerOk},
                                      {controllerOperationalStatusError, KAV_CobaltCntlrIndication::ControllerError}};
// batteryStatusUnknown, the fallback for a failed read, has no row; a battery status that cannot
// be read is not reported as a battery event. The cache table treats cacheStatusUnknown the same
// way.
const EventRow batteryEvents[] = {{batteryStatusOK, KAV_CobaltIndication::ControllerBatteryOk},
                                  {batteryStatusFailed, KAV_CobaltIndication::ControllerBatteryFailed},
                                  {batteryStatusNotFullyCharged, KAV_CobaltIndication::ControllerBatteryNotFull}};
const EventRow cacheEvents[] = {{cacheStatusOK, KAV_CobaltIndication::ControllerCacheOk},
                                {cacheStatusTemporarilyDisabled, KAV_CobaltIndication::ControllerCacheTempDisabled},
                                {cacheStatusPermanentlyDisabled, KAV_CobaltIndication::ControllerCachePermDisabled},
                                {cacheStatusNotConfigured, KAV_CobaltIndication::ControllerCacheNotConfigured}};
// 3 is the sole value with an event, so a change away from 3 raises nothing. The NVRAM table
// differs: it also has an event for 1.
const EventRow selfTestEvents[] = {{3, KAV_CobaltIndication::ControllerEncryptionSelfTestFailed}};
const EventRow nvramEvents[] = {{1, KAV_CobaltIndication::ControllerEncryptionCSPNVRAMOk},
                                {3, KAV_CobaltIndication::ControllerEncryptionCSPNVRAMFailed}};

// What the first-status pass reports of a bad value: controller status
// Error; cache, battery and encryption states that are not OK.
const EventRow firstControllerStatus[] = {{controllerStatusError, KAV_CobaltCntlrIndication::ControllerError}};
// The rows of cacheEvents without the OK one. The two tables are separate, so a state added to one
// is not reported by the other pass until it is added there too.
const EventRow firstCache[] = {{cacheStatusTemporarilyDisabled, KAV_CobaltIndication::ControllerCacheTempDisabled},
                               {cacheStatusPermanentlyDisabled, KAV_CobaltIndication::ControllerCachePermDisabled},
                               {cacheStatusNotConfigured, KAV_CobaltIndication::ControllerCacheNotConfigured}};
const EventRow firstBattery[] = {{batteryStatusFailed, KAV_CobaltIndication::ControllerBatteryFailed},
                                 {batteryStatusNotFullyCharged, KAV_CobaltIndication::ControllerBatteryNotFull}};
const EventRow firstSelfTest[] = {{3, KAV_CobaltIndication::ControllerEncryptionSelfTestFailed}};
const EventRow firstNvram[] = {{3, KAV_CobaltIndication::ControllerEncryptionCSPNVRAMFailed}};

// Expands to two arguments, the array and its row count, to fit eventFor; ROWS(batteryEvents)
// passes a count of 3. The argument must be a real array: for a pointer, sizeof would measure the
// pointer and the count would be wrong.
#define ROWS(a) a, sizeof(a) / sizeof((a)[0])

} // namespace

// The model and the slot are read independently and each has its own substitute: with neither
// readable the text is "Cobalt in Slot Unknown", with slot 3 alone readable it is "Cobalt in Slot
// 3". The device alerts use this text too, so a change of wording shows up in them as well.
std::string KAV_CBArrayController::controllerLocation(const CobaltControllerData& cd)
{
    std::string model;
    if (cd.getModel(model) != MRA_STATUS_SUCCESS)
        model = "Cobalt";
    int slot = 0;
    std::string where = cd.getPCISlotNumber(slot) == MRA_STATUS_SUCCESS ? std::to_string(slot) : "Unknown";
    return model + " in Slot " + where;
}

// Takes two records on purpose. The values that describe the state come from r, while the serial
// number and the element path come from last, so the alert names the controller as it was known
// before the change. The first-status pass has one record and passes it for both.
void KAV_CBArrayController::_sendControllerAlert(Sender sender, int event, const char* failure,
                                                 const CobaltControllerData& r, const CobaltControllerData& last,
                                                 const CmpiContext& context)
{
    // Lets callers pass the result of eventFor straight in without testing it.
    if (event <= 0)
        return;
    _log.info("Send Indication %d", event);
    std::string firmware = valueOf<std::string>(r, &CobaltControllerData::getFWVersion, "");
    std::string manufacturer = valueOf<std::string>(r, &CobaltControllerData::getManufacturer, "");
    std::string model = valueOf<std::string>(r, &CobaltControllerData::getModel, "");
    uint32_t cacheSize = valueOf<uint32_t>(r, &CobaltControllerData::getCacheSizeInBytes, 0);
    std::string cacheSerial = valueOf<std::string>(r, &CobaltControllerData::getCacheSerialNumber, "");
    std::string element = KAVCBUtil::getCBControllerPath(last, _id).str();
    // The two indication classes take the same values except the third: a slot number for
    // StatusSender, the cache state for the other.
    if (sender == StatusSender) {
        int slot = 0;
        // The number falls back to 0 here, while controllerLocation writes "Unknown" for the same
        // failure; the location text is what tells an unread slot from a real slot 0.
        if (r.getPCISlotNumber(slot) != MRA_STATUS_SUCCESS)
            slot = 0;
        KAV_CobaltCntlrIndication(_log, alertNameSpace)
            .sendIndication(event, _id, slot, firmware, controllerLocation(r), manufacturer, serialOf(last), model,
                            failure, cacheSize, cacheSerial, element, context);
    } else {
        cacheStateEnum state = valueOf<cacheStateEnum>(r, &CobaltControllerData::getCacheState, cacheStateNone);
        KAV_CobaltIndication(_log, alertNameSpace)
            .sendIndication(event, _id, static_cast<uint16_t>(state), firmware, controllerLocation(r), manufacturer,
                            serialOf(last), model, failure, cacheSize, cacheSerial, element, context);
    }
}

// The order of the steps matters: the first-status pass looks at the stored records, and the
// comparisons afterwards replace them. The results for the caller are left in lists.
void KAV_CBArrayController::manageDynamic(bool indicationsEnabled, const CmpiContext& context, CBChangeLists& lists)
{
    _log.info("manageDynamic()");
    if (indicationsEnabled)
        _log.info("indications enabled");
    // The new and removed lists are emptied up front because _compareDevices returns early when
    // nothing was refreshed and does not touch them then; entries of an earlier call would
    // otherwise be reported again.
    lists.newEnclosures.clear();
    lists.removedEnclosures.clear();
    lists.currentEnclosures.clear();
    lists.newLogicalDisks.clear();
    lists.removedLogicalDisks.clear();
    lists.currentLogicalDisks.clear();
    lists.newPhysicalDisks.clear();
    lists.removedPhysicalDisks.clear();
    lists.currentPhysicalDisks.clear();
    lists.configChangePhysicalDisks.clear();
    lists.spareChangePhysicalDisks.clear();
    if (_firstStatus)
        _firstStatusChecks(indicationsEnabled, context);
    _log.info("after first_status check");
    // Taken before _compareController, which stores the new controller record. The device
    // comparison thus names the controller by its earlier record.
    CobaltControllerData last = lastRecord();
    _compareController(indicationsEnabled, context);
    _compareDevices(indicationsEnabled, context, last, lists);
    _log.info("return manageDynamic");
}

void KAV_CBArrayController::_firstStatusChecks(bool indicationsEnabled, const CmpiContext& context)
{
    // Dropped at the start and regardless of indicationsEnabled, so a first pass made with
    // indications disabled still counts as done.
    _firstStatus = false;
    CobaltControllerData r = lastRecord();
    controllerOperationalStatusEnum op =
        valueOf(r, &CobaltControllerData::getControllerOperationalStatus, controllerOperationalStatusUnknown);
    _log.info("ControllerPath: %s", KAVCBUtil::getCBControllerPath(r, _id).str().c_str());
    // An unreadable operational status becomes Unknown, which is neither OK nor Removed, so the
    // controller checks still run for it. A removed controller is passed over.
    if (indicationsEnabled && op != controllerOperationalStatusOK && op != controllerOperationalRemoved)
        _firstControllerChecks(context, r);
    // Called whatever the controller's own state is, since a device can be bad behind a controller
    // that is OK. It receives the flag because it logs device paths even with indications
    // disabled.
    _firstDeviceChecks(indicationsEnabled, context, r);
}

// Five values are looked up one by one, and each can raise its own alert, so a single pass may
// send several. The caller has already checked that indications are enabled.
void KAV_CBArrayController::_firstControllerChecks(const CmpiContext& context, const CobaltControllerData& r)
{
    _log.info("send controller %s operational status not OK", serialOf(r).c_str());
    using D = CobaltControllerData;
    // Reads the controller status, not the operational status that led here. The two can differ,
    // so no alert follows if the controller status is not Error.
    _sendControllerAlert(StatusSender,
                         eventFor(ROWS(firstControllerStatus),
                                  valueOf(r, &D::getControllerStatus, controllerStatusUnknown)),
                         "ControllerStateChange", r, r, context);
    _sendControllerAlert(ControllerSender,
                         eventFor(ROWS(firstCache), valueOf(r, &D::getCacheStatus, cacheStatusUnknown)),
                         "ControllerCacheStateChange", r, r, context);
    _sendControllerAlert(ControllerSender,
                         eventFor(ROWS(firstBattery), valueOf(r, &D::getBatteryStatus, batteryStatusUnknown)),
                         "ControllerBatteryStateChange", r, r, context);
    // The cast gives the fallback the getter's enum type. Its value 0 has no row in firstSelfTest
    // or firstNvram, so a failed read of either encryption state stays silent.
    _sendControllerAlert(ControllerSender,
                         eventFor(ROWS(firstSelfTest), static_cast<int>(valueOf(
                                                           r, &D::getEncryptionSelfTestStatus,
                                                           static_cast<EncryptSelfTestStatusEnum>(0)))),
                         "ControllerEncryptionSelfTest", r, r, context);
    _sendControllerAlert(ControllerSender,
                         eventFor(ROWS(firstNvram), static_cast<int>(valueOf(
                                                        r, &D::getEncryptionCSPNvramStatus,
                                                        static_cast<EncryptCSPNvramStatusEnum>(0)))),
                         "ControllerEncryptionCSPNVRAM", r, r, context);
}

// Compares the adapter's current record with the last stored one, field group by field group. An
// unchanged count ends the method before any record is compared or stored.
void KAV_CBArrayController::_compareController(bool indicationsEnabled, const CmpiContext& context)
{
    using D = CobaltControllerData;
    CobaltControllerData l = lastRecord();
    // Kept in a local for the whole method because sn points into it; taking c_str() from the
    // temporary directly would leave sn dangling.
    std::string serial = serialOf(l);
    const char* sn = serial.c_str();
    // Read before the record is fetched. If the count moves on in between, the older n is what
    // gets stored as consumed, and the next call sees a difference and compares again.
    uint32_t n = _cb->getControllerDataCount();
    // A test for equality, not for order, so it keeps working if the counter wraps around.
    if (n == _cb->getConsumedControllerDataCount()) {
        _log.info("after controller check");
        return;
    }
    _log.info("Controller Data count changed: Old: %d New: %d", static_cast<int>(_cb->getConsumedControllerDataCount()),
              static_cast<int>(n));
    CobaltControllerData nw = _cb->getCBData();
    // Several bits can be set at once, so the tests below are independent ifs and not a chain:
    // 0x420 is 0x400 plus 0x20 and runs both the battery and the operational status branch.
    uint32_t mask = nw.compare(l);
    if (mask != 0) {
        _log.info("Controller data changed");
        // Logged without leaving the method, so the other bits are still handled. The device
        // comparisons treat their own bit 0x1 differently and skip the record.
        if (areBitsSet(mask, 0x1))
            _log.info("Unexpected CB %s Data Changed ChangeMask: 0x%x", sn, mask);
        if (areBitsSet(mask, 0x20)) {
            auto o = valueOf(l, &D::getControllerOperationalStatus, controllerOperationalStatusUnknown);
            auto v = valueOf(nw, &D::getControllerOperationalStatus, controllerOperationalStatusUnknown);
            _log.info("CB %s Data Op Status Change Old: %s (%d), New: %s (%d)", sn, D::operationalStatusToStr(o),
                      static_cast<int>(o), D::operationalStatusToStr(v), static_cast<int>(v));
            // The bit alone is not enough: both values must differ as read through valueOf. Two
            // failed reads both give Unknown and send nothing.
            if (o != v && indicationsEnabled) {
                _log.info("send controller operational status changed indication");
                _sendControllerAlert(StatusSender, eventFor(ROWS(operationalEvents), v), "ControllerStateChange", nw,
                                     l, context);
            }
        }
        // Firmware, manufacturer and model changes are logged without an alert; the new values
        // travel along in other alerts, which read them from r.
        if (areBitsSet(mask, 0x40))
            _log.info("CB %s Data FW Change Old: %s, New: %s", sn,
                      valueOf<std::string>(l, &D::getFWVersion, "").c_str(),
                      valueOf<std::string>(nw, &D::getFWVersion, "").c_str());
        if (areBitsSet(mask, 0x80))
            _log.info("CB %s Data Mfg Change Old: %s, New: %s", sn,
                      valueOf<std::string>(l, &D::getManufacturer, "").c_str(),
                      valueOf<std::string>(nw, &D::getManufacturer, "").c_str());
        if (areBitsSet(mask, 0x100))
            _log.info("CB %s Data Model Change Old: %s, New: %s", sn, valueOf<std::string>(l, &D::getModel, "").c_str(),
                      valueOf<std::string>(nw, &D::getModel, "").c_str());
        if (areBitsSet(mask, 0x400)) {
            auto o = valueOf(l, &D::getBatteryStatus, batteryStatusUnknown);
            auto v = valueOf(nw, &D::getBatteryStatus, batteryStatusUnknown);
            _log.info("CB %s Data Battery Status Change Old: %s (%d), New: %s (%d)", sn, D::batteryStatusToStr(o),
                      static_cast<int>(o), D::batteryStatusToStr(v), static_cast<int>(v));
            _sendControllerAlert(ControllerSender, eventFor(ROWS(batteryEvents), v), "ControllerBatteryStateChange",
                                 nw, l, context);
        }
        if (areBitsSet(mask, 0x800)) {
            auto o = valueOf(l, &D::getCacheBoardPresent, static_cast<cacheBoardPresentEnum>(0));
            auto v = valueOf(nw, &D::getCacheBoardPresent, static_cast<cacheBoardPresentEnum>(0));
            _log.info("CB %s Data Cache Board Present Change Old: %s (%d), New: %s (%d)", sn,
                      D::cacheBoardPresentToStr(o), static_cast<int>(o), D::cacheBoardPresentToStr(v),
                      static_cast<int>(v));
        }
        if (areBitsSet(mask, 0x1000)) {
            auto o = valueOf(l, &D::getCacheHasBattery, static_cast<cacheHasBatteryEnum>(0));
            auto v = valueOf(nw, &D::getCacheHasBattery, static_cast<cacheHasBatteryEnum>(0));
            _log.info("CB %s Data Cache Has Battery Change Old: %s (%d), New: %s (%d)", sn, D::cacheHasBatteryToStr(o),
                      static_cast<int>(o), D::cacheHasBatteryToStr(v), static_cast<int>(v));
        }
        if (areBitsSet(mask, 0x800000)) {
            auto o = valueOf(l, &D::getCacheStatus, cacheStatusUnknown);
            auto v = valueOf(nw, &D::getCacheStatus, cacheStatusUnknown);
            _log.info("CB %s Data Cache Status Change Old: %s (%d), New: %s (%d)", sn, D::cacheStatusToStr(o),
                      static_cast<int>(o), D::cacheStatusToStr(v), static_cast<int>(v));
            // The bit also stands for the SCSI bus count: only a cache
            // status that changed is alerted.
            if (o != v)
                _sendControllerAlert(ControllerSender, eventFor(ROWS(cacheEvents), v), "ControllerCacheStateChange",
                                     nw, l, context);
        }
        // Counters are cast to int to match %d, as variadic arguments are not converted to the
        // format's type.
        if (areBitsSet(mask, 0x4000))
            _log.info("CB %s Data Parity Cache Read Errors Change Old: %d, New: %d", sn,
                      static_cast<int>(valueOf<uint32_t>(l, &D::getCacheParityReadErrors, 0)),
                      static_cast<int>(valueOf<uint32_t>(nw, &D::getCacheParityReadErrors, 0)));
        if (areBitsSet(mask, 0x8000))
            _log.info("CB %s Data Parity Cache Write Errors Change Old: %d, New: %d", sn,
                      static_cast<int>(valueOf<uint32_t>(l, &D::getCacheParityWriteErrors, 0)),
                      static_cast<int>(valueOf<uint32_t>(nw, &D::getCacheParityWriteErrors, 0)));
        if (areBitsSet(mask, 0x100000)) {
            auto o = valueOf(l, &D::getRebuildPriority, static_cast<rebuildPriorityEnum>(0));
            auto v = valueOf(nw, &D::getRebuildPriority, static_cast<rebuildPriorityEnum>(0));
            _log.info("CB %s Data Rebuild Priority Change Old: %s (%d), New: %s (%d)", sn, D::rebuildPriorityToStr(o),
                      static_cast<int>(o), D::rebuildPriorityToStr(v), static_cast<int>(v));
        }
        if (areBitsSet(mask, 0x200000)) {
            auto o = valueOf(l, &D::getExpandPriority, static_cast<expandPriorityEnum>(0));
            auto v = valueOf(nw, &D::getExpandPriority, static_cast<expandPriorityEnum>(0));
            _log.info("CB %s Data Expand Priority Change Old: %s (%d), New: %s (%d)", sn, D::expandPriorityToStr(o),
                      static_cast<int>(o), D::expandPriorityToStr(v), static_cast<int>(v));
        }
        if (areBitsSet(mask, 0x400000))
            _log.info("CB %s Data Number of SAS Ports Change Old: %d, New: %d", sn,
                      static_cast<int>(valueOf<uint16_t>(l, &D::getNumberOfSASPorts, 0)),
                      static_cast<int>(valueOf<uint16_t>(nw, &D::getNumberOfSASPorts, 0)));
        // The same bit as the cache status branch above, so both run together. If the cache status
        // was the reason, this line shows equal old and new numbers.
        if (areBitsSet(mask, 0x800000))
            _log.info("CB %s Data Number of SCSI Buses Change Old: %d, New: %d", sn,
                      static_cast<int>(valueOf<uint16_t>(l, &D::getNumberOfSCSIBuses, 0)),
                      static_cast<int>(valueOf<uint16_t>(nw, &D::getNumberOfSCSIBuses, 0)));
        // The cache state has no event of its own. It reaches receivers as a value inside the
        // alerts sent through ControllerSender.
        if (areBitsSet(mask, 0x2000)) {
            auto o = valueOf(l, &D::getCacheState, cacheStateNone);
            auto v = valueOf(nw, &D::getCacheState, cacheStateNone);
            _log.info("CB %s Data Cache State Change Old: %s (%d), New: %s (%d)", sn, D::cacheStateToStr(o),
                      static_cast<int>(o), D::cacheStateToStr(v), static_cast<int>(v));
        }
        // The old value serves the log alone; the new one selects the event. A change from 3 to 1
        // is logged and gives 0, a change from 1 to 3 gives the failed event.
        if (areBitsSet(mask, 0x2000000)) {
            auto o = valueOf(l, &D::getEncryptionSelfTestStatus, static_cast<EncryptSelfTestStatusEnum>(0));
            auto v = valueOf(nw, &D::getEncryptionSelfTestStatus, static_cast<EncryptSelfTestStatusEnum>(0));
            _log.info("CB %s Data Encrypt Self Test Status Change Old: %d, New: %d", sn, static_cast<int>(o),
                      static_cast<int>(v));
            _sendControllerAlert(ControllerSender, eventFor(ROWS(selfTestEvents), v), "ControllerEncryptionSelfTest",
                                 nw, l, context);
        }
        if (areBitsSet(mask, 0x4000000)) {
            auto o = valueOf(l, &D::getEncryptionCSPNvramStatus, static_cast<EncryptCSPNvramStatusEnum>(0));
            auto v = valueOf(nw, &D::getEncryptionCSPNvramStatus, static_cast<EncryptCSPNvramStatusEnum>(0));
            _log.info("CB %s Data Encrypt CSPNvram Status Change Old: %d, New: %d", sn, static_cast<int>(o),
                      static_cast<int>(v));
            _sendControllerAlert(ControllerSender, eventFor(ROWS(nvramEvents), v), "ControllerEncryptionCSPNVRAM",
                                 nw, l, context);
        }
    }
    // Reached also when the mask was 0, so a refresh without differences is consumed too. Count
    // and record belong together: without the count the same refresh would be handled on the next
    // call, without the record later changes would be measured against an outdated base.
    _cb->setConsumedControllerDataCount(n);
    _cb->setLastCBData(nw);
    _log.info("after controller check");
}

} // namespace KAV

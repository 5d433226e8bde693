// The array controller's change detection for the devices behind it:
// enclosures, physical drives and logical drives, at the first look and
// whenever the adapter refreshed its device lists.
#include "KAV_CBArrayController.h"

#include "KAV_CBUtil.h"
#include "KAV_CobaltDiskDriveIndication.h"
#include "KAV_CobaltStorageEnclosureIndication.h"
#include "KAV_CobaltStorageEnclosureTempIndication.h"
#include "KAV_CobaltStorageVolumeIndication.h"

using namespace CmpiCpp;

namespace KAV {

namespace {

// Compares enclosures, physical drives and logical drives with the records kept from the last
// look, fills the caller's change lists and sends alerts. _firstDeviceChecks judges the stored
// records once, without a comparison; _compareDevices works when the disk vector count has moved.
// Both turn statuses into events through tables or volumeStatus and hand them to a CBDeviceAlerts
// object, which drops event 0 and adds the device's values. Within the comparison, physical drives
// must come before logical drives, whose members are looked up among them, and the count is marked
// consumed after all three kinds are stored.
const std::string alertNameSpace = "root/qnz";

struct EventRow {
    int value;
    int event;
};

// Taking the array by reference lets the compiler deduce N, so no row count is passed and a
// pointer is refused at compile time. The first matching row wins; without a match the result is
// otherwise, 0 by default, which the alert methods ignore.
template <size_t N> int eventFor(const EventRow (&rows)[N], int value, int otherwise = 0)
{
    for (const EventRow& r : rows)
        if (r.value == value)
            return r.event;
    return otherwise;
}

// Enclosure events: the first look reports bad states only.
const EventRow firstFan[] = {{0x8002, 5}, {0x8003, 6}};
// Power events are 1 to 3 and fan events 4 to 6: both go out through the same enclosure alert, so
// their numbers must not overlap. Temperature events 7 to 9 have their own sender.
const EventRow firstPower[] = {{0x8007, 3}};
const EventRow firstTemp[] = {{0x800A, 8}, {0x800B, 9}};
// Unlike firstFan this table has a row for 0x8001, so a change to 0x8001 sends event 4, while a
// fan found at 0x8001 on the first look sends nothing. The power and temperature tables differ
// from theirs in the same way.
const EventRow changedFan[] = {{0x8001, 4}, {0x8002, 5}, {0x8003, 6}};
const EventRow changedPower[] = {{0x8005, 1}, {0x8006, 2}, {0x8007, 3}};
const EventRow changedTemp[] = {{0x8009, 7}, {0x800A, 8}, {0x800B, 9}};

// Physical drive status events.
const EventRow firstDrive[] = {{3, 2},      {4, 2},      {2, 4},      {0x8005, 3}, {0x8000, 5}, {0x8003, 5},
                               {0x8004, 5}, {0x8006, 6}, {0x8007, 7}, {0x8001, 13}, {0x8002, 14}};
// Not the whole mapping: statuses from 0x8000 up without a row here are filled in by
// changedDriveEvent. Value 1 has a row because a change back to it is reported, which the first
// look has no use for.
const EventRow changedDrive[] = {{1, 1}, {3, 2}, {4, 2}, {2, 4}, {0x8005, 3}, {0x8001, 13}, {0x8002, 14}};
// Serves both passes. The row for 1 takes effect on a change alone, since the first look skips
// drives with wear status 1 before the lookup.
const EventRow wearEvents[] = {{1, 8}, {4, 9}, {3, 10}, {2, 11}, {0, 12}, {5, 6}};

// The table goes first and the general event is used when it has no answer. 0x8005 has a row and
// gives 3; 0x8006 has none and gives PhysicalDiskDegraded, though the first look gives it event 6;
// 5 has no row and lies below 0x8000, so it gives 0 and no alert.
int changedDriveEvent(int status)
{
    int e = eventFor(changedDrive, status);
    if (e == 0 && status >= 0x8000)
        e = KAV_CobaltDiskDriveIndication::PhysicalDiskDegraded;
    return e;
}

// A logical drive's operational status and event by its status.
struct VolumeStatus {
    // Holds a general code, followed in the two-entry cases by the logical drive's own status:
    // status 0x8007 gives {3, 0x8007}, status 2 gives {2}.
    std::vector<int> opStatus;
    int event;
};

// The braces build lists of elements, so {3, s} is a vector of the two values and not three copies
// of s. Several statuses can share an event: 2, 0x8013 and 0x8014 all give {2} and event 1. A
// status without a case gives {0} and event 0, so no alert is sent for it.
VolumeStatus volumeStatus(int s)
{
    switch (s) {
    case 2:
    case 0x8013:
    case 0x8014: return {{2}, 1};
    case 3: return {{6}, 2};
    case 4: return {{6, 4}, 2};
    case 0x8000:
    case 0x8002:
    case 0x8003:
    case 0x8004:
    case 0x8005:
    case 0x8008:
    case 0x8009:
    case 0x800A:
    case 0x800B:
    case 0x800C:
    case 0x8015:
    case 0x8016: return {{3, s}, 3};
    case 0x800D: return {{3, s}, 4};
    case 0x8001: return {{3, s}, 5};
    case 0x8007: return {{3, s}, 6};
    case 0x8006: return {{3, s}, 7};
    case 0x800E: return {{6, s}, 8};
    case 0x8011: return {{3, s}, 9};
    case 0x8010: return {{6, s}, 10};
    case 0x8017: return {{3, s}, 11};
    case 0x8018: return {{3, s}, 12};
    case 0x8012: return {{3, s}, 13};
    default: return {{0}, 0};
    }
}

// The previous operational status of a logical drive whose status changed.
std::vector<int> previousVolumeStatus(int o)
{
    // These branches have to give the same lists as opStatus in volumeStatus, or an alert would
    // describe one status differently as previous and as current. A case added there needs its
    // counterpart here.
    if (o == 4 || o == 0x800E || o == 0x8010)
        return {6, o};
    // The ranges leave gaps on purpose: 0x800E and 0x8010 were taken by the branch above, and
    // 0x800F has no case in volumeStatus, so it falls through to {0}.
    if ((o >= 0x8000 && o <= 0x800D) || o == 0x8011 || o == 0x8012 || (o >= 0x8015 && o <= 0x8018))
        return {3, o};
    if (o == 2 || o == 0x8013 || o == 0x8014)
        return {2};
    if (o == 3)
        return {6};
    return {0};
}

// A failed read gives an empty string; the log lines then show a blank where the controller's
// serial number goes.
std::string serialOf(const CobaltControllerData& cd)
{
    std::string s;
    return cd.getControllerSerialNumber(s) == MRA_STATUS_SUCCESS ? s : "";
}

// Uses the last seen paths, not the ones reported now, so for a fresh record keepPaths must have
// run first. An enclosure passes -1 where driveLocation passes the bay.
std::string enclosureLocation(const CobaltEnclosure& e)
{
    return pathsToUserStr(e.getLastAllPhysicalPaths(), -1);
}

// Depends on keepPaths in the same way as enclosureLocation; for an old record it shows the paths
// stored at the last look.
std::string driveLocation(const CobaltPhysicalDisk& d)
{
    return "Physical Volume " + pathsToUserStr(d.getLastAllPhysicalPaths(), d.getBay());
}

// The number is shown counting from 1: logical volume number 0 reads "Logical Volume 1". The
// alert's separate number field keeps the unshifted value, so the two differ by one.
std::string volumeLocation(const CobaltLogicalDisk& v)
{
    CobaltLogicalToleranceEnum t = v.getTolerance();
    return "Logical Volume " + std::to_string(v.getLogicalVolumeNumber() + 1) + " (" +
           CobaltLogicalDisk::toleranceToStr(t) + ")";
}

// Each device takes over the paths it reports now as its last seen ones.
template <class Device> void keepPaths(std::vector<Device>& devices)
{
    // Iterates by reference, since the paths have to land in the records of the vector itself;
    // those records are later stored as the last seen ones and supply the old location at the next
    // comparison.
    for (Device& d : devices) {
        std::vector<CobaltPhysicalPath> paths = d.getPaths();
        d.setLastAllPhysicalPaths(paths);
    }
}

// The removed and the added devices of one kind, by serial number; the
// texts name the kind ("Removed Enclosure :", "Added Enclosure:").
template <class Device>
void logMembership(Logger& log, const std::string& sn, const char* removedText, const std::vector<Device>& removed,
                   const char* addedText, const std::vector<Device>& added)
{
    // sn is the serial number of the controller, while the last value on the line is that of the
    // device. Empty lists log nothing.
    for (const Device& d : removed)
        log.info("CB %s %s %s", sn.c_str(), removedText, d.getSerialNumber().c_str());
    for (const Device& d : added)
        log.info("CB %s %s %s", sn.c_str(), addedText, d.getSerialNumber().c_str());
}

} // namespace

// The alerts of one enclosure, drive or logical drive, with their values
// from its record.
class CBDeviceAlerts {
public:
    // Keeps references to the log, the controller record and the context, so these must outlive
    // the object; both users create it as a local for one pass. The controller location is built
    // once here because it is the same for all devices of the pass.
    CBDeviceAlerts(Logger& log, int id, const CobaltControllerData& cd, const CmpiContext& context)
        : _log(log), _id(id), _cd(cd), _context(context), _ctlrLocation(KAV_CBArrayController::controllerLocation(cd))
    {
    }
    // Shared by fan and power supply events, told apart by the event number. The status itself is
    // not passed on, just the event and the identity of the enclosure.
    void enclosure(int event, const CobaltEnclosure& e)
    {
        if (event <= 0)
            return;
        _log.info("Send Indication %d", event);
        KAV_CobaltStorageEnclosureIndication(_log, alertNameSpace)
            .sendIndication(event, enclosureLocation(e), _ctlrLocation, e.getSerialNumber(), e.getModel(),
                            e.getManufacturer(), _id, static_cast<int>(e.getEnclosureBoxNumber()),
                            KAVCBUtil::getCBEnclosureProcessorPath(_id, e).str(), _context);
    }
    // Uses a different indication class from enclosure(), one whose call takes neither the
    // controller location nor the manufacturer.
    void temperature(int event, const CobaltEnclosure& e)
    {
        if (event <= 0)
            return;
        _log.info("Send Indication %d", event);
        KAV_CobaltStorageEnclosureTempIndication(_log, alertNameSpace)
            .sendIndication(event, enclosureLocation(e), e.getSerialNumber(), e.getModel(), _id,
                            static_cast<int>(e.getEnclosureBoxNumber()),
                            KAVCBUtil::getCBEnclosureProcessorPath(_id, e).str(), _context);
    }
    // Serves drive status as well as wear status: the old and new value are then of the one or the
    // other kind, and the failure text tells which. Both are narrowed to 16 bits, which values
    // such as 0x8007 still fit.
    void drive(int event, unsigned oldStatus, unsigned newStatus, const CobaltPhysicalDisk& d, const char* failure)
    {
        if (event <= 0)
            return;
        _log.info("Send Indication %d", event);
        CobaltPhysicalDiskLastFailureReasonEnum reason = d.getLastFailureReason();
        KAV_CobaltDiskDriveIndication(_log, alertNameSpace)
            .sendIndication(event, static_cast<uint16_t>(oldStatus), static_cast<uint16_t>(newStatus),
                            d.getFirmWareRevision(), driveLocation(d), std::to_string(d.getBay()), _ctlrLocation,
                            d.getSerialNumber(), d.getModel(), _id, d.getEnclosureBoxNumber() * 65536 + d.getBay(),
                            static_cast<uint16_t>(d.getInterface()), static_cast<uint16_t>(reason),
                            d.getEnclosureBoxNumber(), CobaltPhysicalDisk::diskLastFailureReasonToStr(reason), failure,
                            KAVCBUtil::getCBPhysicalDiskPath(_cd, _id, d).str(), _context);
    }
    // The values come from v and the element path from named. The first look passes one record for
    // both; the comparison passes the new record as v and the old one as named, so the alert
    // points to the logical drive as it was known before.
    void volume(int event, const CobaltLogicalDisk& v, const std::vector<int>& previous,
                const std::vector<int>& current, const char* failure, const CobaltLogicalDisk& named)
    {
        if (event <= 0)
            return;
        _log.info("Send Indication %d", event);
        KAV_CobaltStorageVolumeIndication(_log, alertNameSpace)
            .sendIndication(event, volumeLocation(v), _id, v.getLogicalVolumeNumber(), v.getStatus(), previous,
                            current, failure, KAVCBUtil::getCBLogicalDiskPath(_cd, _id, named).str(), _context);
    }

private:
    Logger& _log;
    const int _id;
    // Needed to build the element paths of physical and logical drives; enclosure paths are built
    // from _id and the enclosure alone.
    const CobaltControllerData& _cd;
    const CmpiContext& _context;
    const std::string _ctlrLocation;
};

// Reads the stored records and changes none of them. Device paths are logged for all devices,
// including good ones and with indications disabled, which is why the status tests come after the
// path lines.
void KAV_CBArrayController::_firstDeviceChecks(bool indicationsEnabled, const CmpiContext& context,
                                               const CobaltControllerData& r)
{
    CBDeviceAlerts alerts(_log, _id, r, context);
    _log.info("before enclosure check");
    std::vector<CobaltEnclosure> enclosures = _cb->getLastAllEnclosures();
    for (size_t i = 0; i < enclosures.size(); ++i) {
        const CobaltEnclosure& e = enclosures[i];
        _log.info("Enclosure %d path: %s", static_cast<int>(i), KAVCBUtil::getCBEnclosurePath(_id, e).str().c_str());
        EnclosureStatusTypeEnum st = e.getOverallStatus();
        // The overall status decides whether the parts are looked at. Then fan, power supply and
        // temperature are looked up separately, so one enclosure can send up to three alerts: fan
        // 0x8003, power 0x8007 and temperature 0x800B give events 6, 3 and 9.
        if (st == EnclosureStatusTypeOK || !indicationsEnabled)
            continue;
        _log.info("send CB Enclosure %d Status bad indication %s (%d)", static_cast<int>(i),
                  CobaltEnclosure::OverallStatusToStr(st), static_cast<int>(st));
        alerts.enclosure(eventFor(firstFan, e.getFanStatus()), e);
        alerts.enclosure(eventFor(firstPower, e.getPowerSupplyStatus()), e);
        alerts.temperature(eventFor(firstTemp, e.getTempSensorStatus()), e);
    }
    _log.info("before logical disk check");
    std::vector<CobaltLogicalDisk> volumes;
    _cb->getLastLogicalDisks(volumes);
    for (size_t i = 0; i < volumes.size(); ++i) {
        const CobaltLogicalDisk& v = volumes[i];
        _log.info("Logical disk %d path: %s", static_cast<int>(i),
                  KAVCBUtil::getCBLogicalDiskPath(r, _id, v).str().c_str());
        CobaltLogicalDiskStatusEnum s = v.getStatus();
        // Only 2 itself is skipped. 0x8013 and 0x8014 pass this test and send event 1, although
        // volumeStatus gives them the same operational status as 2.
        if (s == 2 || !indicationsEnabled)
            continue;
        _log.info("send CB Logical %s Disk Status bad indication %s (%d)", v.getSerialNumber().c_str(),
                  CobaltLogicalDisk::statusToStr(s), static_cast<int>(s));
        VolumeStatus vs = volumeStatus(s);
        // The previous status list is empty because the first look has no earlier status to tell.
        alerts.volume(vs.event, v, {}, vs.opStatus, "LogicalVolumeStateChange", v);
    }
    _log.info("before physical disk check");
    std::vector<CobaltPhysicalDisk> drives = _cb->getLastAllPhysicalDisks();
    for (size_t i = 0; i < drives.size(); ++i) {
        const CobaltPhysicalDisk& d = drives[i];
        _log.info("Physical disk %d path: %s", static_cast<int>(i),
                  KAVCBUtil::getCBPhysicalDiskPath(r, _id, d).str().c_str());
        CobaltPhysicalDiskStatusEnum s = d.getStatus();
        // No continue here, unlike in the loops above: the wear status of the same drive must
        // still be checked, and a drive can send both alerts.
        if (s != 1 && indicationsEnabled) {
            _log.info("CB Physical Disk %s Status not OK: %s (%d)", d.getSerialNumber().c_str(),
                      CobaltPhysicalDisk::diskStatusToStr(s), static_cast<int>(s));
            // With no earlier record, 1 is given as the old status, the value that this check
            // treats as not worth an alert. The wear alert below does the same.
            alerts.drive(eventFor(firstDrive, s), 1, s, d, "DiskDriveStatusChange");
        }
        CobaltPhysicalDiskSSDWearStatusEnum w = d.getSSDWearStatus();
        // wearEvents has a row for 0, so without the getSupportsGasGauge test a drive lacking that
        // support and reading 0 would send event 12.
        if (w != 1 && indicationsEnabled && d.getSupportsGasGauge()) {
            _log.info("CB Physical Disk %s SSD Wearout Status not OK: %s (%d)", d.getSerialNumber().c_str(),
                      CobaltPhysicalDisk::SSDWearStatusToStr(w), static_cast<int>(w));
            alerts.drive(eventFor(wearEvents, w), 1, w, d, "DiskDriveSSDWearOutStatusChange");
        }
    }
}

// For each kind the steps are the same: copy the old records, fetch the new ones, find added and
// removed devices, compare the rest, then store the new records. last is the controller record
// from before the controller comparison and names the controller in logs and alerts.
void KAV_CBArrayController::_compareDevices(bool indicationsEnabled, const CmpiContext& context,
                                            const CobaltControllerData& last, CBChangeLists& lists)
{
    // Read before the device lists and stored after them, so a count that moves during the work
    // still differs at the next call.
    uint32_t n = _cb->getDiskVectorCount();
    if (n == _cb->getConsumedDiskVectorCount()) {
        // The caller gets complete lists even without a refresh. Previous and current are made
        // equal, so a caller that compares them finds no difference.
        lists.currentEnclosures = _cb->getLastAllEnclosures();
        lists.currentPhysicalDisks = _cb->getLastAllPhysicalDisks();
        _cb->getLastLogicalDisks(lists.currentLogicalDisks);
        lists.previousPhysicalDisks = lists.currentPhysicalDisks;
        lists.previousLogicalDisks = lists.currentLogicalDisks;
        return;
    }
    _log.info("Disk vector count changed: Old: %d New: %d", static_cast<int>(_cb->getConsumedDiskVectorCount()),
              static_cast<int>(n));
    std::string sn = serialOf(last);
    CBDeviceAlerts alerts(_log, _id, last, context);

    // Enclosures.
    std::vector<CobaltEnclosure> oldEnclosures = _cb->getLastAllEnclosures();
    lists.currentEnclosures = _cb->getAllEnclosures();
    // Must come before the location texts are used, as those read the last seen paths and not the
    // reported ones.
    keepPaths(lists.currentEnclosures);
    lists.newEnclosures = findNewCBEnclosures(oldEnclosures, lists.currentEnclosures);
    lists.removedEnclosures = findRemovedCBEnclosures(oldEnclosures, lists.currentEnclosures);
    logMembership(_log, sn, "Removed Enclosure :", lists.removedEnclosures, "Added Enclosure:", lists.newEnclosures);
    for (CobaltEnclosure& c : lists.currentEnclosures) {
        // Passed along with the old list and used afterwards as the index of the matching old
        // record.
        unsigned j = 0;
        uint32_t mask = c.compare(oldEnclosures, j);
        // Bit 0x1 is sorted out before oldEnclosures[j] is read. With an empty old list and j
        // still 0, that access would be out of range.
        if (mask == 0 || (mask & 0x1) != 0)
            continue;
        const CobaltEnclosure& o = oldEnclosures[j];
        _log.info("CB %s Changed Enclosure : %s", sn.c_str(), c.getSerialNumber().c_str());
        if (mask & 0x20)
            _log.info("CB Enclosure Box Change Old: %d, New: %d", static_cast<int>(o.getBoxNumber()),
                      static_cast<int>(c.getBoxNumber()));
        // Puts a copy of the new record on the caller's list. A path change has no alert, so the
        // list is how the caller learns of it.
        if (mask & 0x100) {
            _log.info("CB Enclosure Path Change Old: %s, New: %s", enclosureLocation(o).c_str(),
                      enclosureLocation(c).c_str());
            lists.pathChangeEnclosures.push_back(c);
        }
        // The change is logged in any case and alerted when indications are enabled. The new value
        // picks the event: from 0x8001 to 0x8003 sends 6, the way back sends 4. Power supply and
        // temperature follow the same pattern.
        if (mask & 0x4) {
            EnclosureFanStatusTypeEnum a = o.getFanStatus(), b = c.getFanStatus();
            _log.info("CB Enclosure Fan Status Change Old: %s (%d), New: %s (%d)", CobaltEnclosure::FanStatusToStr(a),
                      static_cast<int>(a), CobaltEnclosure::FanStatusToStr(b), static_cast<int>(b));
            if (indicationsEnabled)
                alerts.enclosure(eventFor(changedFan, b), c);
        }
        if (mask & 0x8) {
            EnclosurePowerSupplyStatusTypeEnum a = o.getPowerSupplyStatus(), b = c.getPowerSupplyStatus();
            _log.info("CB Enclosure Power Supply Status Change Old: %s (%d), New: %s (%d)",
                      CobaltEnclosure::PowerSupplyStatusToStr(a), static_cast<int>(a),
                      CobaltEnclosure::PowerSupplyStatusToStr(b), static_cast<int>(b));
            if (indicationsEnabled)
                alerts.enclosure(eventFor(changedPower, b), c);
        }
        if (mask & 0x10) {
            EnclosureTempSensorStatusTypeEnum a = o.getTempSensorStatus(), b = c.getTempSensorStatus();
            _log.info("CB Enclosure Temp Sensor Status Change Old: %s (%d), New: %s (%d)",
                      CobaltEnclosure::TempSensorStatusToStr(a), static_cast<int>(a),
                      CobaltEnclosure::TempSensorStatusToStr(b), static_cast<int>(b));
            if (indicationsEnabled)
                alerts.temperature(eventFor(changedTemp, b), c);
        }
    }
    // Stored after the loop and together with the paths taken over above, so the next comparison
    // starts from what was reported now.
    _cb->setLastAllEnclosures(lists.currentEnclosures);
    _log.info("after enclosure check");

    // Physical drives.
    std::vector<CobaltPhysicalDisk> oldDrives = _cb->getLastAllPhysicalDisks();
    // Physical drives are brought up to date before logical drives, because the member lookup
    // further down searches this list.
    lists.currentPhysicalDisks = _cb->getAllPhysicalDisks();
    keepPaths(lists.currentPhysicalDisks);
    // Same argument order as for enclosures, old before current, but the result is written to the
    // third argument instead of being returned.
    findNewCBPhysicalDisks(oldDrives, lists.currentPhysicalDisks, lists.newPhysicalDisks);
    findRemovedCBPhysicalDisks(oldDrives, lists.currentPhysicalDisks, lists.removedPhysicalDisks);
    logMembership(_log, sn, "Removed Physical Disk:", lists.removedPhysicalDisks, "Added Physical Disk:",
                  lists.newPhysicalDisks);
    for (CobaltPhysicalDisk& c : lists.currentPhysicalDisks) {
        unsigned j = 0;
        uint32_t mask = c.compare(oldDrives, j);
        // As with enclosures, nothing may read oldDrives[j] before this test.
        if (mask == 0 || (mask & 0x1) != 0)
            continue;
        const CobaltPhysicalDisk& o = oldDrives[j];
        _log.info("CB %s Changed Physical Disk: %s", sn.c_str(), c.getSerialNumber().c_str());
        if (mask & 0x2)
            _log.info("CB Physical Disk Box Change Old: %d, New: %d", o.getBox(), c.getBox());
        if (mask & 0x4)
            _log.info("CB Physical Disk Bay Change Old: %d, New: %d", o.getBay(), c.getBay());
        if (mask & 0x200) {
            _log.info("CB Physical Disk Path Change Old: %s, New: %s", driveLocation(o).c_str(),
                      driveLocation(c).c_str());
            lists.pathChangePhysicalDisks.push_back(c);
        }
        // Uses changedDriveEvent and not the first look's table, so statuses from 0x8000 up
        // without a row are reported as degraded. Old 1 and new 0x8003 sends PhysicalDiskDegraded
        // with both values.
        if (mask & 0x10) {
            CobaltPhysicalDiskStatusEnum a = o.getStatus(), b = c.getStatus();
            _log.info("CB Physical Disk Status Change Old: %s (%d), New: %s (%d)",
                      CobaltPhysicalDisk::diskStatusToStr(a), static_cast<int>(a),
                      CobaltPhysicalDisk::diskStatusToStr(b), static_cast<int>(b));
            if (indicationsEnabled)
                alerts.drive(changedDriveEvent(b), a, b, c, "DiskDriveStatusChange");
        }
        // Decided by the mask bit alone, without the getSupportsGasGauge test of the first look. A
        // return to wear status 1 sends event 8.
        if (mask & 0x400) {
            CobaltPhysicalDiskSSDWearStatusEnum a = o.getSSDWearStatus(), b = c.getSSDWearStatus();
            _log.info("CB Physical Disk SSD Status Change Old: %s (%d), New: %s (%d)",
                      CobaltPhysicalDisk::SSDWearStatusToStr(a), static_cast<int>(a),
                      CobaltPhysicalDisk::SSDWearStatusToStr(b), static_cast<int>(b));
            if (indicationsEnabled)
                alerts.drive(eventFor(wearEvents, b), a, b, c, "DiskDriveSSDStatusChange");
        }
        // Configuration and active spare changes raise no alert; like path changes they are handed
        // to the caller as lists of new records.
        if (mask & 0x20) {
            _log.info("CB Physical Disk Config Change Old: %d, New: %d", static_cast<int>(o.getConfiguration()),
                      static_cast<int>(c.getConfiguration()));
            lists.configChangePhysicalDisks.push_back(c);
        }
        if (mask & 0x40)
            _log.info("CB Physical Disk Has MNP Change Old: %d, New: %d", static_cast<int>(o.hasMNPData()),
                      static_cast<int>(c.hasMNPData()));
        if (mask & 0x100) {
            _log.info("CB Physical Disk Active Spare Change Old: %d, New: %d", static_cast<int>(o.getIsActiveSpare()),
                      static_cast<int>(c.getIsActiveSpare()));
            lists.spareChangePhysicalDisks.push_back(c);
        }
    }
    _cb->setLastAllPhysicalDisks(lists.currentPhysicalDisks);
    // Gives the caller the drives from before this refresh, next to the current ones.
    lists.previousPhysicalDisks = oldDrives;
    _log.info("after physical disk check");

    // Logical drives.
    std::vector<CobaltLogicalDisk> oldVolumes;
    _cb->getLastLogicalDisks(oldVolumes);
    lists.currentLogicalDisks = _cb->getAllLogicalDisks();
    // Each logical drive is given its members from the physical drives just fetched. This has to
    // happen before the list is stored, and by reference so that the records in the list keep the
    // members.
    for (CobaltLogicalDisk& v : lists.currentLogicalDisks) {
        std::vector<CobaltPhysicalDisk> members = v.logicalToAllPhysicals(lists.currentPhysicalDisks);
        v.setLastAllPhysicalDisks(members);
    }
    lists.newLogicalDisks = findNewCBLogicalDisks(oldVolumes, lists.currentLogicalDisks);
    lists.removedLogicalDisks = findRemovedCBLogicalDisks(oldVolumes, lists.currentLogicalDisks);
    logMembership(_log, sn, "Removed Logical Disk:", lists.removedLogicalDisks, "Added Logical Disk:",
                  lists.newLogicalDisks);
    // Counts by index because the position appears in the log. The member count is logged before
    // the skip test, so unchanged and new logical drives show up too.
    for (size_t i = 0; i < lists.currentLogicalDisks.size(); ++i) {
        CobaltLogicalDisk& c = lists.currentLogicalDisks[i];
        unsigned j = 0;
        uint32_t mask = c.compare(oldVolumes, j);
        _log.info("CB %s Logical Disk %d last physicals start: %d", sn.c_str(), static_cast<int>(i),
                  static_cast<int>(c.getLastAllPhysicalDisks().size()));
        if (mask == 0 || (mask & 0x1) != 0)
            continue;
        const CobaltLogicalDisk& o = oldVolumes[j];
        _log.info("CB %s Changed Logical Disk: %s", sn.c_str(), c.getSerialNumber().c_str());
        if (mask & 0x4)
            _log.info("CB Logical Disk Drive Label Change Old: %s, New: %s", o.getDriveLabel().c_str(),
                      c.getDriveLabel().c_str());
        // A new label or tolerance is logged without an alert; the new tolerance still appears in
        // the location text of a status alert.
        if (mask & 0x8) {
            CobaltLogicalToleranceEnum a = o.getTolerance(), b = c.getTolerance();
            _log.info("CB Logical Disk Tolerance Change Old: %s (%d), New: %s (%d)",
                      CobaltLogicalDisk::toleranceToStr(a), static_cast<int>(a), CobaltLogicalDisk::toleranceToStr(b),
                      static_cast<int>(b));
        }
        if (mask & 0x10) {
            CobaltLogicalDiskStatusEnum a = o.getStatus(), b = c.getStatus();
            _log.info("CB Logical Disk Status Change Old: %s (%d), New: %s (%d)", CobaltLogicalDisk::statusToStr(a),
                      static_cast<int>(a), CobaltLogicalDisk::statusToStr(b), static_cast<int>(b));
            if (indicationsEnabled) {
                VolumeStatus vs = volumeStatus(b);
                // For a change from 2 to 0x8007 the previous list is {2}, the current one {3,
                // 0x8007} and the event 6. The values are those of the new record c, the path that
                // of the old record o.
                alerts.volume(vs.event, c, previousVolumeStatus(a), vs.opStatus, "StorageVolumeStateChange", o);
            }
        }
    }
    _cb->setLastLogicalDisks(lists.currentLogicalDisks);
    lists.previousLogicalDisks = oldVolumes;
    // Set last, when all three kinds are stored. If it were set earlier and the work broke off,
    // the remaining kinds would be taken as handled and their changes left out until the next
    // refresh.
    _cb->setConsumedDiskVectorCount(n);
    // Logs the member counts again after storing, to be read against the "start" lines of the loop
    // above.
    for (size_t i = 0; i < lists.currentLogicalDisks.size(); ++i)
        _log.info("CB %s Logical Disk %d last physicals end: %d", sn.c_str(), static_cast<int>(i),
                  static_cast<int>(lists.currentLogicalDisks[i].getLastAllPhysicalDisks().size()));
}

} // namespace KAV

/*
 * Publishes one physical drive as an instance and carries out its Identify method. getInstance and
 * invokeMethod each look the drive up through findDrive when called, which throws if the drive is
 * no longer seen. getInstance turns the drive status into health, operational values and texts
 * through the status table. Two flags, the drive's gas gauge and the controller's support for
 * carrier authentication, decide both which conditional rows may match and which optional
 * properties appear. invokeMethod turns exceptions from the lookup or the command into a return
 * code.
 */
#include "KAV_CBDiskDrive.h"

#include "KAV_CBUtil.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_CBDiskDrive::_name = "KAV_CBDiskDrive";

namespace {

using Row = CBDriveStatusRow;
const char* const degraded = "Physical Disk is degraded.";
const char* const predicted = "Physical Disk is predicted to fail.";
const char* const failed = "Physical Disk has failed.";
const char* const operating = "Physical Disk is operating properly";

const std::string identifyNotFoundText =
    "invokeMethod,findPhysicalDiskInVector could not find drive based on serial # or location";

} // namespace

// Each status number stands in one row, so order matters only for the -1 row. It must stay last
// because it ends the search in getInstance; without it the loop would run past the array. Values
// left out of a row are zero or null: {5} has a second operational value of 0, and {predicted} a
// null second text. Another row needs the size raised here and in the header alike.
const CBDriveStatusRow cbDiskDriveStatusTable[13] = {
    {4, Row::None, 25, {6, 32771}, {failed, "Physical Disk has had a failure on all of its paths."}},
    {32773, Row::None, 5, {2, 32773}, {operating, "Physical Disk data is being rebuilt."}},
    {32768, Row::None, 10, {3, 0}, {degraded, "Physical Disk has secure erase queued."}},
    {32769, Row::None, 10, {3, 0}, {degraded, "Physical Disk has secure erase in progress."}},
    {32770, Row::None, 10, {3, 0}, {degraded, "Physical Disk has completed secure erase."}},
    {32771, Row::None, 10, {3, 0}, {degraded, "Physical Disk has had a failure on one of its paths."}},
    {32772, Row::None, 10, {3, 0}, {degraded, "Physical Disk has unknown extended status."}},
    {32774, Row::GasGauge, 10, {5, 32774}, {predicted, "A Solid State wear out has occurred."}},
    {32775, Row::CarrierAuthentication, 10, {3, 32775},
     {"Physical Disk has Degraded.", "The physical drive was not able to be authenticated and could not be validated."}},
    {2, Row::None, 10, {5}, {predicted}},
    {3, Row::None, 25, {6}, {failed}},
    {1, Row::None, 5, {2}, {operating}},
    {-1, Row::None, 0, {0}, {"Physical Disk Unknown"}},
};

KAV_CBDiskDrive::KAV_CBDiskDrive(Logger& log, const std::string& nameSpace, int internalCBControllerNumber,
                                 CobaltPhysicalDisk& physicalDisk, CobaltController* cb)
    : CBDriveInstance(log, nameSpace, _name, internalCBControllerNumber, physicalDisk, cb)
{
}

CmpiObjectPath KAV_CBDiskDrive::getPath() { return devicePath(true); }

CmpiInstance KAV_CBDiskDrive::getInstance()
{
    CmpiInstance inst = newInstance();
    CmpiObjectPath path = getPath();
    CobaltPhysicalDisk pd = findDrive(driveNotFoundText);
    bool gasGauge = pd.getSupportsGasGauge();
    bool carrier = _cb->getSupportsKesloCarrierAuthentication();

    inst.addProperty("SystemCreationClassName", CBScopedCentralClassName);
    inst.addProperty("CreationClassName", _name);
    // SystemName and DeviceID are copied from the keys of getPath, so the instance and its path
    // can't disagree on them.
    inst.addProperty("SystemName", path.getKey("SystemName").str());
    inst.addProperty("DeviceID", path.getKey("DeviceID").str());
    inst.addProperty("Name", _serialNumber);
    inst.addProperty("ElementName", pathsToUserStr(pd.getPaths(), pd.getBay()));
    // The call's result is not looked at. The variable starts as unknown, so that is what gets
    // published if the call leaves it untouched.
    EncryptionPDStatusEnum encryption = EncryptionPDStatusUnknown;
    pd.getEncryptionStatus(encryption);
    inst.addProperty("EncryptionStatus", static_cast<CMPIUint16>(encryption));
    bool sanitize = pd.checkSanitizeEraseSupported();
    inst.addProperty("IsSanitizeEraseSupported", sanitize);
    // The three erase kinds are asked for only when sanitize erase is supported at all; otherwise
    // these properties are absent, not false.
    if (sanitize) {
        inst.addProperty("IsCryptoScrambleEraseSupported", pd.checkCryptoScrambleEraseSupported());
        inst.addProperty("IsBlockEraseSupported", pd.checkBlockEraseSupported());
        inst.addProperty("IsOverWriteEraseSupported", pd.checkOverWriteEraseSupported());
    }

    int status = static_cast<int>(pd.getStatus());
    const CBDriveStatusRow* row = cbDiskDriveStatusTable;
    // A conditional row needs both its number and its flag. Status 32774 with a gas gauge stops at
    // the wear-out row; without one, no other row has that number, so the search ends on the -1
    // row and the drive is published as unknown with health 0.
    for (; row->driveStatus >= 0; ++row)
        if (row->driveStatus == status && (row->condition == Row::None || (row->condition == Row::GasGauge && gasGauge) ||
                                           (row->condition == Row::CarrierAuthentication && carrier)))
            break;
    addStatus(inst, status, row->health, row->operational, row->descriptions);

    addEnabledStates(inst);
    // Power-on hours go out under one of two names, never both, so a reader has to know whether
    // the drive has a gas gauge. The other SSD properties exist only in this branch.
    if (gasGauge) {
        inst.addProperty("SSDTotalPowerOnHours", static_cast<CMPIUint64>(pd.getTotalPowerOnHours()));
        // Widened with the sign: the -1 of a drive that reports no
        // endurance used yet is all ones.
        inst.addProperty("SSDPercentageEnduranceUsed",
                         static_cast<CMPIUint64>(static_cast<int64_t>(pd.getPercentEnduranceUsed())));
        inst.addProperty("SSDLifeRemaining", static_cast<CMPIUint64>(static_cast<int64_t>(pd.getLifeRemaining())));
        inst.addProperty("SSDWearStatus", static_cast<CMPIUint16>(pd.getSSDWearStatus()));
    } else {
        inst.addProperty("TotalPowerOnHours", static_cast<CMPIUint64>(pd.getTotalPowerOnHours()));
    }
    inst.addProperty("DriveConfiguration", static_cast<CMPIUint16>(pd.getConfiguration()));
    inst.addProperty("DriveHasMNPData", pd.hasMNPData());
    inst.addProperty("DriveInterface", static_cast<CMPIUint16>(pd.getInterface()));
    inst.addProperty("DrivePlacement", static_cast<CMPIUint16>(pd.getPlacement()));
    inst.addProperty("DriveRotationalSpeed", static_cast<CMPIUint32>(pd.getDriveRotationalSpeed()));
    inst.addProperty("NegotiatedDataWidth", static_cast<CMPIUint32>(pd.getNegotiatedWidth()));
    inst.addProperty("NegotiatedSpeed", static_cast<CMPIUint64>(pd.getNegotiatedSpeed()));
    if (carrier) {
        CobaltPhysicalDiskAuthStatusEnum auth = pd.getKesloCarrierAuthStatus();
        inst.addProperty("KesloCarrierAuthStatus", static_cast<CMPIUint16>(auth));
        // The free text accompanies only the status "other"; with any other value the number alone
        // says it.
        if (auth == CobaltPhysicalDiskAuthStatusOther)
            inst.addProperty("OtherKesloCarrierAuthStatus", pd.getKesloCarrierOtherAuthStatus());
    }
    return inst;
}

int KAV_CBDiskDrive::invokeMethod(const CmpiName& methodName, const CmpiArgs& in)
{
    int result = 17;
    // Other method names leave before the try block, so they neither look up the drive nor log the
    // warning below.
    if (!(methodName == CmpiName("Identify")))
        return result;
    try {
        uint32_t tenths = 0;
        // Fills tenths from the seconds in the argument: 10 seconds become 100. The largest
        // Duration that fits is 429496729 seconds, or 4294967290 tenths.
        DurationArg arg = identifyDuration(in, tenths);
        if (arg == DurationMissing)
            throw CmpiStatus(CMPI_RC_ERR_NO_SUCH_PROPERTY);
        // Another type, or more seconds than tenths fit in 32 bits.
        if (arg == DurationRefused)
            return result;
        // Not seen any more: logged, and caught below.
        CobaltPhysicalDisk pd = findDrive(identifyNotFoundText);
        // Only a negative answer from the controller counts as failure; zero and positive answers
        // both become 0.
        result = _cb->identifyPhysicalDisks({pd}, tenths) < 0 ? 2 : 0;
    } catch (...) {
        _log.warn(":invokeMethod Identify, failed to extract Duration arg");
        result = 17;
    }
    return result;
}

} // namespace KAV

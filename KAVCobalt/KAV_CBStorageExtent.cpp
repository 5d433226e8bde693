/*
 * Publishes one physical drive as a storage extent. The path comes from the base class, and
 * getInstance looks the drive up, then finds its status in an ordered table that supplies health,
 * operational states and texts. Sizes and power-on hours are taken from the same drive record. The
 * lookup loop has no end check of its own and relies on the table to cover every status.
 */
#include "KAV_CBStorageExtent.h"

#include <climits>

#include "KAV_CBUtil.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_CBStorageExtent::_name = "KAV_CBStorageExtent";

namespace {

const char* const degraded = "Physical Disk is degraded.";
const char* const operating = "Physical Disk is operating properly";
const char* const failed = "Physical Disk has failed.";

} // namespace

// The first matching row wins, so the exact rows must stand before the wide ones. Status 32769
// meets its own row, while 32772 has none and falls to the last row with health 10; status 0 falls
// to the INT_MIN to 32767 row. Moving a wide row up would hide the exact rows within its range.
// The two wide rows together span all int values, which is what ends the search in getInstance.
const CBExtentStatusRow cbStorageExtentStatusTable[11] = {
    {4, 4, 25, {6, 32771}, {failed, "Physical Disk has had a failure on all of its paths."}},
    {32773, 32773, 5, {2, 32773}, {operating, "Physical Disk data is being rebuilt."}},
    {2, 2, 10, {5}, {"Physical Disk is predicted to fail."}},
    {3, 3, 25, {6}, {failed}},
    {1, 1, 5, {2}, {operating}},
    {INT_MIN, 32767, 0, {0}, {"Physical Disk Unknown"}},
    {32768, 32768, 10, {3, 0}, {degraded, "Physical Disk has secure erase queued."}},
    {32769, 32769, 10, {3, 0}, {degraded, "Physical Disk has secure erase in progress."}},
    {32770, 32770, 10, {3, 0}, {degraded, "Physical Disk has completed secure erase."}},
    {32771, 32771, 10, {3, 0}, {degraded, "Physical Disk has had a failure on one of its paths."}},
    {32768, INT_MAX, 10, {3, 0}, {degraded, "Physical Disk has unknown extended status."}},
};

KAV_CBStorageExtent::KAV_CBStorageExtent(Logger& log, const std::string& nameSpace, int internalCBControllerNumber,
                                         CobaltPhysicalDisk& physicalDisk, CobaltController* cb)
    : CBDriveInstance(log, nameSpace, _name, internalCBControllerNumber, physicalDisk, cb)
{
}

CmpiObjectPath KAV_CBStorageExtent::getPath() { return devicePath(false); }

CmpiInstance KAV_CBStorageExtent::getInstance()
{
    CmpiInstance inst = newInstance();
    CmpiObjectPath path = getPath();
    CobaltPhysicalDisk pd = findDrive(driveNotFoundSpacedText);

    inst.addProperty("SystemCreationClassName", CBScopedCentralClassName);
    inst.addProperty("CreationClassName", _name);
    // The keys are read back from the path, so the properties can't differ from the path that
    // names the instance.
    inst.addProperty("SystemName", path.getKey("SystemName").str());
    inst.addProperty("DeviceID", path.getKey("DeviceID").str());
    inst.addProperty("Name", _serialNumber);
    inst.addProperty("ElementName", pathsToUserStr(pd.getPaths(), pd.getBay()));

    // The rows hold int bounds, so the status is compared as an int.
    int status = static_cast<int>(pd.getStatus());
    const CBExtentStatusRow* row = cbStorageExtentStatusTable;
    // Stops without a bounds test because some row matches any int; removing or narrowing a wide
    // row would let this run past the table.
    while (!(status >= row->first && status <= row->last))
        ++row;
    addStatus(inst, status, row->health, row->operational, row->descriptions);
    // Only status 32773 is published as a rebuild; the other degraded states give
    // ExtentStatusNone.
    inst.addProperty("ExtentStatus",
                     cbUint16Array({status == 32773 ? unsigned(ExtentStatusRebuild) : unsigned(ExtentStatusNone)}));
    addEnabledStates(inst);
    inst.addProperty("BlockSize", static_cast<CMPIUint64>(pd.getBlockSize()));
    inst.addProperty("ConsumableBlocks", static_cast<CMPIUint64>(pd.getTotalBlocks()));
    // Both block counts are the drive's total, so ConsumableBlocks does not shrink as space is
    // used.
    inst.addProperty("NumberOfBlocks", static_cast<CMPIUint64>(pd.getTotalBlocks()));
    inst.addProperty("Primordial", true);
    // Zero hours leaves the property out instead of publishing 0.
    if (pd.getTotalPowerOnHours() != 0)
        inst.addProperty("TotalPowerOnHours", static_cast<CMPIUint64>(pd.getTotalPowerOnHours()));
    return inst;
}

} // namespace KAV

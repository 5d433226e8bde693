/*
 * Turns the records of one HBA, its logical drives and its physical drives into the keys and
 * properties of CIM storage objects. Each class fills a path in addKeys and an instance in
 * addProperties, and both build the identifying values in the same way, so a change to one must be
 * made in the other. Records are read at each call; only some indexes and the concrete pool's
 * total are copied at construction. The objects of a logical drive reach their node through the
 * wrapper each time, because the node can be replaced, while the HBA node is held directly.
 */
#include "KAV_SASStorage.h"

#include "KAV_SASUtil.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_SASStorageVolume::_name = "KAV_SASStorageVolume";
const std::string KAV_SASStorageSetting::_name = "KAV_SASStorageSetting";
const std::string KAV_SASStorageRedundancySet::_name = "KAV_SASStorageRedundancySet";
const std::string KAV_SASPrimordialPool::_name = "KAV_SASPrimordialPool";
const std::string KAV_SASPrimordialPoolNoRaid::_name = "KAV_SASPrimordialPoolNoRaid";
const std::string KAV_SASStoragePool::_name = "KAV_SASStoragePool";
const std::string KAV_SASStorageCapabilities::_name = "KAV_SASStorageCapabilities";

namespace {

// What a RAID level gives the volume and its setting; known false for the
// levels that deliver none of these.
struct Redundancy {
    // Guards data, noSinglePointOfFailure and package: when it is false they are placeholders and
    // must not be published.
    bool known;
    CMPIUint16 data;
    bool noSinglePointOfFailure;
    CMPIUint16 package;
    // Kept apart from known, because level 7 has redundancy values to publish but no fault
    // tolerance.
    bool hasFaultTolerance;
    CMPIUint16 faultTolerance;
};

// Single source for the volume and its setting, so the two cannot disagree about a level. Level 3,
// for example, yields data redundancy 2, package redundancy 1 and fault tolerance 2. A level
// outside 2 to 7 yields known false, and the callers then omit the properties.
Redundancy redundancyOf(uint8_t raidLevel)
{
    switch (raidLevel) {
    case 2: return {true, 1, false, 0, true, 1};
    case 3: return {true, 2, true, 1, true, 2};
    case 4: return {true, 2, true, 1, true, 3};
    case 5: return {true, 1, true, 1, true, 5};
    case 6: return {true, 2, true, 1, true, 6};
    case 7: return {true, 1, false, 0, false, 0};
    default: return {false, 0, false, 0, false, 0};
    }
}

// Common start of the pools' ElementName, and the whole ElementName of the capabilities.
std::string hbaText(SAS_LL_HBA* hba)
{
    return KAV_SASUtil::getHbaModel(hba->Data) + " " + KAV_SASUtil::getHbaLocation(hba->Data);
}

} // namespace

// ---- volume --------------------------------------------------------------------------

KAV_SASStorageVolume::KAV_SASStorageVolume(Logger& log, const std::string& nameSpace, SAS_LL_HBA* hba,
                                           KAV_SASLogicalDrive* logDrv)
    : KAV_SASElement(_name, log, nameSpace), _hbaIndex(hba->Data.Index), _index(logDrv->logDrv->Data.Index),
      _hba(hba), _logDrv(logDrv)
{
}

// Capacity is in megabytes, and the product is formed in 64 bits: a Capacity of 5000 gives
// 5,242,880,000 bytes, more than 32 bits can hold.
uint64_t KAV_SASStorageVolume::getTotalSpace() const
{
    return static_cast<uint64_t>(_logDrv->logDrv->Data.Capacity) * 1048576ULL;
}

void KAV_SASStorageVolume::addKeys(CmpiObjectPath& path)
{
    path.addKey("CreationClassName", _name);
    path.addKey("DeviceID", KAV_SASUtil::getStorageVolumeDeviceID(*_logDrv->logDrv));
    path.addKey("SystemCreationClassName", KAV_SASUtil::getArraySystemClassName());
    // Comes from the same helper as the Name key of KAV_SASArraySystem, so that the volume's path
    // points at that system object.
    path.addKey("SystemName", KAV_SASUtil::getArraySystemName(*_hba));
}

void KAV_SASStorageVolume::addProperties(CmpiInstance& inst)
{
    const SAS_LL_LOGDRV& ld = *_logDrv->logDrv;
    const VLR_SAS_LOGICAL& r = ld.Data;
    std::string volumeName = KAV_SASUtil::getStorageVolumeName(ld);
    Redundancy red = redundancyOf(r.RaidLevel);
    // One megabyte is 2048 blocks of 512 bytes, so a Capacity of 1000 gives 2,048,000 blocks. The
    // factor and the BlockSize published below must change together; their product then still
    // equals getTotalSpace.
    uint64_t blocks = static_cast<uint64_t>(r.Capacity) * 2048ULL;
    inst.addProperty("ElementName", volumeName + " (" + KAV_SASUtil::getStorageVolumeToleranceStr(ld) + ")");
    // Carries the HBA's serial number, which tells apart volumes of the same name on different
    // HBAs.
    inst.addProperty("Name", KAV_SASUtil::getHbaModel(_hba->Data) + " " + sasText(_hba->Data.SerialNumber) + " " +
                                 volumeName);
    addEnabledStates(inst);
    inst.addProperty("CreationClassName", _name);
    inst.addProperty("DeviceID", KAV_SASUtil::getStorageVolumeDeviceID(ld));
    inst.addProperty("SystemCreationClassName", KAV_SASUtil::getArraySystemClassName());
    inst.addProperty("SystemName", KAV_SASUtil::getArraySystemName(*_hba));
    // For an unknown level the property is left out instead of being set to 0, which would read as
    // a real value.
    if (red.known)
        inst.addProperty("DataRedundancy", red.data);
    inst.addProperty("DeltaReservation", static_cast<CMPIUint8>(0));
    // ExtentStatus follows the record's Status, whereas OperationalStatus below follows its
    // Condition, so either can change without the other. The property is an array, hence the list
    // of one.
    inst.addProperty("ExtentStatus", uint16Array({static_cast<CMPIUint16>(r.Status == 4 ? 11 : 2)}));
    inst.addProperty("IsBasedOnUnderlyingRedundancy", false);
    if (red.known) {
        inst.addProperty("NoSinglePointOfFailure", red.noSinglePointOfFailure);
        inst.addProperty("PackageRedundancy", red.package);
    }
    inst.addProperty("Primordial", false);
    inst.addProperty("NameFormat", static_cast<CMPIUint16>(NameFormatSNVM));
    inst.addProperty("Deleteable", false);
    if (red.hasFaultTolerance)
        inst.addProperty("FaultTolerance", red.faultTolerance);
    uint8_t c = r.Condition;
    // Condition 2 gives 2 (OK), 3 gives 3 (Degraded), 4 gives 6 (Error), and everything else gives
    // 0 (Unknown).
    addOperationalStatus(inst, {static_cast<CMPIUint16>(c == 2 ? 2 : c == 3 ? 3 : c == 4 ? 6 : 0)});
    inst.addProperty("OSName", sasText(r.OsName));
    inst.addProperty("BlockSize", static_cast<CMPIUint64>(512));
    inst.addProperty("NumberOfBlocks", static_cast<CMPIUint64>(blocks));
    inst.addProperty("ConsumableBlocks", static_cast<CMPIUint64>(blocks));
}

// ---- setting -------------------------------------------------------------------------

KAV_SASStorageSetting::KAV_SASStorageSetting(Logger& log, const std::string& nameSpace, SAS_LL_HBA* hba,
                                             KAV_SASLogicalDrive* logDrv)
    : KAV_SASElement(_name, log, nameSpace), _hba(hba), _logDrv(logDrv)
{
}

// The volume's DeviceID alone is not relied on to be unique between HBAs, so the serial number is
// put before it. addProperties repeats the expression for the InstanceID property.
void KAV_SASStorageSetting::addKeys(CmpiObjectPath& path)
{
    path.addKey("InstanceID", "HBA:" + sasText(_hba->Data.SerialNumber) + "-" +
                                  KAV_SASUtil::getStorageVolumeDeviceID(*_logDrv->logDrv));
}

void KAV_SASStorageSetting::addProperties(CmpiInstance& inst)
{
    const SAS_LL_LOGDRV& ld = *_logDrv->logDrv;
    Redundancy red = redundancyOf(ld.Data.RaidLevel);
    inst.addProperty("ElementName", KAV_SASUtil::getStorageVolumeToleranceStr(ld));
    inst.addProperty("InstanceID",
                     "HBA:" + sasText(_hba->Data.SerialNumber) + "-" + KAV_SASUtil::getStorageVolumeDeviceID(ld));
    inst.addProperty("ChangeableType", static_cast<CMPIUint16>(ChangeableTypeNotChangeable));
    if (red.known) {
        // Goal, maximum and minimum are the same value because the setting is published as not
        // changeable: there is no range to choose from. The package values below follow the same
        // rule.
        inst.addProperty("DataRedundancyGoal", red.data);
        inst.addProperty("DataRedundancyMax", red.data);
        inst.addProperty("DataRedundancyMin", red.data);
    }
    inst.addProperty("DeltaReservationGoal", static_cast<CMPIUint8>(0));
    inst.addProperty("DeltaReservationMax", static_cast<CMPIUint8>(0));
    inst.addProperty("DeltaReservationMin", static_cast<CMPIUint8>(0));
    if (red.known) {
        inst.addProperty("NoSinglePointOfFailure", red.noSinglePointOfFailure);
        inst.addProperty("PackageRedundancyGoal", red.package);
        inst.addProperty("PackageRedundancyMax", red.package);
        inst.addProperty("PackageRedundancyMin", red.package);
    }
}

// ---- redundancy set -----------------------------------------------------------------------

KAV_SASStorageRedundancySet::KAV_SASStorageRedundancySet(Logger& log, const std::string& nameSpace,
                                                         KAV_SASLogicalDrive* logDrv)
    : KAV_SASElement(_name, log, nameSpace), _logDrv(logDrv)
{
}

// This class holds no HBA node, so the HBA's index is taken from the logical drive's own record.
// HbaIndex 1 and Index 3 give "KAV_SASStorageRedundancySet-1-3".
void KAV_SASStorageRedundancySet::addKeys(CmpiObjectPath& path)
{
    const VLR_SAS_LOGICAL& r = _logDrv->logDrv->Data;
    path.addKey("InstanceID", _name + "-" + std::to_string(r.HbaIndex) + "-" + std::to_string(r.Index));
}

void KAV_SASStorageRedundancySet::addProperties(CmpiInstance& inst)
{
    const VLR_SAS_LOGICAL& r = _logDrv->logDrv->Data;
    inst.addProperty("ElementName", "Storage Redundancy Set");
    inst.addProperty("InstanceID", _name + "-" + std::to_string(r.HbaIndex) + "-" + std::to_string(r.Index));
    inst.addProperty("LoadBalanceAlgorithm", static_cast<CMPIUint16>(LoadBalanceAlgorithmNoLoadBalancing));
    inst.addProperty("MaxNumberSupported", static_cast<CMPIUint32>(0));
    inst.addProperty("MinNumberSupported", static_cast<CMPIUint32>(0));
    // Only statuses 2 and 3 are translated. With any other status the property is absent from the
    // instance, so a reader must not count on it.
    if (r.Status == 2)
        inst.addProperty("RedundancyStatus", static_cast<CMPIUint16>(RedundancyStatusFullyRedundant));
    else if (r.Status == 3)
        inst.addProperty("RedundancyStatus", static_cast<CMPIUint16>(RedundancyStatusRedundancyLost));
    inst.addProperty("TypeOfSet", uint16Array({TypeOfSetLimittedSparing}));
}

// ---- pools ---------------------------------------------------------------------------------

KAV_SASPool::KAV_SASPool(const std::string& className, SASStoragePoolType type, Logger& log,
                         const std::string& nameSpace, SAS_LL_HBA* hba)
    : KAV_SASElement(className, log, nameSpace), _type(type), _id(hba->Data.Index), _hba(hba)
{
}

// Walks the HBA's drive list and adds up the capacities of one group. Drives whose MemberLogDrv is
// 2 or 3 count as RAID and those with 4 as free; a drive with another value is in neither sum.
// Capacities 1000 (2), 1000 (3) and 500 (4) give 2000 for raid and 500 otherwise. An empty list
// gives 0.
uint64_t KAV_SASPool::drivesCapacity(bool raid) const
{
    uint64_t sum = 0;
    for (const SAS_LL_PHYDRV* d = _hba->pPhyDrvHead; d != nullptr; d = d->pNext) {
        uint8_t m = d->Data.MemberLogDrv;
        if (raid ? (m == 2 || m == 3) : m == 4)
            sum += d->Data.Capacity;
    }
    return sum;
}

// The class name differs for each of the three pools, so the index after it is enough to keep the
// pools of one HBA apart.
void KAV_SASPool::addKeys(CmpiObjectPath& path)
{
    path.addKey("InstanceID", _className + "-" + std::to_string(_id));
}

void KAV_SASPool::addProperties(CmpiInstance& inst)
{
    // Both tables are indexed by _type and must keep the order of SASStoragePoolType; a new
    // enumerator needs an entry in each.
    static const char* const suffix[] = {":Primordial Pool", ":Primordial Pool(No Raid)", ":Storage Pool"};
    static const char* const poolSuffix[] = {"", ":NORAID", ":1"};
    inst.addProperty("ElementName", hbaText(_hba) + suffix[_type]);
    inst.addProperty("InstanceID", _className + "-" + std::to_string(_id));
    inst.addProperty("PoolID", sasText(_hba->Data.SerialNumber) + poolSuffix[_type]);
    if (_type == KAVSAS_StoragePool)
        inst.addProperty("Primordial", false);
    inst.addProperty("RemainingManagedSpace", static_cast<CMPIUint64>(0));
    // The cast holds because KAV_SASStoragePool is the class that passes KAVSAS_StoragePool to
    // this constructor; another class using that type would break it. The concrete pool reports
    // the sum fixed at its creation, while the primordial pools add up the drive list again on
    // each call.
    uint64_t total = _type == KAVSAS_StoragePool ? static_cast<const KAV_SASStoragePool*>(this)->_totalSpace
                                                 : drivesCapacity(_type == KAVSAS_PrimordialPoolRaid);
    inst.addProperty("TotalManagedSpace", static_cast<CMPIUint64>(total));
}

// drivesCapacity can be called in the initialiser list because the base, and with it _hba, is
// already built. The drive list must be filled before the pool is made, or the total stays 0.
KAV_SASStoragePool::KAV_SASStoragePool(Logger& log, const std::string& nameSpace, SAS_LL_HBA* hba)
    : KAV_SASPool(_name, KAVSAS_StoragePool, log, nameSpace, hba), _totalSpace(drivesCapacity(true))
{
}

// ---- capabilities ----------------------------------------------------------------------------

KAV_SASStorageCapabilities::KAV_SASStorageCapabilities(Logger& log, const std::string& nameSpace, SAS_LL_HBA* hba,
                                                       SASStoragePoolType type)
    : KAV_SASElement(_name, log, nameSpace), _id(hba->Data.Index), _hba(hba), _type(type)
{
}

// One class serves all three pools of an HBA, so the pool's part in the ID keeps them distinct:
// index 0 and the concrete pool give "KAV_SASStorageCapabilities-StoragePool-0". The table follows
// the order of SASStoragePoolType.
std::string KAV_SASStorageCapabilities::instanceID() const
{
    static const char* const part[] = {"-PrimordialPool-", "-PrimordialPoolNoRaid-", "-StoragePool-"};
    return _name + part[_type] + std::to_string(_id);
}

void KAV_SASStorageCapabilities::addKeys(CmpiObjectPath& path)
{
    path.addKey("InstanceID", instanceID());
}

void KAV_SASStorageCapabilities::addProperties(CmpiInstance& inst)
{
    // The redundancy a pool offers: none without RAID; by the number of
    // data drives otherwise (one drive: no mirror to fall back on).
    struct Row {
        CMPIUint16 dataDefault, dataMax, dataMin;
        // Despite the name, true is published as NoSinglePointOfFailure true, that is, no such
        // point exists.
        bool spof, spofDefault;
        CMPIUint16 packageDefault, packageMax;
    };
    static const Row noRaid = {0, 0, 0, false, false, 0, 0}, oneDrive = {1, 1, 0, false, false, 1, 1},
                     redundant = {2, 2, 1, true, true, 2, 2};
    const Row* row = &noRaid;
    if (_type != KAVSAS_PrimordialPoolNoRaid) {
        // Counts only drives with MemberLogDrv 2; those with 3 are left out, although
        // drivesCapacity includes them. One drive with 2 and one with 3 therefore count as 1 and
        // select oneDrive, while two drives with 2 select redundant.
        unsigned dataDrives = 0;
        for (const SAS_LL_PHYDRV* d = _hba->pPhyDrvHead; d != nullptr; d = d->pNext)
            dataDrives += d->Data.MemberLogDrv == 2;
        row = dataDrives == 1 ? &oneDrive : &redundant;
    }
    inst.addProperty("ElementName", hbaText(_hba));
    inst.addProperty("InstanceID", instanceID());
    inst.addProperty("DeltaReservationDefault", static_cast<CMPIUint16>(0));
    inst.addProperty("DeltaReservationMax", static_cast<CMPIUint16>(0));
    inst.addProperty("DeltaReservationMin", static_cast<CMPIUint16>(0));
    inst.addProperty("ElementType", static_cast<CMPIUint16>(ElementTypeStoragePool));
    inst.addProperty("PackageRedundancyMin", static_cast<CMPIUint16>(0));
    inst.addProperty("DataRedundancyDefault", row->dataDefault);
    inst.addProperty("DataRedundancyMax", row->dataMax);
    inst.addProperty("DataRedundancyMin", row->dataMin);
    inst.addProperty("NoSinglePointOfFailure", row->spof);
    inst.addProperty("NoSinglePointOfFailureDefault", row->spofDefault);
    inst.addProperty("PackageRedundancyDefault", row->packageDefault);
    inst.addProperty("PackageRedundancyMax", row->packageMax);
}

} // namespace KAV

/*
 * Publishes a logical drive as a storage volume and lets a client blink its physical drives. The
 * object keeps the drive's serial number and looks it up in the last-seen list on each request,
 * since a position in that list may change. getInstance passes the tolerance and status it finds
 * through cbRaidRedundancy and cbVolumeStatus, two plain translations without state.
 * invokeExtrinsic starts from the same lookup, but then works on a newly requested list of
 * physical drives.
 */
#include "KAV_CBStorageVolume.h"

#include "KAVUtil.h"
#include "KAV_CBUtil.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_CBStorageVolume::_name = "KAV_CBStorageVolume";
// Also logged and thrown by KAV_CBStorageSetting when its drive is not found.
const std::string logicalNotFoundText = "getInstance, findLogicalDiskInVector could not find logical based on serial #";

// Translates a RAID level into redundancy figures, where -1 means that there is none to publish.
// RAID 6 gives 1 and 2 for both volume and setting; the KTR levels give 2 and 1 for the volume but
// nothing for the setting. The tolerance value is the row number, so the rows must stay in the
// order of the enum.
CBRaidRedundancy cbRaidRedundancy(CobaltLogicalToleranceEnum tolerance)
{
    // Volume data, volume package, setting data, setting package by level.
    static const int table[14][4] = {
        {-1, -1, -1, -1}, // unknown
        {1, 0, 1, 0},     // RAID 0
        {2, 1, 2, 1},     // RAID 1
        {2, 1, 2, 1},     // RAID 1 + 0
        {1, 1, 1, 1},     // RAID 4
        {1, 1, 1, 1},     // RAID 5
        {2, 1, 2, 1},     // RAID 5 + 1
        {1, 2, 1, 2},     // RAID 6
        {1, 2, 1, 2},     // RAID 50
        {1, 2, 1, 2},     // RAID 60
        {2, 1, -1, -1},   // RAID 1 KTR
        {2, 1, -1, -1},   // RAID 10 KTR
        {-1, -1, -1, -1}, // RAM
        {-1, -1, -1, -1}, // no RAID
    };
    unsigned level = static_cast<unsigned>(tolerance);
    CBRaidRedundancy r{level > 1, -1, -1, -1, -1};
    // Values beyond the table keep the -1 defaults. The unsigned cast above turns a negative value
    // into a large one, so this single test covers both ends.
    if (level < 14) {
        r.volumeData = table[level][0];
        r.volumePackage = table[level][1];
        r.settingData = table[level][2];
        r.settingPackage = table[level][3];
    }
    return r;
}

// Sorts a drive status into failed, degraded, operating or unknown by a chain of tests. Status
// 32772 gives operational states 3 and 32772, two texts and health 10. The states and texts are
// parallel lists: where a second state is present, the extended text describes it.
CBVolumeStatus cbVolumeStatus(CobaltLogicalDiskStatusEnum status)
{
    unsigned s = static_cast<unsigned>(status);
    std::string extended = std::string("Logical Disk Extended Status: ") + CobaltLogicalDisk::statusToStr(status);
    // The mask keeps the raw status within the 16 bits of the published array; 32782 passes
    // unchanged.
    if (s == 4 || s == 32782 || s == 32784)
        return {{6, s & 0xFFFF}, {"Logical Disk has failed.", extended}, 25};
    // The ranges leave out 32787 and 32788, which the next test reports as operating properly.
    if ((s >= 32768 && s <= 32781) || s == 32785 || s == 32786 || (s >= 32789 && s <= 32792))
        return {{3, s & 0xFFFF}, {"Logical Disk is degraded", extended}, 10};
    if (s == 2 || s == 32787 || s == 32788)
        return {{2}, {"Logical Disk is operating properly"}, 5};
    // Gives one state and one text, without the raw number that the other failures carry.
    if (s == 3)
        return {{6}, {"Logical Disk has failed."}, 25};
    // A status that no test above accepts ends here with state and health 0.
    return {{0}, {"Logical Disk Unknown"}, 0};
}

namespace {

// Makes a CMPI array of exactly the vector's size and fills it by index. The cast keeps only the
// low 16 bits, so callers should pass values up to 65535.
CmpiArray uint16s(const std::vector<unsigned>& values)
{
    CmpiArray a = makeCmpiArray(CmpiBroker(KAVUtil::getBroker()), static_cast<unsigned>(values.size()), CMPI_uint16);
    for (unsigned i = 0; i < values.size(); ++i)
        a.setElementAt(i, static_cast<CMPIUint16>(values[i]));
    return a;
}

CmpiArray strings(const std::vector<std::string>& values)
{
    CmpiArray a = makeCmpiArray(CmpiBroker(KAVUtil::getBroker()), static_cast<unsigned>(values.size()), CMPI_string);
    for (unsigned i = 0; i < values.size(); ++i)
        a.setElementAt(i, values[i]);
    return a;
}

} // namespace

// The accelerator status is copied here and published as it was at construction; the other drive
// values are looked up on each request.
KAV_CBStorageVolume::KAV_CBStorageVolume(Logger& log, const std::string& nameSpace, int internalCBControllerNumber,
                                         CobaltLogicalDisk& logicalDisk, CobaltController* cb)
    : CBArrayInstance(log, nameSpace, _name, internalCBControllerNumber, cb),
      _serialNumber(logicalDisk.getSerialNumber()), _acceleratorStatus(logicalDisk.getAcceleratorStatus())
{
}

CmpiObjectPath KAV_CBStorageVolume::getPath()
{
    return pathOf(lastRecord());
}

// Takes the controller record from the caller, so that getInstance can use one copy for both path
// and properties. The drive itself is not looked up, so a path can still be built after the drive
// has gone.
CmpiObjectPath KAV_CBStorageVolume::pathOf(const CobaltControllerData& cd) const
{
    CmpiObjectPath p = classPath();
    p.addKey("SystemCreationClassName", CBScopedCentralClassName);
    p.addKey("CreationClassName", _name);
    p.addKey("SystemName", KAVCBUtil::getCBArraySystemName(cd, _id));
    p.addKey("DeviceID", _serialNumber);
    return p;
}

CmpiInstance KAV_CBStorageVolume::getInstance()
{
    // One copy of the controller record serves the path and the properties.
    CobaltControllerData cd = lastRecord();
    CmpiInstance inst = makeCmpiInstance(CmpiBroker(KAVUtil::getBroker()), pathOf(cd));
    inst.addProperty("Accelerator", static_cast<CMPIUint16>(_acceleratorStatus));
    std::vector<CobaltLogicalDisk> volumes;
    _cb->getLastLogicalDisks(volumes);
    long index = findLogicalDiskInVector(_serialNumber, volumes);
    // The instance already holds some properties at this point; throwing drops it, so the caller
    // gets an error and not a partial volume.
    if (index < 0) {
        _log.error("%s", logicalNotFoundText.c_str());
        throw CmpiStatus(CMPI_RC_ERROR_SYSTEM, logicalNotFoundText);
    }
    // Refers to an element of the local vector, so volumes must stay unchanged for the rest of the
    // method.
    const CobaltLogicalDisk& ld = volumes[static_cast<size_t>(index)];
    CobaltLogicalToleranceEnum tolerance = ld.getTolerance();
    CBRaidRedundancy raid = cbRaidRedundancy(tolerance);
    CobaltLogicalDiskStatusEnum status = ld.getStatus();
    CBVolumeStatus st = cbVolumeStatus(status);
    inst.addProperty("SystemCreationClassName", CBScopedCentralClassName);
    inst.addProperty("CreationClassName", _name);
    inst.addProperty("SystemName", KAVCBUtil::getCBArraySystemName(cd, _id));
    inst.addProperty("DeviceID", _serialNumber);
    inst.addProperty("Name", ld.getSerialNumber());
    inst.addProperty("NameFormat", static_cast<CMPIUint16>(NameFormatVPD83NAA6));
    inst.addProperty("ConsumableBlocks", static_cast<CMPIUint64>(0));
    inst.addProperty("BlockSize", static_cast<CMPIUint64>(ld.getBlockSize()));
    inst.addProperty("DeltaReservation", static_cast<CMPIUint8>(0));
    inst.addProperty("NumberOfBlocks", static_cast<CMPIUint64>(ld.getTotalBlocks()));
    inst.addProperty("IsBasedOnUnderlyingRedundancy", false);
    inst.addProperty("FaultTolerance", static_cast<CMPIUint16>(tolerance));
    // The shown number is one higher than the stored one: volume number 0 becomes "Logical Volume
    // 1", followed by the RAID level in brackets.
    inst.addProperty("ElementName", "Logical Volume " +
                                        std::to_string(static_cast<unsigned>(ld.getLogicalVolumeNumber()) + 1u) +
                                        " (" + CobaltLogicalDisk::toleranceToStr(tolerance) + ")");
    inst.addProperty("NoSinglePointOfFailure", raid.noSinglePointOfFailure);
    // Negative figures are left out here and below; cast to 16 bits, -1 would appear as 65535. A
    // figure of 0, as for RAID 0's package redundancy, is published.
    if (raid.volumeData >= 0)
        inst.addProperty("DataRedundancy", static_cast<CMPIUint16>(raid.volumeData));
    if (raid.volumePackage >= 0)
        inst.addProperty("PackageRedundancy", static_cast<CMPIUint16>(raid.volumePackage));
    inst.addProperty("OperationalStatus", uint16s(st.operationalStatus));
    inst.addProperty("StatusDescriptions", strings(st.descriptions));
    inst.addProperty("HealthState", static_cast<CMPIUint16>(st.health));
    addEnabledStates(inst);
    unsigned s = static_cast<unsigned>(status);
    // These three statuses also lie in the degraded range of cbVolumeStatus, so a rebuilding
    // volume shows health 10 together with the rebuild extent status.
    bool rebuild = s == 32772 || s == 32776 || s == 32777;
    inst.addProperty("ExtentStatus", uint16s({rebuild ? unsigned(ExtentStatusRebuild) : unsigned(ExtentStatusNone)}));
    if (!ld.getOSName().empty())
        inst.addProperty("OSName", ld.getOSName());
    // Only the low 32 bits fit the property; the mask makes that cut explicit.
    inst.addProperty("StripeSize", static_cast<CMPIUint32>(ld.getStripeSize() & 0xFFFFFFFFu));
    inst.addProperty("Deleteable", ld.getDeleteable());
    // Set beforehand because the result of the call is not checked: if the call leaves the
    // variable alone, unknown is published.
    EncryptionLDStatusEnum encryption = EncryptionLDStatusUnknown;
    ld.getEncryptionStatus(encryption);
    inst.addProperty("EncryptionStatus", static_cast<CMPIUint16>(encryption));
    inst.addProperty("RapidParityPercentComplete", static_cast<CMPIReal32>(ld.getRapidParityPercentComplete()));
    // Published only above zero, so a missing property means that no progress was reported.
    if (ld.getPercentComplete() > 0)
        inst.addProperty("PercentComplete", static_cast<CMPIUint16>(ld.getPercentComplete()));
    CobaltLogicalDiskVolumeTypeEnum type = ld.getLogicalVolumeType();
    inst.addProperty("LogicalVolumeType", static_cast<CMPIUint16>(type));
    // The related LUN and the cache state are published for data and cache volumes only; for other
    // types both are absent.
    if (type == CobaltLogicalDiskVolumeTypeDataLUN || type == CobaltLogicalDiskVolumeTypeCacheLUN) {
        inst.addProperty("RelatedLUN", static_cast<CMPIUint16>(ld.getRelatedLUN()));
        inst.addProperty("CacheVolumeCacheState", static_cast<CMPIUint16>(ld.getCacheVolumeCacheState()));
    }
    inst.addProperty("SSDFastlaneStatus", static_cast<CMPIUint16>(ld.getSSDFastlaneStatus()));
    _log.info("logical volume instance %ld last physicals %d", index,
              static_cast<int>(ld.getLastAllPhysicalDisks().size()));
    return inst;
}

// Handles Identify alone and reports through its return value: 0 when the request went through, 2
// when the volume is not found or the controller call fails, 17 for another method name or an
// unusable Duration.
int KAV_CBStorageVolume::invokeExtrinsic(const CmpiName& methodName, const CmpiArgs& in)
{
    if (!(methodName == CmpiName("Identify")))
        return 17;
    // Exceptions do not leave this block. The one thrown below for a missing Duration is caught at
    // the end, logged and turned into 17, as is anything thrown by the lookups or the controller
    // calls.
    try {
        uint32_t tenths = 0;
        DurationArg arg = identifyDuration(in, tenths);
        if (arg == DurationMissing)
            throw CmpiStatus(CMPI_RC_ERR_NOT_FOUND, "Duration");
        // Another type, or a Duration whose tenths would wrap: no blink.
        if (arg != DurationOK)
            return 17;
        std::vector<CobaltLogicalDisk> volumes;
        _cb->getLastLogicalDisks(volumes);
        long index = findLogicalDiskInVector(_serialNumber, volumes);
        // Checked before the drives are requested, so a vanished volume costs no further
        // controller call.
        if (index < 0)
            return 2;
        // The volume comes from the last-seen list, but its members are resolved against this
        // newly requested list, so that the blink goes to drives as they are reported now.
        std::vector<CobaltPhysicalDisk> current = _cb->getAllPhysicalDisks();
        std::vector<CobaltPhysicalDisk> members = volumes[static_cast<size_t>(index)].logicalToAllPhysicals(current);
        // A negative result means failure; zero and above count as success.
        return _cb->identifyPhysicalDisks(members, tenths) >= 0 ? 0 : 2;
    } catch (...) {
        _log.warn(":invokeMethod Identify, failed to extract Duration arg");
        return 17;
    }
}

} // namespace KAV

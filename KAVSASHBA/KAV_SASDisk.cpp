#include "KAV_SASDisk.h"

#include <functional>

#include "KAV_SASUtil.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_SASDiskDrive::_name = "KAV_SASDiskDrive";
const std::string KAV_SASStorageExtent::_name = "KAV_SASStorageExtent";
const std::string KAV_SASDiskPhysicalPackage::_name = "KAV_SASDiskPhysicalPackage";
const std::string KAV_SASDiskDriveLocation::_name = "KAV_SASDiskDriveLocation";
const std::string KAV_SASDiskDriveFirmware::_name = "KAV_SASDiskDriveFirmware";
const std::string KAV_SASKesloCarrierAppFirmware::_name = "KAV_SASKesloCarrierAppFirmware";
const std::string KAV_SASKesloCarrierBootldrFirmware::_name = "KAV_SASKesloCarrierBootldrFirmware";

namespace {

void addDriveKeys(const std::string& cls, const SAS_LL_PHYDRV& drive, const SAS_LL_HBA& hba,
                  const std::function<void(const char*, const std::string&)>& add)
{
    add("CreationClassName", cls);
    add("DeviceID", KAV_SASUtil::getDiskDriveDeviceID(drive));
    add("SystemCreationClassName", KAV_SASUtil::getArraySystemClassName());
    add("SystemName", KAV_SASUtil::getArraySystemName(hba));
}

} // namespace

// ---- disk drive and extent -----------------------------------------------------------------

void KAV_SASDiskDrive::addKeys(CmpiObjectPath& path)
{
    addDriveKeys(_name, *_drive->phyDrv, *_hba, [&](const char* k, const std::string& v) { path.addKey(k, v); });
}

void KAV_SASDiskDrive::addProperties(CmpiInstance& inst)
{
    const VLR_SAS_PHYSICAL& r = record();
    inst.addProperty("ElementName", sasText(r.LocationString));
    inst.addProperty("Name", sasText(r.szSASAddress));
    if (r.phyDrvMediaType == 3) {
        inst.addProperty("SSDTotalPowerOnHours", static_cast<CMPIUint64>(r.phyDrvPowerOnHours));
        inst.addProperty("SSDPercentageEnduranceUsed", static_cast<CMPIUint64>(r.phyDrvSSDPercentEnduranceUsed));
        inst.addProperty("SSDLifeRemaining", static_cast<CMPIUint64>(r.phyDrvSSDEstHoursRemaining));
        inst.addProperty("SSDWearStatus", static_cast<CMPIUint16>(r.phyDrvSSDWearStatus));
    }
    if (r.phyDrvAuthenticationStatus != 2)
        inst.addProperty("KesloCarrierAuthStatus", static_cast<CMPIUint16>(r.phyDrvAuthenticationStatus));
    uint8_t s = r.Status;
    std::vector<CMPIUint16> status = s == 2                ? std::vector<CMPIUint16>{2}
                                     : s == 3              ? std::vector<CMPIUint16>{5}
                                     : s >= 4 && s <= 9    ? std::vector<CMPIUint16>{6}
                                     : s == 10             ? std::vector<CMPIUint16>{5, 32774}
                                     : s == 12             ? std::vector<CMPIUint16>{3, 32775}
                                                           : std::vector<CMPIUint16>{0};
    addOperationalStatus(inst, status);
    addEnabledStates(inst);
    addDriveKeys(_name, *_drive->phyDrv, *_hba, [&](const char* k, const std::string& v) { inst.addProperty(k, v); });
    uint8_t m = r.MemberLogDrv;
    inst.addProperty("DriveConfiguration", static_cast<CMPIUint16>(m >= 2 && m <= 4 ? m : 0));
    inst.addProperty("DriveHasMNPData", false);
    inst.addProperty("DriveInterface", static_cast<CMPIUint16>(r.bDrvType == 2 ? 3 : r.bDrvType == 3 ? 2 : 0));
    inst.addProperty("Description", r.bDrvType == 2 ? "SAS" : r.bDrvType == 3 ? "SATA" : "Unknown");
    inst.addProperty("DrivePlacement", static_cast<CMPIUint16>(r.Placement == 2 ? 1 : r.Placement == 3 ? 2 : 0));
    static const CMPIUint32 rpm[] = {7200, 10000, 15000};
    if (r.RotationalSpeed >= 2 && r.RotationalSpeed <= 4)
        inst.addProperty("DriveRotationalSpeed", rpm[r.RotationalSpeed - 2]);
    inst.addProperty("NegotiatedDataWidth", static_cast<CMPIUint32>(0));
    inst.addProperty("NegotiatedSpeed", static_cast<CMPIUint64>(0));
}

void KAV_SASStorageExtent::addKeys(CmpiObjectPath& path)
{
    addDriveKeys(_name, *_drive->phyDrv, *_hba, [&](const char* k, const std::string& v) { path.addKey(k, v); });
}

void KAV_SASStorageExtent::addProperties(CmpiInstance& inst)
{
    const VLR_SAS_PHYSICAL& r = record();
    uint8_t s = r.Status;
    inst.addProperty("ElementName", sasText(r.LocationString));
    inst.addProperty("Name", sasText(r.SerialNumber));
    addOperationalStatus(inst, {static_cast<CMPIUint16>(s == 2 ? 2 : s == 3 ? 5 : s >= 4 && s <= 9 ? 6 : 0)});
    addEnabledStates(inst);
    addDriveKeys(_name, *_drive->phyDrv, *_hba, [&](const char* k, const std::string& v) { inst.addProperty(k, v); });
    if (r.BlockSize != 0)
        inst.addProperty("BlockSize", static_cast<CMPIUint64>(r.BlockSize));
    if (r.NumOfBlocks != 0) {
        inst.addProperty("ConsumableBlocks", static_cast<CMPIUint64>(r.NumOfBlocks));
        inst.addProperty("NumberOfBlocks", static_cast<CMPIUint64>(r.NumOfBlocks));
    }
    inst.addProperty("ExtentStatus", uint16Array({2}));
    std::string os = sasText(r.OsName);
    if (!os.empty())
        inst.addProperty("OsName", os);
}

// ---- package and location ----------------------------------------------------------------------

KAV_SASDiskPhysicalPackage::KAV_SASDiskPhysicalPackage(Logger& log, const std::string& nameSpace, SAS_LL_HBA* hba,
                                                       KAV_SASPhysicalDisk* drive)
    : KAV_SASDriveElement(_name, log, nameSpace, hba, drive)
{
    KAV_SASUtil::getDiskDriveProductInfo(*drive->phyDrv, _vendor, _model);
}

void KAV_SASDiskPhysicalPackage::addKeys(CmpiObjectPath& path)
{
    path.addKey("CreationClassName", _name);
    path.addKey("Tag", sasText(record().SerialNumber));
}

void KAV_SASDiskPhysicalPackage::addProperties(CmpiInstance& inst)
{
    const VLR_SAS_PHYSICAL& r = record();
    std::string where = sasText(r.LocationString), serial = sasText(r.SerialNumber);
    bool hot = r.HotPlug == 2;
    inst.addProperty("ElementName", where);
    inst.addProperty("Description", "SAS HBA Disk Drive Physical Package");
    inst.addProperty("Name", where);
    inst.addProperty("CreationClassName", _name);
    inst.addProperty("Caption", where);
    inst.addProperty("Manufacturer", _vendor);
    inst.addProperty("Model", _model);
    inst.addProperty("PartNumber", "N/A");
    inst.addProperty("SerialNumber", serial);
    inst.addProperty("Tag", serial);
    inst.addProperty("Version", "N/A");
    inst.addProperty("HotSwappable", hot);
    inst.addProperty("RemovalConditions", static_cast<CMPIUint16>(hot ? RemovableWhenOnAndOff : RemovableWhenOff));
}

std::string KAV_SASDiskDriveLocation::position(const std::string& locationText, std::string& tag,
                                               CMPIUint16& tagDescription, std::string parts[4])
{
    std::string &port = parts[0], &box = parts[1], &bay = parts[2], &device = parts[3];
    KAV_SASUtil::splitDriveLocation(locationText, port, box, bay, device);
    tag.clear();
    tagDescription = 0;
    if (!box.empty() && !bay.empty()) {
        tag = bay;
        tagDescription = 20;
        return "Port:" + port + "-Box:" + box + "-bay:" + bay;
    }
    if (!device.empty()) {
        tag = device;
        tagDescription = 21;
        return "Port:" + port + "-Device:" + device;
    }
    if (bay.empty())
        return "Port:" + port + "-Location:unknown";
    tag = bay;
    tagDescription = 20;
    return "Port:" + port + "-bay:" + bay;
}

std::string KAV_SASDiskDriveLocation::name() const
{
    const VLR_SAS_PHYSICAL& r = record();
    return _name + "-" + std::to_string(r.HbaIndex) + "-" + std::to_string(r.Index);
}

void KAV_SASDiskDriveLocation::addKeys(CmpiObjectPath& path)
{
    std::string tag, parts[4];
    CMPIUint16 desc;
    path.addKey("Name", name());
    path.addKey("PhysicalPosition", position(sasText(record().LocationString), tag, desc, parts));
}

void KAV_SASDiskDriveLocation::addProperties(CmpiInstance& inst)
{
    std::string where = sasText(record().LocationString), tag, parts[4];
    CMPIUint16 desc;
    std::string pos = position(where, tag, desc, parts);
    inst.addProperty("Caption", where);
    inst.addProperty("Description", where);
    inst.addProperty("ElementName", where);
    inst.addProperty("Name", name());
    _log.info("port - %s, box - %s, bay - %s, device - %s", parts[0].c_str(), parts[1].c_str(), parts[2].c_str(),
              parts[3].c_str());
    if (desc != 0) {
        inst.addProperty("ElementLocationTag", tag);
        inst.addProperty("ElementLocationTagDesc", desc);
    }
    inst.addProperty("PhysicalPosition", pos);
}

// ---- firmware ------------------------------------------------------------------------------------

KAV_SASDiskDriveFirmware::KAV_SASDiskDriveFirmware(Logger& log, const std::string& nameSpace,
                                                   KAV_SASPhysicalDisk* drive)
    : KAV_SASDriveElement(_name, log, nameSpace, nullptr, drive)
{
    KAV_SASUtil::getDiskDriveProductInfo(*drive->phyDrv, _vendor, _model);
    _log.info("disk vendor %s model %s", _vendor.c_str(), _model.c_str());
}

void KAV_SASDiskDriveFirmware::addKeys(CmpiObjectPath& path)
{
    path.addKey("InstanceID", KAV_SASUtil::getDiskDriveDeviceID(*_drive->phyDrv));
}

void KAV_SASDiskDriveFirmware::addProperties(CmpiInstance& inst)
{
    const char* text = "Disk Drive Firmware";
    addStorageFirmwareTexts(inst, _model, text);
    inst.addProperty("InstanceID", KAV_SASUtil::getDiskDriveDeviceID(*_drive->phyDrv));
    if (!_vendor.empty())
        inst.addProperty("Manufacturer", _vendor);
    std::string rev = sasText(record().FWRev);
    if (!rev.empty())
        inst.addProperty("VersionString", rev);
    inst.addProperty("IsEntity", false);
}

void KAV_SASKesloCarrierFirmware::addKeys(CmpiObjectPath& path)
{
    path.addKey("InstanceID", "QNZ:" + _className + "-" + sasText(record().SerialNumber));
}

void KAV_SASKesloCarrierFirmware::addProperties(CmpiInstance& inst)
{
    const VLR_SAS_PHYSICAL& r = record();
    std::string text = _bootloader ? "Keslo Carrier Bootloader Firmware" : "Keslo Carrier Application Firmware";
    unsigned version = _bootloader ? r.phyDrvKesloCarrierBootldrFwVersion : r.phyDrvKesloCarrierAppFWVersion;
    std::string vendor, model;
    KAV_SASUtil::getDiskDriveProductInfo(*_drive->phyDrv, vendor, model);
    inst.addProperty("InstanceID", "QNZ:" + _className + "-" + sasText(r.SerialNumber));
    inst.addProperty("Caption", text);
    inst.addProperty("ElementName", text);
    inst.addProperty("Name", text);
    inst.addProperty("Description", text);
    inst.addProperty("IsEntity", true);
    if (!vendor.empty())
        inst.addProperty("Manufacturer", vendor);
    inst.addProperty("Classifications", uint16Array({10}));
    inst.addProperty("ClassificationDescriptions", stringArray({text}));
    addOperationalStatus(inst, {2});
    inst.addProperty("StatusDescriptions", stringArray({text + " Status: OK"}));
    inst.addProperty("HealthState", static_cast<CMPIUint16>(5));
    inst.addProperty("MajorVersion", static_cast<CMPIUint16>(version));
    inst.addProperty("VersionString", std::to_string(version));
    inst.addProperty("TargetTypes", stringArray({model}));
    if (!model.empty()) {
        inst.addProperty("IdentityInfoType", stringArray({"CIM:SoftwareFamily", "QNZ:SoftwareCategory"}));
        inst.addProperty("IdentityInfoValue", stringArray({"QNZ:" + model, "Storage Device"}));
    }
}

} // namespace KAV

#include "KAV_SASEnclosure.h"

#include "KAV_SASUtil.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_SASDriveCage::_name = "KAV_SASDriveCage";
const std::string KAV_SASStorageEnclosure::_name = "KAV_SASStorageEnclosure";
const std::string KAV_SASStorageEnclosureProcessor::_name = "KAV_SASStorageEnclosureProcessor";
const std::string KAV_SASStorageEnclosureLocation::_name = "KAV_SASStorageEnclosureLocation";
const std::string KAV_SASEnclosureFirmware::_name = "KAV_SASEnclosureFirmware";

std::string KAV_SASBoxElement::boxName() const
{
    return _className + "-" + std::to_string(_cntlrIndex) + "-" + std::to_string(_index);
}

void KAV_SASDriveCage::addKeys(CmpiObjectPath& path)
{
    path.addKey("CreationClassName", _name);
    path.addKey("Tag", boxName());
}

void KAV_SASDriveCage::addProperties(CmpiInstance& inst)
{
    const VLR_STORAGE_SYSTEM& r = record();
    inst.addProperty("ElementName", sasText(r.vlrSSboxLocationString));
    inst.addProperty("Name", sasText(r.vlrSSboxSerialNumber));
    inst.addProperty("CreationClassName", _name);
    inst.addProperty("Manufacturer", sasText(r.vlrSSboxVendor));
    inst.addProperty("Model", sasText(r.vlrSSboxModel));
    inst.addProperty("PartNumber", "N/A");
    inst.addProperty("Tag", boxName());
    inst.addProperty("SerialNumber", sasText(r.vlrSSboxSerialNumber));
    inst.addProperty("Version", "N/A");
    inst.addProperty("RemovalConditions", static_cast<CMPIUint16>(2));
    uint8_t speed = r.vlrSSboxBackplaneSpeed;
    if (speed >= 1 && speed <= 3)
        inst.addProperty("BackplaneSpeed", static_cast<CMPIUint16>(speed == 1 ? 0 : speed));
    inst.addProperty("DriveBays", static_cast<CMPIUint32>(r.vlrSSboxTotalBays));
    uint8_t duplex = r.vlrSSboxDuplexOption;
    inst.addProperty("DuplexLocation", static_cast<CMPIUint16>(duplex == 3 ? 1 : duplex == 4 ? 2 : 0));
}

void KAV_SASStorageEnclosure::addKeys(CmpiObjectPath& path)
{
    path.addKey("CreationClassName", _name);
    path.addKey("Tag", boxName());
}

void KAV_SASStorageEnclosure::addProperties(CmpiInstance& inst)
{
    const VLR_STORAGE_SYSTEM& r = record();
    std::string where = sasText(r.vlrSSboxLocationString);
    inst.addProperty("ElementName", where);
    inst.addProperty("Name", where);
    inst.addProperty("CreationClassName", _name);
    inst.addProperty("Manufacturer", sasText(r.vlrSSboxVendor));
    inst.addProperty("Model", sasText(r.vlrSSboxModel));
    inst.addProperty("PartNumber", "N/A");
    inst.addProperty("SerialNumber", sasText(r.vlrSSboxSerialNumber));
    inst.addProperty("Tag", boxName());
    inst.addProperty("Version", "N/A");
    inst.addProperty("RemovalConditions", static_cast<CMPIUint16>(2));
    uint8_t p = r.vlrSSboxPlacement;
    inst.addProperty("Location", static_cast<CMPIUint16>(p == 2 ? 1 : p == 3 ? 2 : 0));
}

void KAV_SASStorageEnclosureProcessor::addKeys(CmpiObjectPath& path)
{
    path.addKey("CreationClassName", _name);
    path.addKey("Name", boxName());
}

void KAV_SASStorageEnclosureProcessor::addProperties(CmpiInstance& inst)
{
    const VLR_STORAGE_SYSTEM& r = record();
    uint8_t c = r.vlrSSboxCondition, fan = r.vlrSSboxFanStatus, power = r.vlrSSboxFtpsStatus,
            temp = r.vlrSSboxTempStatus;
    std::vector<CMPIUint16> status = {
        static_cast<CMPIUint16>(c == 2 ? 2 : c == 3 ? 3 : c == 4 ? 6 : 0),
        static_cast<CMPIUint16>(fan == 2 ? 32769 : fan == 5 ? 32770 : fan == 3 ? 32771 : 32768),
        static_cast<CMPIUint16>(power == 2 ? 32774 : power == 3 ? 32775 : power == 5 ? 32773 : 32772),
        static_cast<CMPIUint16>(temp == 2 ? 32777 : temp == 3 ? 32778 : temp == 4 ? 32779 : 32776)};
    inst.addProperty("ElementName", sasText(r.vlrSSboxLocationString));
    addOperationalStatus(inst, status);
    addEnabledStates(inst);
    inst.addProperty("CreationClassName", _name);
    inst.addProperty("Name", boxName());
    inst.addProperty("NameFormat", "other");
    inst.addProperty("Dedicated", uint16Array({DedicatedOther}));
    inst.addProperty("IdentifyingDescriptions", stringArray({"Other Vendor Specific Name"}));
    inst.addProperty("OtherDedicatedDescriptions", stringArray({"SDE"}));
    inst.addProperty("OtherIdentifyingInfo",
                     stringArray({sasText(r.vlrSSboxVendor) + ":" + sasText(r.vlrSSboxSerialNumber)}));
}

std::string KAV_SASStorageEnclosureLocation::position() const
{
    std::string port, box;
    KAV_SASUtil::getEnclosureLocation(*_box->stbox, port, box);
    return "Port:" + port + "-Box:" + box;
}

void KAV_SASStorageEnclosureLocation::addKeys(CmpiObjectPath& path)
{
    path.addKey("Name", boxName());
    path.addKey("PhysicalPosition", position());
}

void KAV_SASStorageEnclosureLocation::addProperties(CmpiInstance& inst)
{
    const VLR_STORAGE_SYSTEM& r = record();
    std::string where = sasText(r.vlrSSboxLocationString);
    uint8_t p = r.vlrSSboxPlacement;
    inst.addProperty("ElementName", where);
    inst.addProperty("Caption", where);
    inst.addProperty("Description", where);
    inst.addProperty("Name", boxName());
    inst.addProperty("PhysicalPosition", position());
    inst.addProperty("ElementLocationTag", p == 2 ? "Internal" : p == 3 ? "External" : "Unknown");
    inst.addProperty("ElementLocationTagDesc", static_cast<CMPIUint16>(EnclosureElementLocationTagDescBox));
}

std::string KAV_SASEnclosureFirmware::instanceID() const
{
    std::string serial = sasText(record().vlrSSboxSerialNumber);
    return serial.empty() ? boxName() : serial;
}

void KAV_SASEnclosureFirmware::addKeys(CmpiObjectPath& path)
{
    path.addKey("InstanceID", instanceID());
}

void KAV_SASEnclosureFirmware::addProperties(CmpiInstance& inst)
{
    const VLR_STORAGE_SYSTEM& r = record();
    const char* text = "Storage Enclosure Firmware";
    std::string model = sasText(r.vlrSSboxModel), rev = sasText(r.vlrSSboxFWRev);
    addStorageFirmwareTexts(inst, model, text);
    inst.addProperty("InstanceID", instanceID());
    inst.addProperty("Manufacturer", sasText(r.vlrSSboxVendor));
    if (rev.empty())
        return;
    inst.addProperty("VersionString", rev);
    if (!KAVUtil::validateVersion(rev))
        return;
    unsigned short major = 0, minor = 0;
    if (KAVUtil::stringVersionToMajor(rev, major))
        inst.addProperty("MajorVersion", static_cast<CMPIUint16>(major));
    if (KAVUtil::stringVersionToMinor(rev, minor))
        inst.addProperty("MinorVersion", static_cast<CMPIUint16>(minor));
}

} // namespace KAV

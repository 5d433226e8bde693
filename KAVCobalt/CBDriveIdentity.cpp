/*
 * Builds the software identity instances of a drive and of its carrier's firmware. The key comes
 * from the serial number kept at construction, while the other properties come from a drive record
 * looked up on each getInstance() call. A row chosen by the creator sets the title, status text
 * and revision getter, so one class serves several firmware images.
 */
#include "CBDriveIdentity.h"

using namespace CmpiCpp;

namespace KAV {

CBDriveIdentity::CBDriveIdentity(Logger& log, const std::string& nameSpace, const std::string& className,
                                 int controllerID, CobaltPhysicalDisk& physicalDisk, CobaltController* cb)
    : CBDriveInstance(log, nameSpace, className, controllerID, physicalDisk, cb)
{
}

// Serial "AB 12" under class "C" gives "QNZ:C-AB12".
std::string CBDriveIdentity::instanceID() const
{
    return "QNZ:" + _className + "-" + _strippedSerial;
}

CmpiObjectPath CBDriveIdentity::getPath()
{
    CmpiObjectPath p = classPath();
    p.addKey("InstanceID", instanceID());
    return p;
}

void CBDriveIdentity::addIdentity(CmpiInstance& inst, const CobaltPhysicalDisk& pd, const std::string& title,
                                  const std::string& statusText)
{
    inst.addProperty("InstanceID", instanceID());
    for (const char* name : {"Caption", "ElementName", "Name", "Description"})
        inst.addProperty(name, title);
    inst.addProperty("IsEntity", true);
    // An unknown manufacturer leaves the property out instead of publishing an empty string.
    if (!pd.getManufacturer().empty())
        inst.addProperty("Manufacturer", pd.getManufacturer());
    inst.addProperty("Classifications", cbUint16Array({10}));
    inst.addProperty("ClassificationDescriptions", cbStringArray({title}));
    inst.addProperty("OperationalStatus", cbUint16Array({2}));
    inst.addProperty("StatusDescriptions", cbStringArray({statusText}));
    inst.addProperty("HealthState", static_cast<CMPIUint16>(5));
}

// TargetTypes is set even when the model is empty. The two identity arrays are parallel, so their
// entries must stay in the same order.
void CBDriveIdentity::addTargets(CmpiInstance& inst, const CobaltPhysicalDisk& pd)
{
    std::string model = pd.getModel();
    inst.addProperty("TargetTypes", cbStringArray({model}));
    if (model.empty())
        return;
    inst.addProperty("IdentityInfoType", cbStringArray({"CIM:SoftwareFamily", "QNZ:SoftwareCategory"}));
    inst.addProperty("IdentityInfoValue", cbStringArray({"QNZ:" + model, "Storage Device"}));
}

// The row is kept by reference and must outlive the instance.
CBCarrierFirmware::CBCarrierFirmware(Logger& log, const std::string& nameSpace, const std::string& className,
                                     int controllerID, CobaltPhysicalDisk& physicalDisk, CobaltController* cb,
                                     const CBCarrierFirmwareRow& row)
    : CBDriveIdentity(log, nameSpace, className, controllerID, physicalDisk, cb), _row(row)
{
}

CmpiInstance CBCarrierFirmware::getInstance()
{
    CmpiInstance inst = newInstance();
    // The lookup throws when the drive is gone, so no half-filled instance is returned.
    CobaltPhysicalDisk pd = findDrive(identityNotFoundText, true);
    addIdentity(inst, pd, _row.title, _row.statusText);
    // -1 (carrier not authenticated) is MajorVersion 65535 beside "0".
    int revision = (pd.*_row.revision)();
    // Only the low 16 bits fit here: revision 65537 would show as 1, while VersionString keeps the
    // full number.
    inst.addProperty("MajorVersion", static_cast<CMPIUint16>(static_cast<unsigned>(revision) & 0xFFFFu));
    inst.addProperty("VersionString", std::to_string(revision < 0 ? 0 : revision));
    addTargets(inst, pd);
    return inst;
}

} // namespace KAV

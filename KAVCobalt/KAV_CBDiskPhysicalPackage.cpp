/*
 * Publishes the physical package of one drive. The tag helper supplies both the key in getPath and
 * the property in getInstance, so the two match. The other details are read from the drive found
 * at the time of the call, except the box number, which is kept from construction.
 */
#include "KAV_CBDiskPhysicalPackage.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_CBDiskPhysicalPackage::_name = "KAV_CBDiskPhysicalPackage";

// The box number is copied once and is const, so getBoxNumber keeps its answer for the life of the
// object, even if a later lookup would find the drive in another box.
KAV_CBDiskPhysicalPackage::KAV_CBDiskPhysicalPackage(Logger& log, const std::string& nameSpace,
                                                     int internalCBControllerNumber, CobaltPhysicalDisk& physicalDisk,
                                                     CobaltController* cb)
    : CBDriveInstance(log, nameSpace, _name, internalCBControllerNumber, physicalDisk, cb),
      _boxNumber(physicalDisk.getBox())
{
}

// The class name and "-" come before either form: model and serial text when there is a serial
// number, location text otherwise.
std::string KAV_CBDiskPhysicalPackage::tag() const
{
    return _name + "-" + (hasSerial() ? modelSerialText() : locationText(true));
}

CmpiObjectPath KAV_CBDiskPhysicalPackage::getPath()
{
    CmpiObjectPath p = classPath();
    p.addKey("CreationClassName", _name);
    p.addKey("Tag", tag());
    return p;
}

CmpiInstance KAV_CBDiskPhysicalPackage::getInstance()
{
    CmpiInstance inst = newInstance();
    CobaltPhysicalDisk pd = findDrive(driveNotFoundSpacedText);
    std::string where = pathsToUserStr(pd.getPaths(), pd.getBay());
    inst.addProperty("CreationClassName", _name);
    inst.addProperty("Tag", tag());
    // Serial number, manufacturer and model are left out when empty, while PartNumber and Version
    // below are always "N/A".
    if (!pd.getSerialNumber().empty())
        inst.addProperty("SerialNumber", pd.getSerialNumber());
    inst.addProperty("ElementName", where);
    inst.addProperty("Name", where);
    if (!pd.getManufacturer().empty())
        inst.addProperty("Manufacturer", pd.getManufacturer());
    if (!pd.getModel().empty())
        inst.addProperty("Model", pd.getModel());
    bool hotSwap = pd.getIsHotSwappable();
    inst.addProperty("HotSwappable", hotSwap);
    // Follows the same flag as HotSwappable, so the pair is either true with 4 or false with 3.
    inst.addProperty("RemovalConditions", static_cast<CMPIUint16>(hotSwap ? 4 : 3));
    inst.addProperty("PartNumber", "N/A");
    inst.addProperty("Version", "N/A");
    inst.addProperty("Description", "Cobalt Disk Drive Physical Package");
    return inst;
}

} // namespace KAV

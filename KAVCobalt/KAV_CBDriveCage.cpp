/*
 * Publishes the drive cage of one enclosure. getPath and getInstance both build the tag from
 * boxText through one file-local helper, so key and property agree. The remaining values come from
 * the enclosure record that getInstance fetches once with lastEnclosure.
 */
#include "KAV_CBDriveCage.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_CBDriveCage::_name = "KAV_CBDriveCage";

namespace {
// The key of the box's cage: the class name, "-" and the box text.
std::string tagOf(const std::string& box)
{
    return KAV_CBDriveCage::_name + "-" + box;
}
} // namespace

KAV_CBDriveCage::KAV_CBDriveCage(Logger& log, const std::string& nameSpace, int internalCBControllerNumber,
                                 CobaltEnclosure& enclosure, CobaltController* cb)
    : CBEnclosureInstance(log, nameSpace, _name, internalCBControllerNumber, enclosure, cb)
{
}

CmpiObjectPath KAV_CBDriveCage::getPath()
{
    CmpiObjectPath p = classPath();
    p.addKey("CreationClassName", _name);
    // The box text alone tells two cages apart here, since the class name is the same for all of
    // them.
    p.addKey("Tag", tagOf(boxText()));
    return p;
}

CmpiInstance KAV_CBDriveCage::getInstance()
{
    CobaltEnclosure box = lastEnclosure();
    CmpiInstance inst = newInstance();
    // The serial number serves twice, as SerialNumber and as Name, so an empty one is replaced by
    // "N/A" to keep both filled.
    std::string serial = box.getSerialNumber().empty() ? "N/A" : box.getSerialNumber();
    inst.addProperty("CreationClassName", _name);
    inst.addProperty("Tag", tagOf(boxText()));
    inst.addProperty("SerialNumber", serial);
    inst.addProperty("Name", serial);
    inst.addProperty("ElementName", "Port: " + pathsToPortStr(box.getPaths()));
    // Unlike the serial number, an empty manufacturer or model gets no substitute and the property
    // is left out.
    if (!box.getManufacturer().empty())
        inst.addProperty("Manufacturer", box.getManufacturer());
    if (!box.getModel().empty())
        inst.addProperty("Model", box.getModel());
    inst.addProperty("PartNumber", "N/A");
    inst.addProperty("Version", "N/A");
    inst.addProperty("Description", "Cobalt Drive Cage");
    inst.addProperty("RemovalConditions", static_cast<CMPIUint16>(2));
    inst.addProperty("BackplaneSpeed", static_cast<CMPIUint16>(box.getBackplaneSpeed()));
    inst.addProperty("DriveBays", static_cast<CMPIUint32>(box.getDriveBays()));
    // The number goes out as it is, without a range check; KAV_CBDriveCageLocation publishes the
    // same setting as text.
    inst.addProperty("DuplexLocation", static_cast<CMPIUint16>(box.getDuplexLocation()));
    return inst;
}

} // namespace KAV

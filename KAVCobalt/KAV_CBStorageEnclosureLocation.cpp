/*
 * Publishes the position of one enclosure as a CMPI path and instance. getPath needs only the
 * class name and the box text, while getInstance copies the last-seen enclosure and derives both
 * the user text and the location tag from its path list. PhysicalPosition comes from boxText() in
 * both, so key and property agree.
 */
#include "KAV_CBStorageEnclosureLocation.h"

#include "KAV_CBStorageEnclosure.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_CBStorageEnclosureLocation::_name = "KAV_CBStorageEnclosureLocation";

KAV_CBStorageEnclosureLocation::KAV_CBStorageEnclosureLocation(Logger& log, const std::string& nameSpace,
                                                               int internalCBControllerNumber,
                                                               CobaltEnclosure& enclosure, CobaltController* cb)
    : CBEnclosureInstance(log, nameSpace, _name, internalCBControllerNumber, enclosure, cb)
{
}

CmpiObjectPath KAV_CBStorageEnclosureLocation::getPath()
{
    CmpiObjectPath p = classPath();
    p.addKey("Name", _name);
    p.addKey("PhysicalPosition", boxText());
    return p;
}

CmpiInstance KAV_CBStorageEnclosureLocation::getInstance()
{
    static const char* const tags[] = {"Unknown", "Internal", "External"};
    CobaltEnclosure box = lastEnclosure();
    CmpiInstance inst = newInstance();
    std::vector<CobaltPhysicalPath> paths = box.getPaths();
    // The drive extent passes its bay number here; -1 stands in its place for a box.
    std::string user = pathsToUserStr(paths, -1);
    inst.addProperty("Name", _name);
    inst.addProperty("PhysicalPosition", boxText());
    inst.addProperty("Caption", user);
    inst.addProperty("Description", user);
    inst.addProperty("ElementName", user);
    // The result of locationOf() is a direct index, so it must stay within 0 to 2 and follow the
    // order of tags: 2 publishes "External".
    inst.addProperty("ElementLocationTag", tags[KAV_CBStorageEnclosure::locationOf(pathsToPortStr(paths))]);
    inst.addProperty("ElementLocationTagDesc", static_cast<CMPIUint16>(enclosureElementLocationTagDescBox));
    return inst;
}

} // namespace KAV

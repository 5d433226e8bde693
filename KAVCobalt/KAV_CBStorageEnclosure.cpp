/*
 * Publishes one drive box as a physical package. The Tag comes from boxText() in both the path and
 * the instance, so key and property agree. The other details come from the last enclosure record,
 * and the location is worked out from the same user text that names the box.
 */
#include "KAV_CBStorageEnclosure.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_CBStorageEnclosure::_name = "KAV_CBStorageEnclosure";

KAV_CBStorageEnclosure::KAV_CBStorageEnclosure(Logger& log, const std::string& nameSpace,
                                               int internalCBControllerNumber, CobaltEnclosure& enclosure,
                                               CobaltController* cb)
    : CBEnclosureInstance(log, nameSpace, _name, internalCBControllerNumber, enclosure, cb)
{
}

int KAV_CBStorageEnclosure::locationOf(const std::string& text)
{
    // "1I" gives 1, "2E" gives 2, and a text with both gives 1 because this test comes first. The
    // whole text is searched, so a capital I, E or X anywhere in it counts.
    if (text.find('I') != std::string::npos)
        return enclosureLocationInternal;
    if (text.find_first_of("EX") != std::string::npos)
        return enclosureLocationExternal;
    return enclosureLocationUnknown;
}

CmpiObjectPath KAV_CBStorageEnclosure::getPath()
{
    CmpiObjectPath p = classPath();
    p.addKey("CreationClassName", _name);
    p.addKey("Tag", boxText());
    return p;
}

CmpiInstance KAV_CBStorageEnclosure::getInstance()
{
    CobaltEnclosure box = lastEnclosure();
    CmpiInstance inst = newInstance();
    // Replaces only an empty text, so clients find a value in each property that uses it.
    auto orNA = [](const std::string& s) { return s.empty() ? std::string("N/A") : s; };
    // One text serves as ElementName, Name and the input of locationOf; rewording it can therefore
    // change Location too.
    std::string user = pathsToUserStr(box.getPaths(), -1);
    inst.addProperty("CreationClassName", _name);
    inst.addProperty("Tag", boxText());
    inst.addProperty("SerialNumber", orNA(box.getSerialNumber()));
    inst.addProperty("ElementName", user);
    inst.addProperty("Name", user);
    inst.addProperty("Manufacturer", orNA(box.getManufacturer()));
    inst.addProperty("Model", orNA(box.getModel()));
    inst.addProperty("PartNumber", "N/A");
    inst.addProperty("Version", "N/A");
    inst.addProperty("Description", "Cobalt Enclosure Physical Package");
    inst.addProperty("RemovalConditions", static_cast<CMPIUint16>(2));
    inst.addProperty("Location", static_cast<CMPIUint16>(locationOf(user)));
    return inst;
}

} // namespace KAV

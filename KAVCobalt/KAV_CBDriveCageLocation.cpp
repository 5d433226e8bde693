/*
 * Publishes where a drive cage sits, with its duplex position and ports. The duplex position comes
 * from the enclosure record fetched during the call, but the ports come from the paths held in the
 * object.
 */
#include "KAV_CBDriveCageLocation.h"

#include "ProviderClass.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_CBDriveCageLocation::_name = "KAV_CBDriveCageLocation";

KAV_CBDriveCageLocation::KAV_CBDriveCageLocation(Logger& log, const std::string& nameSpace,
                                                 int internalCBControllerNumber, CobaltEnclosure& enclosure,
                                                 CobaltController* cb)
    : CBEnclosureInstance(log, nameSpace, _name, internalCBControllerNumber, enclosure, cb)
{
}

CmpiObjectPath KAV_CBDriveCageLocation::getPath()
{
    CmpiObjectPath p = classPath();
    p.addKey("Name", _name);
    // The same boxText that ends the cage's Tag, so a cage and its location carry matching box
    // text in their keys.
    p.addKey("PhysicalPosition", boxText());
    return p;
}

CmpiInstance KAV_CBDriveCageLocation::getInstance()
{
    // Indexed by the duplex location number, so the order of the texts is fixed: 0 is "Non
    // Duplex", 1 "Duplex Top", 2 "Duplex Bottom".
    static const char* const duplexTags[] = {"Non Duplex", "Duplex Top", "Duplex Bottom"};
    CobaltEnclosure box = lastEnclosure();
    CmpiInstance inst = newInstance();
    inst.addProperty("Name", _name);
    inst.addProperty("PhysicalPosition", boxText());
    inst.addProperty("Caption", "Drive Cage");
    inst.addProperty("Description", "Drive Cage");
    inst.addProperty("ElementName", "Drive Cage");
    int duplex = static_cast<int>(box.getDuplexLocation());
    // Keeps the index inside the three texts. For any other number the tag is left out, though
    // ElementLocationTagDesc is still added.
    if (duplex >= 0 && duplex <= 2)
        inst.addProperty("ElementLocationTag", duplexTags[duplex]);
    inst.addProperty("ElementLocationTagDesc", static_cast<CMPIUint16>(cageElementLocationTagDescDriveCage));
    // The ports as they were when the location was made.
    std::vector<std::string> ports;
    for (const CobaltPhysicalPath& p : _paths)
        ports.push_back(p.getPort());
    inst.addProperty("LocationInformation", stringArray(ports));
    // One description per port, so that both arrays have equal length: two ports give two strings
    // and two equal numbers, no ports two empty arrays. The round brackets matter, as braces would
    // make a list of just the count and the value.
    inst.addProperty("LocationInfoDesc",
                     uint16Array(std::vector<unsigned short>(ports.size(), cageLocationInfoDescPort)));
    return inst;
}

} // namespace KAV

/*
 * Publishes the physical place of an Ethernet adapter as a CIM instance. A location detail number
 * and a location text, both read from the adapter record, give the two keys, and getPath and
 * getInstance take them from the same two helpers so that path and instance agree. getInstance
 * adds a caption, a product name and paired location arrays built from the raw location structure.
 * manageDynamic only logs, as nothing here is tracked between calls.
 */
#include "KAV_EthernetControllerLocation.h"

#include <cstring>

#include "KAVPhysloc.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_EthernetControllerLocation::_name = "KAV_EthernetControllerLocation";

KAV_EthernetControllerLocation::KAV_EthernetControllerLocation(Logger& log, const std::string& nameSpace,
                                                               const int& identifier,
                                                               const EthernetAdapterDataObject& ethAdapterDo)
    : EthernetAdapterElement(_name, log, nameSpace, identifier, ethAdapterDo)
{
}

std::string KAV_EthernetControllerLocation::locationKind()
{
    // A negative detail is sorted out first and gets the id in its text, so adapters with
    // unreadable locations still have distinct names, such as UNKNOWN-3 for id 3.
    int detail = locationDetail();
    if (detail < 0)
        return "UNKNOWN-" + std::to_string(_id);
    if (inSlot(detail))
        return "PCISLOT";
    if (detail == 8)
        return "EMBEDDED ETHERNET";
    return "UNKNOWN PHYSICAL LOCATION";
}

std::string KAV_EthernetControllerLocation::locationText()
{
    std::string text;
    // The id keeps this key distinct between adapters when no location text can be read.
    if (_ethAdapterDo.getPhysLocStr(text) != MRA_STATUS_SUCCESS)
        return "unknown-" + std::to_string(_id);
    return text;
}

CmpiObjectPath KAV_EthernetControllerLocation::getPath()
{
    CmpiObjectPath path = keyPath("Name", locationKind());
    path.addKey("PhysicalPosition", locationText());
    return path;
}

CmpiInstance KAV_EthernetControllerLocation::getInstance()
{
    CmpiInstance inst = newInstance();
    int detail = locationDetail();
    // The tag is left out altogether when the adapter is neither in a slot nor at detail 8.
    if (inSlot(detail))
        inst.addProperty("ElementLocationTagDesc", static_cast<CMPIUint16>(23));
    else if (detail == 8)
        inst.addProperty("ElementLocationTagDesc", static_cast<CMPIUint16>(18));
    physloc_t loc;
    // The result of getPhysLoc is not tested and loc is used below either way, so it is filled
    // beforehand to have defined bytes if the call leaves it untouched.
    memset(&loc, 0xff, sizeof loc);
    _ethAdapterDo.getPhysLoc(loc);
    std::string where = KAVPhysloc::physlocToHWLocation(loc);
    std::string caption = (inSlot(detail) ? "Ethernet Controller in " : "") + where;
    inst.addProperty("Caption", caption);
    inst.addProperty("Description", caption);
    inst.addProperty("ElementLocationTag", where);
    uint32_t ports = 0;
    std::string product;
    // The last port's product text; an adapter without ports has none.
    if (!_ethAdapterDo.ports.empty() &&
        _ethAdapterDo.ports.back().getPortPciProductStr(product) != MRA_STATUS_SUCCESS)
        product.clear();
    // With two ports and product text X the name reads "2 port controller: X"; if the count can't
    // be read, the product text stands alone.
    if (_ethAdapterDo.getNumberOfPorts(ports) == MRA_STATUS_SUCCESS)
        inst.addProperty("ElementName", std::to_string(ports) + " port controller: " + product);
    else
        inst.addProperty("ElementName", product);
    std::vector<std::string> info;
    std::vector<uint16_t> codes;
    // The two arrays are matched by index, so a nonzero result fails the whole request instead of
    // publishing codes next to the wrong texts.
    if (KAVPhysloc::createLocationInfoVectors(loc, &info, &codes, KAVPhysloc::isTarnwick()) != 0) {
        _log.error("lengths do not match for indexed arrays locationInfo and LocationInfoDesc.");
        throw CmpiStatus(CMPI_RC_ERROR_SYSTEM,
                         "lengths do not match for indexed arrays LocationInfo and LocationInfoDesc.");
    }
    inst.addProperty("LocationInfoDesc", uint16Array(std::vector<unsigned short>(codes.begin(), codes.end())));
    inst.addProperty("LocationInformation", stringArray(info));
    inst.addProperty("Name", locationKind());
    inst.addProperty("PhysicalPosition", locationText());
    return inst;
}

void KAV_EthernetControllerLocation::manageDynamic(bool indicationsEnabled, const CmpiContext&)
{
    _log.info("manageDynamic()");
    if (indicationsEnabled)
        _log.info("indications enabled");
}

} // namespace KAV

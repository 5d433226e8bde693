#include "KAV_CBArrayControllerLocation.h"

#include <vector>

#include "KAVPhysloc.h"
#include "KAV_CBUtil.h"
#include "ProviderClass.h"
#include "taplink.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_CBArrayControllerLocation::_name = "KAV_CBArrayControllerLocation";

KAV_CBArrayControllerLocation::KAV_CBArrayControllerLocation(Logger& log, const std::string& nameSpace,
                                                             int internalCBControllerNumber, CobaltController* cb)
    : CBArrayInstance(log, nameSpace, _name, internalCBControllerNumber, cb)
{
}

bool KAV_CBArrayControllerLocation::readLocation(const CobaltControllerData& cd, physloc_t& loc, std::string& text)
{
    loc = BMC_physloc_NULL;
    bool known = cd.getPhysloc(loc) == MRA_STATUS_SUCCESS;
    char buf[BMC_PHYSLOC_STRLEN] = {};
    BMC_physloc_to_str(&loc, buf);
    text = buf;
    return known;
}

CmpiObjectPath KAV_CBArrayControllerLocation::getPath()
{
    CobaltControllerData cd = lastRecord();
    physloc_t loc;
    std::string position;
    CmpiObjectPath p = classPath();
    p.addKey("Name", KAVCBUtil::getCBArraySystemTag(cd, _id));
    if (!readLocation(cd, loc, position))
        _log.info("MRA function call 'getPhysloc' returned as unknown location");
    p.addKey("PhysicalPosition", position);
    return p;
}

CmpiInstance KAV_CBArrayControllerLocation::getInstance()
{
    CobaltControllerData cd = lastRecord();
    physloc_t loc;
    std::string position;
    bool known = readLocation(cd, loc, position);
    std::vector<std::string> texts;
    std::vector<uint16_t> codes;
    if (KAVPhysloc::createLocationInfoVectors(position, &texts, &codes) != 0) {
        _log.error("lengths do not match for indexed arrays LocationInfo and LocationInfoDesc.");
        throw CmpiStatus(CMPI_RC_ERROR_SYSTEM,
                         "lengths do not match for index arrays LocationInfo and LocationInfoDesc.");
    }
    const char* prefix = "Cobalt ";
    if (!known)
        prefix = "Cobalt in Slot Unknown";
    else if (loc.detail == 5)
        prefix = "Cobalt in ";
    else if (loc.detail == 0)
        prefix = "Cobalt External ";
    std::string where = KAVPhysloc::physlocToHWLocation(loc);
    std::string caption = prefix + where;
    CmpiInstance inst = newInstance();
    inst.addProperty("Name", KAVCBUtil::getCBArraySystemTag(cd, _id));
    inst.addProperty("PhysicalPosition", position);
    inst.addProperty("Caption", caption);
    inst.addProperty("Description", caption);
    inst.addProperty("ElementName", caption);
    inst.addProperty("ElementLocationTag", where);
    inst.addProperty("ElementLocationTagDesc", static_cast<CMPIUint16>(23));
    inst.addProperty("LocationInformation", stringArray(texts));
    inst.addProperty("LocationInfoDesc", uint16Array(std::vector<unsigned short>(codes.begin(), codes.end())));
    return inst;
}

} // namespace KAV

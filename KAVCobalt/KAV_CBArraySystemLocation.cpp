#include "KAV_CBArraySystemLocation.h"

#include <vector>

#include "KAVPhysloc.h"
#include "KAV_CBUtil.h"
#include "ProviderClass.h"
#include "taplink.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_CBArraySystemLocation::_name = "KAV_CBArraySystemLocation";

KAV_CBArraySystemLocation::KAV_CBArraySystemLocation(Logger& log, const std::string& nameSpace,
                                                     int internalCBControllerNumber, CobaltController* cb)
    : CBArrayInstance(log, nameSpace, _name, internalCBControllerNumber, cb)
{
}

std::string KAV_CBArraySystemLocation::physicalPosition(const CobaltControllerData& cd) const
{
    physloc_t loc = BMC_physloc_NULL;
    if (cd.getPhysloc(loc) == MRA_STATUS_SUCCESS && loc.detail == 5)
        return std::to_string(static_cast<unsigned>(loc.slot));
    return std::to_string(_id);
}

CmpiObjectPath KAV_CBArraySystemLocation::getPath()
{
    CobaltControllerData cd = lastRecord();
    CmpiObjectPath p = classPath();
    p.addKey("Name", KAVCBUtil::getCBArraySystemTag(cd, _id));
    p.addKey("PhysicalPosition", physicalPosition(cd));
    return p;
}

CmpiInstance KAV_CBArraySystemLocation::getInstance()
{
    CobaltControllerData cd = lastRecord();
    physloc_t loc = BMC_physloc_NULL;
    cd.getPhysloc(loc);
    std::vector<std::string> texts;
    std::vector<uint16_t> codes;
    if (KAVPhysloc::createLocationInfoVectors(loc, &texts, &codes, false) != 0) {
        _log.error("lengths do not match for indexed arrays locationInfo and LocationInfoDesc.");
        throw CmpiStatus(CMPI_RC_ERROR_SYSTEM,
                         "lengths do not match for indexed arrays LocationInfo and LocationInfoDesc.");
    }
    if (!texts.empty()) {
        // The first level is shown as a slot of its own kind; a controller
        // in no PCI slot is at position 0 of it.
        codes[0] = 3;
        if (loc.detail != 5)
            texts[0] = "0";
    }
    CmpiInstance inst = newInstance();
    std::string where = KAVCBUtil::getCBControllerHWLocation(cd);
    inst.addProperty("Name", KAVCBUtil::getCBArraySystemTag(cd, _id));
    inst.addProperty("PhysicalPosition", physicalPosition(cd));
    inst.addProperty("Caption", where);
    inst.addProperty("Description", where);
    inst.addProperty("ElementName", where);
    inst.addProperty("ElementLocationTag", KAVPhysloc::physlocToHWLocation(loc));
    inst.addProperty("ElementLocationTagDesc", static_cast<CMPIUint16>(BMC_physloc_NULL_test(&loc) ? 3 : 23));
    inst.addProperty("LocationInfoDesc", uint16Array(std::vector<unsigned short>(codes.begin(), codes.end())));
    inst.addProperty("LocationInformation", stringArray(texts));
    return inst;
}

} // namespace KAV

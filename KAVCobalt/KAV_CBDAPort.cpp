/*
 * Builds the instance for a controller's port from a single controller record. getInstance takes
 * the record once with lastRecord and hands it to two file-local helpers, one choosing the health
 * numbers and text, the other the port type. Both helpers answer with an unknown value when the
 * controller call fails, so the instance still carries a status and a type.
 */
#include "KAV_CBDAPort.h"

#include "KAV_CBUtil.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_CBDAPort::_name = "KAV_CBDAPort";

namespace {

struct Health {
    unsigned operational, health;
    const char* description;
};

// The controller's status, not the operational status the port
// controller shows.
Health healthOf(const CobaltControllerData& cd)
{
    controllerStatusEnum s = controllerStatusUnknown;
    // A status other than OK or Error ends like a failed read, in the 0, 0 result at the bottom.
    if (cd.getControllerStatus(s) == MRA_STATUS_SUCCESS) {
        if (s == controllerStatusOK)
            return {2, 5, "Array port is operating properly"};
        if (s == controllerStatusError)
            return {6, 20, "Array port Failed"};
    }
    return {0, 0, "Array port Unknown"};
}

unsigned portTypeOf(const CobaltControllerData& cd)
{
    int slot = -1;
    // Slot 0 gives 81, slot 3 gives 82, and a failed read or a negative slot gives 1.
    if (cd.getPCISlotNumber(slot) != MRA_STATUS_SUCCESS || slot < 0)
        return KAV_CBDAPort::DAPortTypeUnknown;
    return slot > 0 ? KAV_CBDAPort::DAPortTypePCI : KAV_CBDAPort::DAPortTypeEmbedded;
}

} // namespace

KAV_CBDAPort::KAV_CBDAPort(Logger& log, const std::string& nameSpace, int internalCBControllerNumber,
                           CobaltController* cb)
    : CBControllerDevice(log, nameSpace, _name, internalCBControllerNumber, cb, "DeviceID")
{
}

CmpiInstance KAV_CBDAPort::getInstance()
{
    CobaltControllerData cd = lastRecord();
    CmpiInstance inst = newInstance();
    Health h = healthOf(cd);
    addKeyProperties(inst, cd);
    inst.addProperty("ElementName", KAVCBUtil::getCBControllerHWLocation(cd));
    inst.addProperty("PortType", static_cast<CMPIUint16>(portTypeOf(cd)));
    // Health holds operational before health, but this call takes health first: an OK controller
    // passes 5, then 2.
    addDeviceStatus(inst, h.health, h.operational, h.description);
    inst.addProperty("UsageRestriction", static_cast<CMPIUint16>(DAPortUsageRestrictionFrontEndOnly));
    return inst;
}

} // namespace KAV

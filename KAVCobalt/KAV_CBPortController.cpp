/*
 * Publishes one controller as a CIM port controller instance. getInstance takes the controller's
 * last record once and derives the names, the status triple and the bus text from that one copy,
 * so they describe the same moment. Two file-local helpers turn controller enums into published
 * values, each with a fallback for values they do not list.
 */
#include "KAV_CBPortController.h"

#include "KAV_CBArrayController.h"
#include "KAV_CBUtil.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_CBPortController::_name = "KAV_CBPortController";

namespace {

// The order here is operational, then health, while addDeviceStatus takes health first; the call
// in getInstance swaps them.
struct Health {
    unsigned operational, health;
    const char* description;
};

Health healthOf(const CobaltControllerData& cd)
{
    // A failed read and an unlisted status both end at the final return, so Unknown gives 0 and 0
    // and a degraded controller gives 3 and 10.
    controllerOperationalStatusEnum s = controllerOperationalStatusUnknown;
    if (cd.getControllerOperationalStatus(s) == MRA_STATUS_SUCCESS) {
        switch (s) {
        case controllerOperationalStatusOK: return {2, 5, "Port controller is operating properly"};
        case controllerOperationalStatusDegraded: return {3, 10, "Port controller Degraded"};
        case controllerOperationalStatusError: return {6, 20, "Port controller Failed"};
        default: break;
        }
    }
    return {0, 0, "Port controller Unknown"};
}

const char* busOf(controllerTypeEnum t)
{
    switch (t) {
    case controllerTypeParallelSCSI: return "SCSI";
    case controllerTypeSAS:
    case controllerTypeSATA: return "SAS/SATA";
    default: return "Unknown";
    }
}

} // namespace

KAV_CBPortController::KAV_CBPortController(Logger& log, const std::string& nameSpace, int internalCBControllerNumber,
                                           CobaltController* cb)
    : CBControllerDevice(log, nameSpace, _name, internalCBControllerNumber, cb, "DeviceID")
{
}

CmpiInstance KAV_CBPortController::getInstance()
{
    CobaltControllerData cd = lastRecord();
    CmpiInstance inst = newInstance();
    Health h = healthOf(cd);
    inst.addProperty("CreationClassName", _name);
    inst.addProperty("SystemCreationClassName", CBScopedCentralClassName);
    inst.addProperty("SystemName", KAVCBUtil::getCBArraySystemName(cd, _id));
    inst.addProperty("ElementName", KAV_CBArrayController::locationText(cd));
    inst.addProperty("DeviceID", deviceID(cd));
    addDeviceStatus(inst, h.health, h.operational, h.description);
    inst.addProperty("ControllerType", static_cast<CMPIUint16>(ControllerTypeOther));
    controllerTypeEnum type = controllerTypeUnknown;
    // A failed read leaves the property out, while a type that is read but not listed in busOf is
    // published as "Unknown".
    if (cd.getControllerType(type) == MRA_STATUS_SUCCESS)
        inst.addProperty("OtherControllerType", busOf(type));
    return inst;
}

} // namespace KAV

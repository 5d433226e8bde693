/*
 * Publishes an array's SCSI target endpoint and supplies the protocol properties that other
 * endpoint classes can share. getInstance adds the names from the last record first, then hands
 * the instance to the static helper with its own role and connection.
 */
#include "KAV_CBSCSIProtocolEndpoint.h"

#include "KAV_CBArrayController.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_CBSCSIProtocolEndpoint::_name = "KAV_CBSCSIProtocolEndpoint";

KAV_CBSCSIProtocolEndpoint::KAV_CBSCSIProtocolEndpoint(Logger& log, const std::string& nameSpace,
                                                       int internalCBControllerNumber, CobaltController* cb)
    : CBControllerDevice(log, nameSpace, _name, internalCBControllerNumber, cb, "Name")
{
}

CmpiInstance KAV_CBSCSIProtocolEndpoint::getInstance()
{
    CobaltControllerData cd = lastRecord();
    CmpiInstance inst = newInstance();
    addKeyProperties(inst, cd);
    inst.addProperty("ElementName", KAV_CBArrayController::locationText(cd));
    addProtocolProperties(inst, CBSCSIProtocolEndpointRoleTarget, "PCI");
    return inst;
}

// Works on the passed instance only and uses no object state, so a caller needs no endpoint of
// this class.
void KAV_CBSCSIProtocolEndpoint::addProtocolProperties(CmpiInstance& inst, unsigned role, const char* otherConnection)
{
    inst.addProperty("ProtocolIFType", static_cast<CMPIUint16>(CBSCSIProtocolEndpointProtocolIFTypeOther));
    inst.addProperty("OtherTypeDescription", "SCSI");
    // The type "other" and its text go together: a null otherConnection leaves out both.
    // getInstance passes "PCI", so it publishes type 1 with that text.
    if (otherConnection != nullptr) {
        inst.addProperty("ConnectionType", static_cast<CMPIUint16>(CBSCSIProtocolEndpointConnectionTypeOther));
        inst.addProperty("OtherConnectionType", otherConnection);
    }
    inst.addProperty("Role", static_cast<CMPIUint16>(role));
    addDeviceStatus(inst, 5, 2, "Endpoint is operating properly");
}

} // namespace KAV

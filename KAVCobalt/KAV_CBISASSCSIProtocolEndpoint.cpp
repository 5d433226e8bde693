/*
 * Publishes the initiator endpoint of one controller port. The base class handles the keys, with
 * "Name" as the identifying property, while getInstance adds the display text and leaves the
 * protocol properties to a helper of KAV_CBSCSIProtocolEndpoint.
 */
#include "KAV_CBISASSCSIProtocolEndpoint.h"

#include "KAV_CBSCSIProtocolEndpoint.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_CBISASSCSIProtocolEndpoint::_name = "KAV_CBISASSCSIProtocolEndpoint";

KAV_CBISASSCSIProtocolEndpoint::KAV_CBISASSCSIProtocolEndpoint(Logger& log, const std::string& nameSpace,
                                                               int internalCBControllerNumber, CobaltController* cb,
                                                               std::string port)
    : CBInitiatorPortInstance(log, nameSpace, _name, internalCBControllerNumber, cb, std::move(port), "Name")
{
}

KAV_CBISASSCSIProtocolEndpoint::~KAV_CBISASSCSIProtocolEndpoint() = default;

CmpiInstance KAV_CBISASSCSIProtocolEndpoint::getInstance()
{
    CobaltControllerData cd = lastRecord();
    CmpiInstance inst = newInstance();
    std::string element = "Protocol Endpoint for Port:" + _port;
    addKeyProperties(inst, cd);
    inst.addProperty("ElementName", element);
    inst.addProperty("Caption", element);
    // The helper belongs to another endpoint class, so a change to what it adds also shows up in
    // this instance; the role is the one thing chosen here.
    KAV_CBSCSIProtocolEndpoint::addProtocolProperties(inst, CBISASSCSIProtocolEndpointRoleInitiator);
    return inst;
}

} // namespace KAV

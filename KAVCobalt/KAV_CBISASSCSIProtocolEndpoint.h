#ifndef KAV_KAV_CBISASSCSIPROTOCOLENDPOINT_H
#define KAV_KAV_CBISASSCSIPROTOCOLENDPOINT_H
// The SCSI protocol endpoint in the initiator role on one port of a
// controller. Its name is the controller serial number, ":" and the port
// name, read afresh from the last-seen record; it always reports OK.

#include <string>

#include "CBInitiatorPortInstance.h"

namespace KAV {

class KAV_CBISASSCSIProtocolEndpoint : public CBInitiatorPortInstance {
public:
    static const std::string _name; // "KAV_CBISASSCSIProtocolEndpoint"
    static const int CBISASSCSIProtocolEndpointRoleInitiator = 2;

    KAV_CBISASSCSIProtocolEndpoint(Logger& log, const std::string& nameSpace, int internalCBControllerNumber,
                                   CobaltController* cb, std::string port);
    ~KAV_CBISASSCSIProtocolEndpoint() override;

    CmpiCpp::CmpiInstance getInstance() override;
};

} // namespace KAV

#endif

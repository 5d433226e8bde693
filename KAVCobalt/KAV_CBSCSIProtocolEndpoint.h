#ifndef KAV_KAV_CBSCSIPROTOCOLENDPOINT_H
#define KAV_KAV_CBSCSIPROTOCOLENDPOINT_H
// The SCSI target endpoint of one array, reached over PCI through the
// controller's DA port. It always reports itself healthy.

#include <string>

#include "CBControllerDevice.h"

namespace KAV {

class KAV_CBSCSIProtocolEndpoint : public CBControllerDevice {
public:
    static const std::string _name; // "KAV_CBSCSIProtocolEndpoint"
    static const int CBSCSIProtocolEndpointProtocolIFTypeOther = 1;
    static const int CBSCSIProtocolEndpointConnectionTypeOther = 1;
    static const int CBSCSIProtocolEndpointRoleTarget = 3;

    KAV_CBSCSIProtocolEndpoint(Logger& log, const std::string& nameSpace, int internalCBControllerNumber,
                               CobaltController* cb);

    CmpiCpp::CmpiInstance getInstance() override;

    // What every SCSI protocol endpoint of the array module shows after its
    // names: the protocol (other, "SCSI"), the connection when it names one
    // (other, that text), its role, and that it is operating properly.
    static void addProtocolProperties(CmpiCpp::CmpiInstance& inst, unsigned role,
                                      const char* otherConnection = nullptr);
};

} // namespace KAV

#endif

#ifndef KAV_KAV_CBTSASSCSIPROTOCOLENDPOINT_H
#define KAV_KAV_CBTSASSCSIPROTOCOLENDPOINT_H
// The SCSI protocol endpoint in the target role on one path of a drive.
// It keeps the path's status from when it was made, which is also the
// state of the initiator-target paths through it; it is always reported OK.

#include <string>

#include "CBTargetPathInstance.h"

namespace KAV {

class KAV_CBTSASSCSIProtocolEndpoint : public CBTargetPathInstance {
public:
    static const std::string _name; // "KAV_CBTSASSCSIProtocolEndpoint"
    static const int TSASSCSIProtocolEndpointRoleTarget = 3;

    KAV_CBTSASSCSIProtocolEndpoint(Logger& log, const std::string& nameSpace, int internalCBControllerNumber,
                                   CobaltPhysicalDisk& cbPhysicalDisk, CobaltPhysicalPath& cbPhysicalPath,
                                   int pathIndex, CobaltController* cb);

    CmpiCpp::CmpiInstance getInstance() override;

    int getPathStatus() const { return _pathStatus; }

private:
    const int _pathStatus;
};

} // namespace KAV

#endif

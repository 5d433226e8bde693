#ifndef KAV_KAV_CBSCSIPROTOCOLCONTROLLER_H
#define KAV_KAV_CBSCSIPROTOCOLCONTROLLER_H
// The SCSI protocol controller that shows one array's volumes to the host
// as logical units. It always reports itself healthy; the change engine
// finds a controller's one by getControllerID().

#include <string>

#include "CBControllerDevice.h"

namespace KAV {

class KAV_CBSCSIProtocolController : public CBControllerDevice {
public:
    static const std::string _name; // "KAV_CBSCSIProtocolController"

    KAV_CBSCSIProtocolController(Logger& log, const std::string& nameSpace, int internalCBControllerNumber,
                                 CobaltController* cb);

    CmpiCpp::CmpiInstance getInstance() override;
};

} // namespace KAV

#endif

#ifndef KAV_QNVC_DEVICEVIEW_H
#define KAV_QNVC_DEVICEVIEW_H
// What the flat views of a device in "root/cimv2" share (battery, storage
// extent and volume): they are scoped by the central system of this host
// and told apart by a device ID each view makes when it is built.

#include <string>

#include "CBArrayInstance.h"

namespace KAV {

class QNVC_DeviceView : public CBArrayInstance {
public:
    // CreationClassName, DeviceID, SystemCreationClassName
    // ("KAV_ComputerSystem"), SystemName (this host's name).
    CmpiCpp::CmpiObjectPath getPath() override;

protected:
    QNVC_DeviceView(Logger& log, const std::string& nameSpace, const std::string& className, int controllerID,
                    CobaltController* cb, std::string deviceID = std::string());
    // The four keys as the instance's first properties, in the path's order.
    void addKeyProperties(CmpiCpp::CmpiInstance& inst) const;

    std::string _deviceID;
};

} // namespace KAV

#endif

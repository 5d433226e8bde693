/*
 * Builds the four keys of a device view, once for its path and once for its instance. The two
 * methods must stay in step, or an instance would no longer match its own path. Extent and volume
 * views leave the constructor's device ID empty and assign _deviceID in their own constructors.
 */
#include "QNVC_DeviceView.h"

#include "KAVUtil.h"

using namespace CmpiCpp;

namespace KAV {

QNVC_DeviceView::QNVC_DeviceView(Logger& log, const std::string& nameSpace, const std::string& className,
                                 int controllerID, CobaltController* cb, std::string deviceID)
    : CBArrayInstance(log, nameSpace, className, controllerID, cb), _deviceID(std::move(deviceID))
{
}

CmpiObjectPath QNVC_DeviceView::getPath()
{
    CmpiObjectPath p = classPath();
    p.addKey("CreationClassName", _className);
    p.addKey("DeviceID", _deviceID);
    p.addKey("SystemCreationClassName", "KAV_ComputerSystem");
    p.addKey("SystemName", KAVUtil::getHostName());
    return p;
}

void QNVC_DeviceView::addKeyProperties(CmpiInstance& inst) const
{
    inst.addProperty("CreationClassName", _className);
    inst.addProperty("DeviceID", _deviceID);
    inst.addProperty("SystemCreationClassName", "KAV_ComputerSystem");
    inst.addProperty("SystemName", KAVUtil::getHostName());
}

} // namespace KAV

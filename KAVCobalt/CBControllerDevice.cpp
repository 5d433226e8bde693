#include "CBControllerDevice.h"

#include "KAV_CBUtil.h"

using namespace CmpiCpp;

namespace KAV {

CBControllerDevice::CBControllerDevice(Logger& log, const std::string& nameSpace, const std::string& className,
                                       int controllerID, CobaltController* cb, const char* idKey)
    : CBArrayInstance(log, nameSpace, className, controllerID, cb), _idKey(idKey)
{
}

std::string CBControllerDevice::deviceID(const CobaltControllerData& cd) const
{
    std::string serial;
    if (cd.getControllerSerialNumber(serial) != MRA_STATUS_SUCCESS)
        return _className + "-" + std::to_string(_id);
    return serial;
}

CmpiObjectPath CBControllerDevice::getPath()
{
    CobaltControllerData cd = lastRecord();
    CmpiObjectPath p = classPath();
    p.addKey("CreationClassName", _className);
    p.addKey("SystemCreationClassName", CBScopedCentralClassName);
    p.addKey("SystemName", KAVCBUtil::getCBArraySystemName(cd, _id));
    p.addKey(_idKey, deviceID(cd));
    return p;
}

} // namespace KAV

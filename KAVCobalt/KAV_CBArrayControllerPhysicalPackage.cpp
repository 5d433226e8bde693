#include "KAV_CBArrayControllerPhysicalPackage.h"

#include "KAV_CBPhysicalPackage.h"
#include "KAV_CBUtil.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_CBArrayControllerPhysicalPackage::_name = "KAV_CBArrayControllerPhysicalPackage";

KAV_CBArrayControllerPhysicalPackage::KAV_CBArrayControllerPhysicalPackage(Logger& log, const std::string& nameSpace,
                                                                           int internalCBControllerNumber,
                                                                           CobaltController* cb)
    : CBArrayInstance(log, nameSpace, _name, internalCBControllerNumber, cb)
{
}

CmpiObjectPath KAV_CBArrayControllerPhysicalPackage::getPath()
{
    return KAV_CBPhysicalPackage::packagePath(classPath(), _name, lastRecord(), _id);
}

CmpiInstance KAV_CBArrayControllerPhysicalPackage::getInstance()
{
    CobaltControllerData cd = lastRecord();
    CmpiInstance inst = newInstance();
    inst.addProperty("CreationClassName", _name);
    inst.addProperty("Tag", KAVCBUtil::getCBArraySystemName(cd, _id));
    KAV_CBPhysicalPackage::addPackageProperties(inst, cd, false);
    return inst;
}

} // namespace KAV

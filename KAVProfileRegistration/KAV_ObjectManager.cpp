/*
 * Builds the path and the instance of the object manager on demand out of constant text, with the
 * namespace as the one value passed in.
 */
#include "KAV_ObjectManager.h"

#include "ProviderClass.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_ObjectManager::_name = "KAV_ObjectManager";

KAV_ObjectManager::KAV_ObjectManager(Logger& log, const std::string& nameSpace)
    : _nameSpace(nameSpace), _log(classLogger(log, _name))
{
    _log.info("cxtor()");
}

KAV_ObjectManager::~KAV_ObjectManager()
{
    _log.info("dxtor()");
}

CmpiObjectPath KAV_ObjectManager::getPath()
{
    CmpiObjectPath path = classPath(_nameSpace, _name);
    path.addKey("CreationClassName", _name);
    path.addKey("Name", "QNZ:WBEM");
    return path;
}

CmpiInstance KAV_ObjectManager::getInstance()
{
    CmpiInstance inst = makeCmpiInstance(CmpiBroker(KAVUtil::getBroker()), getPath());
    inst.addProperty("CreationClassName", _name);
    // Both keys of getPath() are repeated here as properties, so a changed Name has to change in
    // both places.
    inst.addProperty("Name", "QNZ:WBEM");
    inst.addProperty("SystemCreationClassName", ScopedCentralClassName);
    return inst;
}

} // namespace KAV

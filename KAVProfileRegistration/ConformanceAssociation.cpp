/*
 * Builds an association instance from two stored object paths, and given either end returns the
 * other. Both paths are copied to the heap at construction and freed in the destructor, and no
 * method here changes them in between.
 */
#include "ConformanceAssociation.h"

#include "RegistrationClass.h"

using namespace CmpiCpp;

namespace KAV {

ConformanceAssociation::ConformanceAssociation(Logger& log, const std::string& nameSpace,
                                               const CmpiObjectPath& standard, const CmpiObjectPath& element,
                                               const std::string& className)
    : _className(className), _nameSpace(nameSpace), _log(registrationLogger(log, className)),
      _conformantStandardPath(new CmpiObjectPath(standard)), _managedElementPath(new CmpiObjectPath(element))
{
    _log.info("cxtor()");
}

ConformanceAssociation::~ConformanceAssociation()
{
    _log.info("dxtor()");
    delete _conformantStandardPath;
    delete _managedElementPath;
}

// The two ends are the keys, so two associations with the same ends differ only by namespace or
// class name.
CmpiObjectPath ConformanceAssociation::getPath()
{
    CmpiObjectPath path = registrationPath(_nameSpace, _className);
    path.addKey("ConformantStandard", *_conformantStandardPath);
    path.addKey("ManagedElement", *_managedElementPath);
    return path;
}

CmpiInstance ConformanceAssociation::getInstance()
{
    CmpiInstance inst = makeCmpiInstance(CmpiBroker(KAVUtil::getBroker()), getPath());
    inst.addProperty("ConformantStandard", *_conformantStandardPath);
    inst.addProperty("ManagedElement", *_managedElementPath);
    return inst;
}

CmpiObjectPath ConformanceAssociation::getAssociatedPath(const CmpiObjectPath& path)
{
    if (path == *_conformantStandardPath)
        return *_managedElementPath;
    if (path == *_managedElementPath)
        return *_conformantStandardPath;
    // A path equal to neither end is no error: the caller gets a path built from the broker alone.
    return makeCmpiObjectPath(CmpiBroker(KAVUtil::getBroker()));
}

} // namespace KAV

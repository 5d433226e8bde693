/*
 * Links two managed instances and answers for both directions. The path and the instance name the
 * ends by their current paths, and getAssociatedPath() compares a given path with them to find the
 * opposite end. The ends are not deleted here, so they must outlive the association.
 */
#include "ProfileAssociation.h"

#include "RegistrationClass.h"

using namespace CmpiCpp;

namespace KAV {

ProfileAssociation::ProfileAssociation(Logger& log, const std::string& nameSpace, CmpiManagedInstance* parent,
                                       CmpiManagedInstance* child, const std::string& className)
    : _className(className), _nameSpace(nameSpace), _log(registrationLogger(log, className)), _parent(parent),
      _child(child)
{
    _log.info("cxtor()");
}

ProfileAssociation::~ProfileAssociation()
{
    _log.info("dxtor()");
}

CmpiObjectPath ProfileAssociation::getPath()
{
    CmpiObjectPath path = registrationPath(_nameSpace, _className);
    path.addKey("Antecedent", _parent->getPath());
    path.addKey("Dependent", _child->getPath());
    return path;
}

CmpiInstance ProfileAssociation::getInstance()
{
    CmpiInstance inst = makeCmpiInstance(CmpiBroker(KAVUtil::getBroker()), getPath());
    inst.addProperty("Antecedent", _parent->getPath());
    inst.addProperty("Dependent", _child->getPath());
    return inst;
}

CmpiObjectPath ProfileAssociation::getAssociatedPath(const CmpiObjectPath& path)
{
    CmpiObjectPath parent = _parent->getPath();
    if (path == parent)
        return _child->getPath();
    CmpiObjectPath child = _child->getPath();
    if (path == child)
        return parent;
    // A path that matches neither end yields a path made from the broker alone, without namespace,
    // class or keys. With ends 1 and 5, asking for 5 returns 1, while asking for 8 comes here.
    return makeCmpiObjectPath(CmpiBroker(KAVUtil::getBroker()));
}

} // namespace KAV

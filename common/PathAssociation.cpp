/*
 * Builds the CIM object path and instance of an association from its row and two ends, and finds
 * the end opposite a given path. getInstance takes its references from the keys that getPath made,
 * while getAssociatedPath compares the given path with the ends directly. Managed ends are
 * dereferenced on each of these calls, so they must still be alive then.
 */
#include "PathAssociation.h"

#include "ProviderClass.h"

#include <utility>

using namespace CmpiCpp;

namespace KAV {

// The row is held by reference, so it must outlive the association; the namespace and the ends are
// copied.
EndAssociation::EndAssociation(const AssociationRow& row, Logger& log, const std::string& nameSpace,
                               const AssociationEnd& first, const AssociationEnd& second)
    : _log(classLogger(log, row.className)), _row(row), _nameSpace(nameSpace), _first(first), _second(second)
{
    _log.info("cxtor()");
}

EndAssociation::~EndAssociation()
{
    _log.info("dxtor()");
}

CmpiObjectPath EndAssociation::getPath()
{
    if (_row.logCalls)
        _log.info("getPath()");
    CmpiObjectPath path = classPath(_nameSpace, _row.className);
    if (_row.keyOrder == FirstEndFirst) {
        path.addKey(_row.firstRole, _first.path());
        path.addKey(_row.secondRole, _second.path());
    } else {
        path.addKey(_row.secondRole, _second.path());
        path.addKey(_row.firstRole, _first.path());
    }
    return path;
}

CmpiInstance EndAssociation::getInstance()
{
    if (_row.logCalls)
        _log.info("getInstance()");
    // The references are the path's own keys: each end's path is made once.
    CmpiObjectPath path = getPath();
    CmpiInstance inst = makeCmpiInstance(CmpiBroker(KAVUtil::getBroker()), path);
    const char* roles[2] = {_row.firstRole, _row.secondRole};
    // Keeps the properties in the key order that getPath used.
    if (_row.keyOrder == SecondEndFirst)
        std::swap(roles[0], roles[1]);
    for (const char* role : roles)
        inst.addProperty(role, path.getKey(role));
    addProperties(inst);
    return inst;
}

CmpiObjectPath EndAssociation::getAssociatedPath(const CmpiObjectPath& path)
{
    if (_row.logCalls)
        _log.info("getAssociatedPath()");
    // Two equal ends match here first, and the answer is the same path either way.
    if (path == _first.path())
        return _second.path();
    if (path == _second.path())
        return _first.path();
    return makeCmpiObjectPath(CmpiBroker(KAVUtil::getBroker()));
}

} // namespace KAV

/*
 * Links an initiator endpoint, a target endpoint and a storage extent in one association. The
 * object holds only pointers to its ends and asks them for their paths on each call, so keys,
 * properties and lookups follow what the ends report. The state comes from the target endpoint
 * alone.
 */
#include "KAV_CBSCSIInitiatorTargetLogicalUnitPath.h"

#include "KAV_CBISASSCSIProtocolEndpoint.h"
#include "KAV_CBStorageExtent.h"
#include "KAV_CBTSASSCSIProtocolEndpoint.h"
#include "KAVUtil.h"
#include "ProviderClass.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_CBSCSIInitiatorTargetLogicalUnitPath::_name = "KAV_CBSCSIInitiatorTargetLogicalUnitPath";

// The ends are borrowed: the destructor deletes none of them. They must be non-null and outlive
// this object, since every path is built through them.
KAV_CBSCSIInitiatorTargetLogicalUnitPath::KAV_CBSCSIInitiatorTargetLogicalUnitPath(
    Logger& log, const std::string& nameSpace, KAV_CBISASSCSIProtocolEndpoint* cbISASSCSIProtocolEndpoint,
    KAV_CBTSASSCSIProtocolEndpoint* cbTSASSCSIProtocolEndpoint, KAV_CBStorageExtent* cbStorageExtent,
    CobaltController* cb)
    : _nameSpace(nameSpace), _log(classLogger(log, _name)), _cbISASSCSIProtocolEndpoint(cbISASSCSIProtocolEndpoint),
      _cbTSASSCSIProtocolEndpoint(cbTSASSCSIProtocolEndpoint), _cbStorageExtent(cbStorageExtent), _cb(cb)
{
    _log.info("cxtor()");
}

KAV_CBSCSIInitiatorTargetLogicalUnitPath::~KAV_CBSCSIInitiatorTargetLogicalUnitPath()
{
    _log.info("dxtor()");
}

unsigned KAV_CBSCSIInitiatorTargetLogicalUnitPath::stateOf(int pathStatus)
{
    if (pathStatus == CobaltPhysicalPathStatusNotConfigured)
        return SCSIInitiatorTargetLogicalUnitPathStateUnknown;
    // The number passes through unchanged, so path status values must keep matching the State
    // constants: 2 stays 2 (active) and 3 stays 3 (passive).
    return static_cast<unsigned>(pathStatus);
}

CmpiObjectPath KAV_CBSCSIInitiatorTargetLogicalUnitPath::getPath()
{
    CmpiObjectPath p = classPath(_nameSpace, _name);
    p.addKey("Initiator", _cbISASSCSIProtocolEndpoint->getPath());
    p.addKey("Target", _cbTSASSCSIProtocolEndpoint->getPath());
    p.addKey("LogicalUnit", _cbStorageExtent->getPath());
    return p;
}

CmpiInstance KAV_CBSCSIInitiatorTargetLogicalUnitPath::getInstance()
{
    CmpiInstance inst = makeCmpiInstance(CmpiBroker(KAVUtil::getBroker()), getPath());
    inst.addProperty("Initiator", _cbISASSCSIProtocolEndpoint->getPath());
    inst.addProperty("Target", _cbTSASSCSIProtocolEndpoint->getPath());
    inst.addProperty("LogicalUnit", _cbStorageExtent->getPath());
    inst.addProperty("State", static_cast<CMPIUint32>(stateOf(_cbTSASSCSIProtocolEndpoint->getPathStatus())));
    return inst;
}

// Compares the given path with each end in turn and returns the other two. For the extent's path
// the result is initiator, then target; a path that matches no end gives an empty vector.
std::vector<CmpiObjectPath> KAV_CBSCSIInitiatorTargetLogicalUnitPath::getAssociatedPaths(const CmpiObjectPath& path)
{
    CmpiObjectPath target = _cbTSASSCSIProtocolEndpoint->getPath();
    CmpiObjectPath initiator = _cbISASSCSIProtocolEndpoint->getPath();
    CmpiObjectPath extent = _cbStorageExtent->getPath();
    if (path == target)
        return {initiator, extent};
    if (path == initiator)
        return {target, extent};
    if (path == extent)
        return {initiator, target};
    return {};
}

CmpiObjectPath KAV_CBSCSIInitiatorTargetLogicalUnitPath::getAssociatedPath(const CmpiObjectPath&)
{
    // The argument is ignored and a path without class or keys is returned; use getAssociatedPaths
    // to find the ends.
    return makeCmpiObjectPath(CmpiBroker(KAVUtil::getBroker()));
}

} // namespace KAV

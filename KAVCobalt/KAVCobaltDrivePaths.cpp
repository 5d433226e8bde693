// One path of a drive: its target port and endpoint with their
// associations and the initiator-target-LU paths.
#include "KAVCobaltProvider.h"

#include "KAV_CBArraySystem.h"
#include "KAV_CBEnclosureAssociations.h"
#include "KAV_CBISASSCSIProtocolEndpoint.h"
#include "KAV_CBSCSIInitiatorTargetLogicalUnitPath.h"
#include "KAV_CBStorageExtent.h"
#include "KAV_CBTSASPort.h"
#include "KAV_CBTSASSCSIProtocolEndpoint.h"
#include "KAV_CBUtil.h"

namespace KAV {

// Called once for each path of a drive, with the disk and extent the caller has just made. Port
// and endpoint receive the same path index, which keeps the two in step when a drive has several
// paths.
void KAVCobaltProvider::_createDrivePathInstances(int id, CobaltController* cb, CobaltPhysicalDisk& drive,
                                                  CobaltPhysicalPath& path, int pathIndex,
                                                  KAV_CBArraySystem* arraySystem, CmpiManagedInstance* disk,
                                                  CmpiManagedInstance* extent,
                                                  const std::vector<KAV_CBISASSCSIProtocolEndpoint*>& initiators,
                                                  std::vector<CmpiManagedInstance*>& managedInstances)
{
    const std::string& ns = providerNameSpace;
    auto* port = new KAV_CBTSASPort(_log, ns, id, drive, path, pathIndex, cb);
    // Pushed before the next object is made, so a throwing constructor further down does not leak
    // the port.
    managedInstances.push_back(port);
    managedInstances.push_back(new KAV_CBArraySystemTSASPort(_log, ns, arraySystem, port));
    auto* endpoint = new KAV_CBTSASSCSIProtocolEndpoint(_log, ns, id, drive, path, pathIndex, cb);
    managedInstances.push_back(endpoint);
    managedInstances.push_back(new KAV_CBArraySystemTSASSCSIProtocolEndpoint(_log, ns, arraySystem, endpoint));
    managedInstances.push_back(new KAV_CBTSASPortTSASSCSIProtocolEndpoint(_log, ns, port, endpoint));
    managedInstances.push_back(new KAV_CBDiskDriveTSASSCSIProtocolEndpoint(_log, ns, disk, endpoint));
    // One logical unit path is made per attached initiator: with two initiators of which one is
    // attached, one is added, and with an empty list none. The cast of extent is unchecked, so
    // callers must pass a KAV_CBStorageExtent.
    for (KAV_CBISASSCSIProtocolEndpoint* initiator : initiators)
        if (KAVCBUtil::isTargetAttachedToInitiator(endpoint, initiator))
            managedInstances.push_back(new KAV_CBSCSIInitiatorTargetLogicalUnitPath(
                _log, ns, initiator, endpoint, static_cast<KAV_CBStorageExtent*>(extent), cb));
}

} // namespace KAV

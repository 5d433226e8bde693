// What a run changes for the drives that gained or lost paths, and for the
// drives that joined or left a logical drive, changed their role in it, or
// whose spare became active or went back to standby. Nothing here touches
// the collection: new instances go to the run, deletions are marked for
// its final phase.
#include "KAVCobaltProvider.h"

#include "CBEngineRun.h"
#include <set>

#include "KAV_CBArrayController.h"
#include "KAV_CBDiskDrive.h"
#include "KAV_CBStorageExtent.h"
#include "KAV_CBTSASPort.h"
#include "KAV_CBUtil.h"

using namespace CmpiCpp;

namespace KAV {

namespace {

// The extent of a drive: by serial number, or by enclosure box and bay on
// the controller for a drive without one.
bool isExtentOf(const CobaltPhysicalDisk& d, const KAV_CBStorageExtent* e, int id)
{
    return KAVCBUtil::isPhysicalDiskInstance(d, e) && (cbHasSerial(e->getSerialNumber()) || e->getControllerID() == id);
}

bool inList(const CobaltPhysicalDisk& d, const std::vector<CobaltPhysicalDisk>& list, long& at)
{
    at = findPhysicalDiskInVector(d.getSerialNumber(), d.getEnclosureBoxNumber(), d.getBay(), list);
    return at >= 0;
}

} // namespace

void KAVCobaltProvider::_drivePathChanges(CBControllerBuild& build, const CBChangeLists& lists, CBEngineRun& run)
{
    for (size_t k = 0; k < lists.pathChangePhysicalDisks.size(); ++k) {
        CobaltPhysicalDisk drive = lists.pathChangePhysicalDisks[k];
        const int i = static_cast<int>(k);
        // The detection has already taken the current paths over as the
        // last-seen ones; those of the last run are in its previous list.
        std::vector<CobaltPhysicalPath> previous, current = drive.getLastAllPhysicalPaths(), gained;
        long at = 0;
        if (inList(drive, lists.previousPhysicalDisks, at))
            previous = lists.previousPhysicalDisks[at].getLastAllPhysicalPaths();
        findNewCBPhysicalPaths(previous, current, gained);
        _log.info("previous paths for physical %d: %d", i, static_cast<int>(previous.size()));
        _log.info("current paths for physical %d: %d", i, static_cast<int>(current.size()));
        _log.info("new paths for physical %d: %d", i, static_cast<int>(gained.size()));

        // The drive's extent and disk drive, and the target ports and
        // endpoints it has now, one pair per path it had.
        KAV_CBStorageExtent* extent = nullptr;
        KAV_CBDiskDrive* disk = nullptr;
        std::vector<CBTargetPathInstance*> targets;
        for (unsigned z = 0; z < _managedCollection.size(); ++z) {
            CmpiManagedInstance* mi = _managedCollection.getManagedInstance(z);
            if (auto* e = dynamic_cast<KAV_CBStorageExtent*>(mi)) {
                if (extent == nullptr && isExtentOf(drive, e, build.id))
                    extent = e;
            } else if (auto* d = dynamic_cast<KAV_CBDiskDrive*>(mi)) {
                if (disk == nullptr && KAVCBUtil::isPhysicalDiskInstance(drive, d) &&
                    (cbHasSerial(d->getSerialNumber()) || d->getControllerID() == build.id))
                    disk = d;
            } else if (auto* t = dynamic_cast<CBTargetPathInstance*>(mi)) {
                if (t->getControllerID() == build.id &&
                    KAVCBUtil::matchPhysicalDisk(drive, t->getSerialNumber(), t->getEnclosureBoxNumber(), t->getBay()))
                    targets.push_back(t);
            }
        }
        // A lost path takes its port and endpoint, and with them their
        // associations and initiator-target-LU paths.
        std::set<int> usedIndexes;
        std::set<std::string> keptPorts;
        for (CBTargetPathInstance* t : targets) {
            if (isPortInPaths(t->getPort(), current)) {
                usedIndexes.insert(t->getPathIndex());
                keptPorts.insert(t->getPort());
                continue;
            }
            _log.info("lost path %s of physical %d", t->getPort().c_str(), i);
            run.remove(t);
        }
        if (extent == nullptr || build.arraySystem == nullptr) {
            _log.info("no extent or array system for physical %d: no path added", i);
            continue;
        }
        // A gained path gets a port and endpoint as the drive family makes
        // them, numbered with the lowest index the drive's others leave.
        for (CobaltPhysicalPath& path : current) {
            if (keptPorts.count(path.getPort()) != 0)
                continue;
            int index = 0;
            while (usedIndexes.count(index) != 0)
                ++index;
            usedIndexes.insert(index);
            keptPorts.insert(path.getPort());
            _log.info("gained path %s of physical %d: index %d", path.getPort().c_str(), i, index);
            collectInto(run.instancesToAdd, [&](std::vector<CmpiManagedInstance*>& made) {
                _createDrivePathInstances(build.id, build.controller, drive, path, index, build.arraySystem, disk,
                                          extent, build.initiatorEndpoints, made);
            });
        }
    }
}

void KAVCobaltProvider::_logicalDiskMembershipChanges(CBControllerBuild&, const CBChangeLists&, CBEngineRun&) {}

} // namespace KAV

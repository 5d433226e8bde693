// The instance factory: at load, every controller's whole tree, built
// from the picture the change engine will later compare against.
#include "KAVCobaltProvider.h"

#include "KAVUtil.h"
#include "KAV_CBArraySystem.h"

using namespace CmpiCpp;

namespace KAV {

// Works on copies: the drives, volumes and enclosures are fetched into local lists, each entry is
// given its own last-seen paths or members, and only then is the list stored on the controller.
// These stored lists are what _cmpiManagedInstanceFactory builds its instances from.
void KAVCobaltProvider::_recordLastSeen(CobaltController* cb)
{
    // The counts are read before the data, so that a refresh completing
    // meanwhile is compared on the first run instead of being lost.
    uint32_t diskVectorCount = cb->getDiskVectorCount();
    uint32_t controllerDataCount = cb->getControllerDataCount();
    std::vector<CobaltPhysicalDisk> drives = cb->getAllPhysicalDisks();
    std::vector<CobaltLogicalDisk> volumes = cb->getAllLogicalDisks();
    _log.info("all logicals right after getFirst: %d", static_cast<int>(volumes.size()));
    _log.info("all physicals right after getFirst: %d", static_cast<int>(drives.size()));
    for (size_t i = 0; i < drives.size(); ++i) {
        std::vector<CobaltPhysicalPath> paths = drives[i].getPaths();
        _log.info("previous paths for physical right after getFirst %d: %d", static_cast<int>(i),
                  static_cast<int>(paths.size()));
        // The paths are kept on the drive entry itself, because _drivePathChanges later takes the
        // previous paths from the drive's entry in the earlier list and compares them with the
        // current ones.
        drives[i].setLastAllPhysicalPaths(paths);
    }
    // Must follow the loop: drives is a local copy, so a list stored earlier would lack the paths
    // set above.
    cb->setLastAllPhysicalDisks(drives);
    for (size_t i = 0; i < volumes.size(); ++i) {
        // Logged before the members are set below, so this is the size the entry came with, not
        // the number of members found here.
        _log.info("previous physicals for logical right after getFirst %d: %d", static_cast<int>(i),
                  static_cast<int>(volumes[i].getLastAllPhysicalDisks().size()));
        // Members are looked up in the same drives list that was just stored, so they come from
        // one reading of the controller. _logicalDiskMembershipChanges uses them as the earlier
        // side of its comparison.
        std::vector<CobaltPhysicalDisk> members = volumes[i].logicalToAllPhysicals(drives);
        volumes[i].setLastAllPhysicalDisks(members);
    }
    cb->setLastLogicalDisks(volumes);
    std::vector<CobaltEnclosure> boxes = cb->getAllEnclosures();
    for (size_t i = 0; i < boxes.size(); ++i) {
        std::vector<CobaltPhysicalPath> paths = boxes[i].getPaths();
        _log.info("previous paths for enclosure right after getFirst %d: %d", static_cast<int>(i),
                  static_cast<int>(paths.size()));
        boxes[i].setLastAllPhysicalPaths(paths);
    }
    cb->setLastAllEnclosures(boxes);
    // Stores the count read on entry, not a fresh one. If it was 7 then and a refresh makes it 8
    // while the lists are copied, 7 is recorded and the 8 still shows as a difference.
    cb->setConsumedDiskVectorCount(diskVectorCount);
    cb->setLastCBData(cb->getCBData());
    cb->setConsumedControllerDataCount(controllerDataCount);
}

void KAVCobaltProvider::_cmpiManagedInstanceFactory()
{
    _log.info("_cmpiManagedInstanceFactory");
    // Rises in step with getNextData, so the first controller is 1 and the second 2. The change
    // code matches target ports, and drives without a serial number, by this id, so it has to
    // differ between controllers.
    int internalCBControllerNumber = 1;
    CmpiObjectPath computerSystem = KAVUtil::getComputerSystemPath();
    std::vector<KAV_CBArraySystem*> arraySystems;
    // With no access object or no first controller cb is null, the loop body is skipped and
    // getNextData is not reached. No status collection is made then, but the status roll-up still
    // runs.
    CobaltController* cb = _internalCBControllerMRA ? _internalCBControllerMRA->getFirstData() : nullptr;
    if (cb == nullptr)
        _log.error("failed to _internalCBControllerMRA::getFirstData()");
    for (; cb != nullptr; cb = _internalCBControllerMRA->getNextData(cb), ++internalCBControllerNumber) {
        // A new build for each controller, so that pools, endpoints and disk paths gathered for
        // one are not linked to the next.
        CBControllerBuild build;
        build.id = internalCBControllerNumber;
        build.controller = cb;
        // Has to come first: the lists read below, and the drives and port names used by the pool
        // and port steps, are the last-seen ones stored here.
        _recordLastSeen(cb);
        std::vector<CobaltPhysicalDisk> drives = cb->getLastAllPhysicalDisks();
        std::vector<CobaltLogicalDisk> volumes;
        cb->getLastLogicalDisks(volumes);
        std::vector<CobaltEnclosure> boxes = cb->getLastAllEnclosures();
        for (const CobaltLogicalDisk& v : volumes) {
            // A volume of another type goes into neither list but stays in volumes, which is
            // passed whole to the logical disk step.
            if (v.getLogicalVolumeType() == 2)
                build.dataVolumes.push_back(v);
            else if (v.getLogicalVolumeType() == 3)
                build.cacheVolumes.push_back(v);
        }
        _createControllerInstances(build, computerSystem);
        arraySystems.push_back(build.arraySystem);
        // Pools and initiator ports come before the drives, because the drive step is passed the
        // arrays, pool paths and initiator endpoints gathered here.
        _createPoolInstances(build);
        _createInitiatorPortInstances(build);

        std::vector<CmpiManagedInstance*> managedInstances;
        auto addAll = [&]() {
            _log.info("managedInstances size %d:", static_cast<int>(managedInstances.size()));
            for (CmpiManagedInstance* mi : managedInstances)
                _managedCollection.createInstance(mi);
            // Without this the next family's addAll would hand the same instances to the
            // collection a second time.
            managedInstances.clear();
            _log.info("managedInstances size %d:", static_cast<int>(managedInstances.size()));
        };
        auto logPathSizes = [&]() {
            _log.info("spare disk path size: %d", static_cast<int>(build.spareDiskPaths.size()));
            _log.info("non spare disk path size: %d", static_cast<int>(build.nonSpareDiskPaths.size()));
        };
        _log.info("managedInstances size %d:", static_cast<int>(managedInstances.size()));
        _log.info("before _createAllEnclosureInstances");
        _createAllEnclosureInstances(build.id, cb, build.arraySystem, build.physicalPackage, boxes,
                                     build.driveCagePaths, managedInstances);
        addAll();
        _log.info("before _createAllPhysicalDiskInstances");
        logPathSizes();
        _createAllPhysicalDiskInstances(build.id, cb, drives, build.arraySystem, build.storagePoolPaths, build.arrays,
                                        build.driveCagePaths, build.initiatorEndpoints, build.spareDiskPaths,
                                        build.nonSpareDiskPaths, managedInstances);
        _log.info("after _createAllPhysicalDiskInstances");
        logPathSizes();
        addAll();
        _log.info("before _createAllLogicalDiskInstances");
        logPathSizes();
        _createAllLogicalDiskInstances(build.id, cb, volumes, build.arraySystem, build.scsiProtocolController,
                                       build.storagePoolPaths, build.spareDiskPaths, build.nonSpareDiskPaths,
                                       managedInstances);
        _log.info("after _createAllLogicalDiskInstances");
        _log.info("managedInstances size %d:", static_cast<int>(managedInstances.size()));
        for (CmpiManagedInstance* mi : managedInstances)
            _managedCollection.createInstance(mi);
        managedInstances.clear();
        logPathSizes();
        _createCacheVolumeAssociations(build);
        _createViewClassInstances(build.id, cb);
    }
    if (!arraySystems.empty())
        _createStatusCollection(arraySystems, computerSystem);
    // What the module found at load, rolled up without indications.
    _rollUpStatus(false, CmpiContext(nullptr));
}

} // namespace KAV

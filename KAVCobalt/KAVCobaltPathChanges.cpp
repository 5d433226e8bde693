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
#include "KAV_CBDriveAssociations.h"
#include "KAV_CBStorageExtent.h"
#include "KAV_CBStorageRedundancySet.h"
#include "KAV_CBStorageVolume.h"
#include "KAV_CBTSASPort.h"
#include "KAV_CBUtil.h"
#include "KAV_CBVolumeAssociations.h"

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

// What one logical drive's membership change works with.
struct Membership {
    std::vector<RedundancySetPath> redundancySetPaths;
    std::vector<StoragePath> logicalDiskPaths;
    std::vector<StoragePath> allPhysicalDiskPaths;
    std::vector<StoragePath> newNonSparePhysicalDiskPaths;
    std::vector<StoragePath> newSparePhysicalDiskPaths;
    // Extents of the data drives made in this run: the drive family has
    // already linked them to the pool.
    std::vector<bool> newNonSpareMadeNow;
};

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

void KAVCobaltProvider::_logicalDiskMembershipChanges(CBControllerBuild& build, const CBChangeLists& lists,
                                                      CBEngineRun& run)
{
    const std::string& ns = providerNameSpace;
    std::vector<CobaltPhysicalDisk> currentDrives = lists.currentPhysicalDisks;
    // The redundancy sets of the collection, gathered once, when a logical
    // drive without spares and without a membership change needs them.
    std::vector<KAV_CBStorageRedundancySet*> sets;
    bool setsGathered = false;
    for (size_t li = 0; li < lists.currentLogicalDisks.size(); ++li) {
        CobaltLogicalDisk ld = lists.currentLogicalDisks[li];
        const int i = static_cast<int>(li);
        const std::string serial = ld.getSerialNumber();
        // The members the logical drive had at the last run: those of its
        // entry in the last-seen list before this run replaced it. A
        // logical drive new in this run was built with its members.
        long was = findLogicalDiskInVector(serial, lists.previousLogicalDisks);
        std::vector<CobaltPhysicalDisk> previous =
            was >= 0 ? lists.previousLogicalDisks[was].getLastAllPhysicalDisks() : ld.getLastAllPhysicalDisks();
        std::vector<CobaltPhysicalDisk> current = ld.logicalToAllPhysicals(currentDrives);
        _log.info("previous physicals for logical %d: %d", i, static_cast<int>(previous.size()));
        _log.info("current physicals for logical %d: %d", i, static_cast<int>(current.size()));
        std::vector<CobaltPhysicalDisk> joined, left;
        findNewCBPhysicalDisks(previous, current, joined);
        findRemovedCBPhysicalDisks(previous, current, left);
        _log.info("new physicals for logical %d: %d", i, static_cast<int>(joined.size()));
        _log.info("removed physicals for logical %d: %d", i, static_cast<int>(left.size()));

        long c = 0, p = 0;
        for (const CobaltPhysicalDisk& d : lists.configChangePhysicalDisks) {
            if (inList(d, current, c) && inList(d, previous, p)) {
                _log.info("config change physical for logical %d: %s", i, d.getSerialNumber().c_str());
                joined.push_back(current[c]);
                left.push_back(previous[p]);
            }
        }
        std::vector<CobaltPhysicalDisk> activeSpares, passiveSpares;
        for (const CobaltPhysicalDisk& d : lists.spareChangePhysicalDisks) {
            if (inList(d, current, c) && inList(d, previous, p)) {
                _log.info("spare state change physical for logical %d: %s", i, d.getSerialNumber().c_str());
                (ld.getReplacedDiskID(d.getId()) == CobaltLogicalDisk::NoDisk ? passiveSpares : activeSpares)
                    .push_back(d);
            }
        }
        if (joined.empty() && left.empty() && activeSpares.empty() && passiveSpares.empty()) {
            // Nor does a logical drive whose members stayed keep a
            // redundancy set once it lists no spare: its spare may have
            // become a data drive over two refreshes, the drive's new role
            // seen in the first and the logical drive's lists in the next.
            if (ld.spareDiskIDs.empty()) {
                if (!setsGathered) {
                    for (unsigned z = 0; z < _managedCollection.size(); ++z) {
                        CmpiManagedInstance* mi = _managedCollection.getManagedInstance(z);
                        if (auto* rs = dynamic_cast<KAV_CBStorageRedundancySet*>(mi))
                            sets.push_back(rs);
                    }
                    setsGathered = true;
                }
                for (KAV_CBStorageRedundancySet* rs : sets)
                    if (rs->getSerialNumber() == serial && run.removedInstances.count(rs) == 0)
                        run.remove(rs);
            }
            continue;
        }

        Membership m;
        auto findSetAndVolume = [&](CmpiManagedInstance* mi) {
            if (auto* rs = dynamic_cast<KAV_CBStorageRedundancySet*>(mi)) {
                if (rs->getSerialNumber() == serial) {
                    _log.info("found redundancy set to modify ");
                    m.redundancySetPaths.push_back({serial, rs});
                }
            } else if (auto* v = dynamic_cast<KAV_CBStorageVolume*>(mi)) {
                if (v->getSerialNumber() == serial) {
                    _log.info("found logical disk to modify ");
                    StoragePath sp;
                    sp.serialNum = serial;
                    sp.cbStorage = v;
                    m.logicalDiskPaths.push_back(sp);
                }
            }
        };
        auto extentRoles = [&](KAV_CBStorageExtent* e, bool madeNow) {
            for (const CobaltPhysicalDisk& d : current) {
                if (!isExtentOf(d, e, build.id))
                    continue;
                StoragePath sp;
                sp.serialNum = e->getSerialNumber();
                sp.diskID = d.getId();
                sp.cbStorage = e;
                m.allPhysicalDiskPaths.push_back(sp);
            }
            for (const CobaltPhysicalDisk& d : joined) {
                if (!isExtentOf(d, e, build.id))
                    continue;
                StoragePath sp;
                sp.serialNum = e->getSerialNumber();
                sp.cbStorage = e;
                if (d.getConfiguration() == 2) {
                    m.newNonSparePhysicalDiskPaths.push_back(sp);
                    m.newNonSpareMadeNow.push_back(madeNow);
                } else if (d.getConfiguration() == 3) {
                    sp.diskID = d.getId();
                    m.newSparePhysicalDiskPaths.push_back(sp);
                }
            }
            long gone = 0;
            for (const CobaltPhysicalDisk& d : left) {
                // A drive that left the controller goes with all its
                // associations in the removal.
                if (!isExtentOf(d, e, build.id) || inList(d, lists.removedPhysicalDisks, gone))
                    continue;
                if (d.getConfiguration() == 2)
                    run.removedNonSparePaths.push_back(e->getPath());
                else if (d.getConfiguration() == 3)
                    run.removedSparePaths.push_back(e->getPath());
            }
        };
        for (unsigned z = 0; z < _managedCollection.size(); ++z) {
            CmpiManagedInstance* mi = _managedCollection.getManagedInstance(z);
            findSetAndVolume(mi);
            if (auto* e = dynamic_cast<KAV_CBStorageExtent*>(mi))
                extentRoles(e, false);
        }
        // A drive new to the controller that joined an existing logical
        // drive (a replacement) has its extent among this run's additions.
        for (size_t k = 0, n = run.instancesToAdd.size(); k < n; ++k) {
            if (auto* e = dynamic_cast<KAV_CBStorageExtent*>(run.instancesToAdd[k]))
                extentRoles(e, true);
        }
        if (m.redundancySetPaths.empty() || m.logicalDiskPaths.empty())
            for (size_t k = 0, n = run.instancesToAdd.size(); k < n; ++k)
                findSetAndVolume(run.instancesToAdd[k]);

        for (const CobaltPhysicalDisk& s : passiveSpares) {
            for (const StoragePath& a : m.allPhysicalDiskPaths) {
                if (a.diskID == s.getId()) {
                    _log.info("found passive spare path");
                    run.passiveSpareDiskPaths.push_back(a);
                }
            }
        }
        for (size_t k = 0; k < m.newNonSparePhysicalDiskPaths.size(); ++k) {
            const StoragePath& x = m.newNonSparePhysicalDiskPaths[k];
            if (!m.logicalDiskPaths.empty())
                run.instancesToAdd.push_back(
                    new KAV_CBStorageExtentStorageVolume(_log, ns, x.cbStorage, m.logicalDiskPaths[0].cbStorage));
            if (m.newNonSpareMadeNow[k])
                continue;
            for (size_t l = 0; l < build.arrays.size() && l < build.storagePoolPaths.size(); ++l)
                if (build.storagePoolPaths[l].arrayID == "1")
                    run.instancesToAdd.push_back(
                        new KAV_CBStoragePoolStorageExtent(_log, ns, build.storagePoolPaths[l].cbStoragePool, x.cbStorage));
        }
        if (!m.newSparePhysicalDiskPaths.empty() && m.redundancySetPaths.empty()) {
            auto* rs = new KAV_CBStorageRedundancySet(_log, ns, build.id, ld, build.controller);
            run.instancesToAdd.push_back(rs);
            _log.info("create new redundancy set ");
            m.redundancySetPaths.push_back({rs->getSerialNumber(), rs});
        }
        if (!m.redundancySetPaths.empty()) {
            CmpiManagedInstance* rs = m.redundancySetPaths[0].cbRedundancySet;
            for (const StoragePath& x : m.newNonSparePhysicalDiskPaths) {
                _log.info("create new redundancy set data storage extent");
                run.instancesToAdd.push_back(new KAV_CBStorageRedundancySetStorageExtent(_log, ns, rs, x.cbStorage));
            }
            for (const StoragePath& y : m.newSparePhysicalDiskPaths) {
                run.instancesToAdd.push_back(new KAV_CBSpareExtentStorageRedundancySet(_log, ns, y.cbStorage, rs));
                DiskIDType replaced = ld.getReplacedDiskID(y.diskID);
                if (replaced == CobaltLogicalDisk::NoDisk)
                    continue;
                for (const StoragePath& a : m.allPhysicalDiskPaths)
                    if (a.diskID == replaced)
                        run.instancesToAdd.push_back(
                            new KAV_CBSpareExtentStorageExtent(_log, ns, y.cbStorage, a.cbStorage));
            }
        }
        for (const CobaltPhysicalDisk& s : activeSpares) {
            for (const StoragePath& a : m.allPhysicalDiskPaths) {
                if (a.diskID != s.getId())
                    continue;
                _log.info("found active path");
                DiskIDType replaced = ld.getReplacedDiskID(s.getId());
                if (replaced == CobaltLogicalDisk::NoDisk)
                    continue;
                _log.info("got spared disk id");
                for (const StoragePath& b : m.allPhysicalDiskPaths) {
                    if (b.diskID == replaced) {
                        _log.info("found spared disk path, create instance");
                        run.instancesToAdd.push_back(
                            new KAV_CBSpareExtentStorageExtent(_log, ns, a.cbStorage, b.cbStorage));
                    }
                }
            }
        }
        // A logical drive left without spares loses its redundancy set.
        if (!m.redundancySetPaths.empty() && ld.spareDiskIDs.empty())
            run.remove(m.redundancySetPaths[0].cbRedundancySet);
    }
}

} // namespace KAV

// The change engine: what "PerformWork" does on every run. Each
// controller's change detection compares the adapter's new picture with
// the last-seen one and raises the alerts; the engine then marks the
// instances of what went, builds those of what came, and, after the last
// controller, deletes (associations first, so that none is left reaching
// a deleted end), adds, and rolls the status up.
#include "KAVCobaltProvider.h"

#include <chrono>
#include <unordered_map>
#include <unordered_set>

#include "CBEngineRun.h"
#include "KAV_CBArrayController.h"
#include "KAV_CBArraySystem.h"
#include "KAVExport.h"
#include "KAV_CobaltIndication.h"
#include "PathAssociation.h"

using namespace CmpiCpp;

// Unset but in tests, which reach it through the loaded module: called
// between the controllers' handling and the final phase with the number of
// instances the run has made, it may throw to make the run fail there.
extern "C" KAV_EXPORT void (*kavCobaltEngineFaultHook)(size_t made);
// Null by default, and _backgroundWorker tests for that before calling it.
void (*kavCobaltEngineFaultHook)(size_t made) = nullptr;

namespace KAV {

namespace {

// The scan's rows by class name, built once.
const std::unordered_map<std::string, std::vector<const CBScanRow*>>& scanRowsByClass()
{
    // Built on the first call and kept for the life of the module; the language makes the
    // initialisation of a local static run once even with several threads. The map stores
    // addresses of the rows, so the table behind cbScanRows() must stay in place as long as the
    // map is used.
    static const std::unordered_map<std::string, std::vector<const CBScanRow*>> byClass = [] {
        std::unordered_map<std::string, std::vector<const CBScanRow*>> m;
        // A class may have several rows. They keep the table's order, and the scans apply them in
        // that order.
        for (const CBScanRow& r : cbScanRows())
            m[r.className].push_back(&r);
        return m;
    }();
    return byClass;
}

// The paths' instances deleted in one pass over the collection (one
// deletion per path: a pass each is what makes a large tree's removal
// slow).
// The indexes of the paths (by text form) that an association's path
// names as its ends: its reference keys.
std::vector<size_t> referencedAmong(const CmpiObjectPath& association,
                                    const std::unordered_map<std::string, size_t>& paths)
{
    // With paths A at index 0 and B at index 1, an association whose reference keys name B and C
    // gives the single index 1. If two keys name the same path, its index is returned twice.
    std::vector<size_t> out;
    for (unsigned k = 0; k < association.getKeyCount(); ++k) {
        CmpiData key = association.getKeyAt(k).second;
        // Only a reference key can be converted to an object path, so this test must come before
        // the cast below.
        if (key.getType() != CMPI_ref)
            continue;
        auto hit = paths.find(static_cast<CmpiObjectPath>(key).str());
        if (hit != paths.end())
            out.push_back(hit->second);
    }
    return out;
}

// The heading is used as a format string and must take exactly one int. The paths go to the
// collection in a single call, and the list may name the same association more than once, for
// instance when both of its ends are being removed.
void logRemovals(Logger& log, CmpiManagedInstanceCollection& collection, const char* heading,
                 const std::vector<CmpiObjectPath>& paths)
{
    log.info(heading, static_cast<int>(paths.size()));
    for (size_t i = 0; i < paths.size(); ++i)
        log.info("removing instance %d:", static_cast<int>(i));
    unsigned int removed = collection.deleteInstances(paths);
    log.info("removed %d instances", static_cast<int>(removed));
}

} // namespace

// Walks the collection once and runs the scan rows registered for each instance's class. The
// results go into build and run through the row actions; _handleController relies on this pass to
// find the array system before it builds anything new.
void KAVCobaltProvider::_scanController(CBControllerBuild& build, const CBChangeLists& lists, CBEngineRun& run)
{
    const auto& byClass = scanRowsByClass();
    CBScanOut out{build, run};
    for (unsigned z = 0; z < _managedCollection.size(); ++z) {
        CmpiManagedInstance* mi = _managedCollection.getManagedInstance(z);
        // Looking rows up by class name means an instance whose class has no row costs one hash
        // lookup, however long the device lists are.
        auto found = byClass.find(mi->getClassName().str());
        if (found == byClass.end())
            continue;
        for (const CBScanRow* row : found->second) {
            auto apply = [&](const CBScanSubject& subject) {
                if (!row->test(mi, subject))
                    return;
                _log.info("%s", row->logText);
                row->act(mi, subject, out);
            };
            auto each = [&](const auto& list, auto field) {
                for (const auto& record : list) {
                    // One subject is made per record, with only the field for that kind of device
                    // set. Two removed drives give two tests, each with drive pointing at one
                    // record and enclosure and volume null. A row's test may therefore rely only
                    // on the field that matches its own kind.
                    CBScanSubject subject = {build.id, nullptr, nullptr, nullptr};
                    subject.*field = &record;
                    apply(subject);
                }
            };
            // The kind of row decides which list it is tried against. An empty list means the row
            // is never tested for this instance.
            switch (row->against) {
            case CBScanRow::TheController:
                // Tested once per instance, with nothing but the controller ID to go by.
                apply({build.id, nullptr, nullptr, nullptr});
                break;
            case CBScanRow::EachCurrentEnclosure:
                each(lists.currentEnclosures, &CBScanSubject::enclosure);
                break;
            case CBScanRow::EachRemovedEnclosure:
                each(lists.removedEnclosures, &CBScanSubject::enclosure);
                break;
            case CBScanRow::EachRemovedDrive:
                each(lists.removedPhysicalDisks, &CBScanSubject::drive);
                break;
            case CBScanRow::EachCurrentDrive:
                each(lists.currentPhysicalDisks, &CBScanSubject::drive);
                break;
            case CBScanRow::EachRemovedVolume:
                each(lists.removedLogicalDisks, &CBScanSubject::volume);
                break;
            }
        }
    }
}

// A narrower form of _scanController for runs in which drive paths changed but no device came or
// went. It applies only the rows that look for the controller's own objects, so no device list is
// needed.
void KAVCobaltProvider::_findControllerObjects(CBControllerBuild& build)
{
    const auto& byClass = scanRowsByClass();
    // The row actions need a run to write to. This one is local, so whatever they record in it is
    // dropped on return and never reaches the real run.
    CBEngineRun none;
    CBScanOut out{build, none};
    for (unsigned z = 0; z < _managedCollection.size(); ++z) {
        CmpiManagedInstance* mi = _managedCollection.getManagedInstance(z);
        auto found = byClass.find(mi->getClassName().str());
        if (found == byClass.end())
            continue;
        for (const CBScanRow* row : found->second) {
            CBScanSubject subject = {build.id, nullptr, nullptr, nullptr};
            // The kind is checked first, so a row that expects a device is never tested with null
            // device pointers.
            if (row->against == CBScanRow::TheController && row->test(mi, subject))
                row->act(mi, subject, out);
        }
    }
}

// Handles one controller in a fixed order: detect the changes, find the existing objects, build
// new devices, then treat path and membership changes. Additions and removals are gathered in run,
// which is shared by the controllers and carried out later by _finalPhase.
void KAVCobaltProvider::_handleController(KAV_CBArrayController* controller, const CmpiContext& context,
                                          CBEngineRun& run)
{
    _log.info("handling controller");
    CBControllerBuild build;
    build.id = controller->getControllerID();
    build.controller = controller->getController();
    cbFindStoragePools(_log, _managedCollection, build.id, build.storagePoolPaths);

    CBChangeLists lists;
    // Fills the change lists, so the code that reads them must come after it. The detection also
    // receives the flag that says whether indications may be sent.
    controller->manageDynamic(_readyToSendIndications, context, lists);
    _log.info("returned from manage dynamic");
    // Each text is a format that takes one int, which is why the sizes are cast in the loop below.
    const std::pair<const char*, size_t> counts[] = {
        {"number of current enclosures %d:", lists.currentEnclosures.size()},
        {"number of new enclosures %d:", lists.newEnclosures.size()},
        {"number of removed enclosures %d:", lists.removedEnclosures.size()},
        {"number of path change enclosures %d:", lists.pathChangeEnclosures.size()},
        {"number of current logical disks %d:", lists.currentLogicalDisks.size()},
        {"number of new logical disks %d:", lists.newLogicalDisks.size()},
        {"number of removed logical disks %d:", lists.removedLogicalDisks.size()},
        {"number of current physical disks %d:", lists.currentPhysicalDisks.size()},
        {"number of new physical disks %d:", lists.newPhysicalDisks.size()},
        {"number of removed physical disks %d:", lists.removedPhysicalDisks.size()},
        {"number of config changed physical disks %d:", lists.configChangePhysicalDisks.size()},
        {"number of spare state change physical disks %d:", lists.spareChangePhysicalDisks.size()},
        {"number of path change physical disks %d:", lists.pathChangePhysicalDisks.size()},
    };
    for (const auto& c : counts)
        _log.info(c.first, static_cast<int>(c.second));

    // The controller is shown as one array: its data drives and its spares.
    std::vector<CobaltPhysicalDisk> dataDisks, spareDisks;
    // Drives with configuration 2 go to the data list and those with 3 to the spare list. A drive
    // with another value joins neither, so it is not part of the array.
    for (const CobaltPhysicalDisk& d : lists.currentPhysicalDisks) {
        if (d.getConfiguration() == 2)
            dataDisks.push_back(d);
        else if (d.getConfiguration() == 3)
            spareDisks.push_back(d);
    }
    // Made even when both lists are empty, so build.arrays always holds one entry here. The ID "1"
    // must stay equal to the one the drive step compares pool records with.
    CobaltZCTArray array;
    array.setArrayID("1");
    array.setLastDataDisks(dataDisks);
    array.setLastSpareDisks(spareDisks);
    build.arrays.push_back(array);

    // Changes of path, configuration or spare state do not count here. They are left to the two
    // calls at the end of the method.
    bool devicesCameOrWent = !lists.newEnclosures.empty() || !lists.newLogicalDisks.empty() ||
                             !lists.newPhysicalDisks.empty() || !lists.removedEnclosures.empty() ||
                             !lists.removedLogicalDisks.empty() || !lists.removedPhysicalDisks.empty();
    if (devicesCameOrWent) {
        // Has to come before the builders, since a fresh build has no array system until the scan
        // finds it. It also runs when devices only went, because removals are marked in the same
        // pass.
        _scanController(build, lists, run);
        if (build.arraySystem == nullptr) {
            // The factory makes every controller's array system; without it
            // nothing new can be linked to the controller.
            _log.error("no array system for controller %d: new devices not built", build.id);
        } else {
            _log.info("calling createEnclosure");
            // New cages are collected apart and then appended, so the drive step sees them
            // together with the cage records build already has.
            std::vector<DriveCagePath> newDriveCagePaths;
            // New instances wait in run.instancesToAdd and do not join the collection yet, so the
            // scan for the next controller does not meet them.
            collectInto(run.instancesToAdd, [&](std::vector<CmpiManagedInstance*>& made) {
                _createAllEnclosureInstances(build.id, build.controller, build.arraySystem, build.physicalPackage,
                                             lists.newEnclosures, newDriveCagePaths, made);
            });
            _log.info("return from create enclosures");
            build.driveCagePaths.insert(build.driveCagePaths.end(), newDriveCagePaths.begin(),
                                        newDriveCagePaths.end());

            _log.info("calling createPhysical");
            // Runs after the enclosures, so a drive that arrives together with its enclosure can
            // be matched to the new cage.
            collectInto(run.instancesToAdd, [&](std::vector<CmpiManagedInstance*>& made) {
                _createAllPhysicalDiskInstances(build.id, build.controller, lists.newPhysicalDisks, build.arraySystem,
                                                build.storagePoolPaths, build.arrays, build.driveCagePaths,
                                                build.initiatorEndpoints, build.spareDiskPaths,
                                                build.nonSpareDiskPaths, made);
            });
            _log.info("return from create physical");

            _log.info("calling createLogical");
            // Runs after the drives, because the drive step has just added the new extents to the
            // spare and non-spare lists this call uses.
            collectInto(run.instancesToAdd, [&](std::vector<CmpiManagedInstance*>& made) {
                _createAllLogicalDiskInstances(build.id, build.controller, lists.newLogicalDisks, build.arraySystem,
                                               build.scsiProtocolController, build.storagePoolPaths,
                                               build.spareDiskPaths, build.nonSpareDiskPaths, made);
            });
            _log.info("return from create logical");
        }
    } else if (!lists.pathChangePhysicalDisks.empty()) {
        // Without this search build would lack the controller's objects, as the full scan was
        // skipped.
        _findControllerObjects(build);
    }
    // Both calls are made on every run, whether or not devices came or went, and after the search
    // so that they can use what it left in build.
    _drivePathChanges(build, lists, run);
    _logicalDiskMembershipChanges(build, lists, run);
}

// Only collects paths and deletes nothing. It must run while the instances to be removed still
// exist, because it asks them and their associations for their paths and ends.
void KAVCobaltProvider::_collectAssociationsToRemove(CBEngineRun& run)
{
    std::vector<CmpiObjectPath>& out = run.assocPathsToRemove;
    if (!run.pathsToRemove.empty()) {
        // An association reaches a deleted instance when one of its ends has
        // that instance's path. A two-ended association's managed ends are
        // looked up among the instances to delete, its fixed ends by the
        // text form of their paths (the same for equal paths), instead of
        // being compared with every deleted path.
        std::unordered_map<std::string, size_t> removed;
        // If a path is listed twice, emplace keeps the first index, which serves equally well
        // since both entries name the same path.
        for (size_t i = 0; i < run.pathsToRemove.size(); ++i)
            removed.emplace(run.pathsToRemove[i].str(), i);
        for (unsigned z = 0; z < _managedCollection.size(); ++z) {
            CmpiManagedInstance* mi = _managedCollection.getManagedInstance(z);
            // The loop over the two sides stops at the first one that reaches a removed instance,
            // so this branch adds an association at most once even when both ends go.
            if (auto* end = dynamic_cast<EndAssociation*>(mi)) {
                bool reaches = false;
                for (int side = 0; side < 2 && !reaches; ++side) {
                    CmpiManagedInstance* managed = side == 0 ? end->firstManaged() : end->secondManaged();
                    if (managed != nullptr) {
                        // A managed end is looked up by its address, which avoids building the
                        // text of its path.
                        reaches = run.removedInstances.count(managed) != 0;
                        continue;
                    }
                    // A fixed end has no instance to look up. A text match alone is not enough:
                    // the association must also name a partner for the removed path.
                    auto hit = removed.find((side == 0 ? end->firstEnd() : end->secondEnd()).str());
                    reaches = hit != removed.end() && !end->getAssociatedPath(run.pathsToRemove[hit->second]).empty();
                }
                if (reaches)
                    out.push_back(end->getPath());
            } else if (auto* assoc = dynamic_cast<CmpiManagedInstanceAssociation*>(mi)) {
                // Narrows the work to the removed paths this association's own keys mention. If
                // both ends are removed, the association may be added twice, once for each index.
                for (size_t i : referencedAmong(assoc->getPath(), removed))
                    if (!assoc->getAssociatedPath(run.pathsToRemove[i]).empty())
                        out.push_back(assoc->getPath());
            } else if (auto* multi = dynamic_cast<CmpiManagedInstanceMultiAssociation*>(mi)) {
                for (size_t i : referencedAmong(multi->getPath(), removed)) {
                    // One non-empty partner is enough, so the break limits the result to one entry
                    // for each removed path found.
                    for (const CmpiObjectPath& other : multi->getAssociatedPaths(run.pathsToRemove[i])) {
                        if (!other.empty()) {
                            out.push_back(multi->getPath());
                            break;
                        }
                    }
                }
            }
        }
    }
    // Extents whose spare, data or standby role ended lose the
    // associations of that role.
    auto sweep = [&](std::initializer_list<const char*> classes, const std::vector<CmpiObjectPath>& paths) {
        // Avoids a pass over the whole collection when no extent left the role.
        if (paths.empty())
            return;
        for (unsigned z = 0; z < _managedCollection.size(); ++z) {
            CmpiManagedInstance* mi = _managedCollection.getManagedInstance(z);
            std::string cls = mi->getClassName().str();
            bool wanted = false;
            for (const char* c : classes)
                wanted = wanted || cls == c;
            // The cast is tried only for the listed classes; an instance of another class yields
            // null and is skipped.
            auto* assoc = wanted ? dynamic_cast<CmpiManagedInstanceAssociation*>(mi) : nullptr;
            if (assoc == nullptr)
                continue;
            // Adds the association once for each path it touches, so an association between two
            // listed extents can appear twice.
            for (const CmpiObjectPath& p : paths)
                if (!assoc->getAssociatedPath(p).empty())
                    out.push_back(assoc->getPath());
        }
    };
    std::vector<CmpiObjectPath> passive;
    // Turns the records into paths. Each record needs a live extent, another reason why this
    // happens before the removals.
    for (const StoragePath& sp : run.passiveSpareDiskPaths)
        passive.push_back(sp.cbStorage->getPath());
    sweep({"KAV_CBSpareExtentStorageExtent"}, passive);
    // An extent that stops being a data member loses its links to volumes, pools and redundancy
    // sets in one pass over the collection.
    sweep({"KAV_CBStorageExtentStorageVolume", "KAV_CBStoragePoolStorageExtent",
           "KAV_CBStorageRedundancySetStorageExtent"},
          run.removedNonSparePaths);
    sweep({"KAV_CBSpareExtentStorageRedundancySet"}, run.removedSparePaths);
}

// Filters the instances waiting to be added, so that none enters the collection tied to something
// this run deletes. The collecting step above cannot see them, as it walks only the collection.
void KAVCobaltProvider::_dropAssociationsOfRemoved(CBEngineRun& run)
{
    // With nothing removed no new instance can reach a removed one, so the list is left as it is.
    if (run.removedInstances.empty())
        return;
    std::vector<CmpiManagedInstance*> kept;
    for (CmpiManagedInstance* mi : run.instancesToAdd) {
        // A new instance marked for deletion in the same run goes too.
        bool reaches = run.removedInstances.count(mi) != 0;
        // The ends are compared by address only. A fixed end has no instance and gives a null
        // pointer, which is simply looked up in the set like the others.
        if (auto* end = dynamic_cast<EndAssociation*>(mi)) {
            reaches = reaches || run.removedInstances.count(end->firstManaged()) != 0 ||
                      run.removedInstances.count(end->secondManaged()) != 0;
        } else if (auto* multi = reaches ? nullptr : dynamic_cast<CmpiManagedInstanceMultiAssociation*>(mi)) {
            // A multi-ended association is asked about each removed path in turn, and one
            // non-empty partner marks it. This is skipped when the instance itself is already
            // marked.
            for (const CmpiObjectPath& p : run.pathsToRemove)
                for (const CmpiObjectPath& other : multi->getAssociatedPaths(p))
                    reaches = reaches || !other.empty();
        }
        if (reaches) {
            _log.info("not adding %s: it is or reaches an instance removed in this run", mi->getClassName().c_str());
            // The instance never joined the collection, so it has to be deleted here.
            delete mi;
        } else {
            kept.push_back(mi);
        }
    }
    // From here on the list holds only the survivors, in their original order.
    run.instancesToAdd.swap(kept);
}

// Carries out what the controllers' handling gathered. The searches come first because they need
// the doomed instances alive, then the removals, then the additions, and last the status, which is
// worked out on the finished collection.
void KAVCobaltProvider::_finalPhase(const CmpiContext& context, CBEngineRun& run)
{
    using Clock = std::chrono::steady_clock;
    // Whole microseconds; the cast cuts off the fraction, so 1.9 us is reported as 1.
    auto micros = [](Clock::time_point from, Clock::time_point to) {
        return static_cast<long>(std::chrono::duration_cast<std::chrono::microseconds>(to - from).count());
    };
    Clock::time_point start = Clock::now();
    _collectAssociationsToRemove(run);
    // Must run before the removals below, while the addresses in run.removedInstances still belong
    // to live objects.
    _dropAssociationsOfRemoved(run);
    Clock::time_point found = Clock::now();
    logRemovals(_log, _managedCollection, "removing association instances %d:", run.assocPathsToRemove);
    logRemovals(_log, _managedCollection, "removing instances %d:", run.pathsToRemove);
    // These addresses now belong to deleted objects, and a later allocation could reuse one of
    // them, so the set must not be consulted again.
    run.removedInstances.clear();
    Clock::time_point removed = Clock::now();

    _log.info("adding instances %d:", static_cast<int>(run.instancesToAdd.size()));
    for (CmpiManagedInstance*& mi : run.instancesToAdd) {
        CmpiManagedInstance* handed = mi;
        // The slot is emptied before the handover. If createInstance throws, run no longer holds a
        // pointer that the collection may already have, while the slots not yet reached still hold
        // theirs.
        mi = nullptr;
        _managedCollection.createInstance(handed);
    }
    // Only null slots are left at this point, so clearing the list loses no instance.
    run.instancesToAdd.clear();
    _log.info("final phase: %ld us finding associations, %ld us removing, %ld us adding", micros(start, found),
              micros(found, removed), micros(removed, Clock::now()));

    _rollUpStatus(_readyToSendIndications, context);
}

// Works in two steps: each array system updates its own status while being gathered, and only then
// are the collections rolled up from the full list. Rolling up earlier would use array systems
// that had not been updated yet.
void KAVCobaltProvider::_rollUpStatus(bool indicationsEnabled, const CmpiContext& context)
{
    _log.info("starting array system manage dynamic");
    std::vector<KAV_CBArraySystem*> arraySystems;
    for (unsigned z = 0; z < _managedCollection.size(); ++z) {
        auto* array = dynamic_cast<KAV_CBArraySystem*>(_managedCollection.getManagedInstance(z));
        if (array == nullptr)
            continue;
        array->manageDynamic(indicationsEnabled, context);
        arraySystems.push_back(array);
    }
    cbRollUpCollections(_managedCollection, indicationsEnabled, context, arraySystems);
}

// One run of the engine. The heartbeat goes out before the mutex is taken; the changes and the
// views are handled under it, and the status is posted once it has been released. It returns 0 on
// success and passes exceptions on to the caller.
int KAVCobaltProvider::_backgroundWorker(const CmpiContext& context)
{
    _log.info("::_backgroundWorker");
    if (_readyToSendIndications) {
        // Set on the first run that is ready to send and left set afterwards; nothing is sent at
        // this point.
        if (!_startOfDayIndicationsSent)
            _startOfDayIndicationsSent = true;
        if (_heartBeatIndicationEnabled) {
            _log.info("Send heartbeat indication");
            KAV_CobaltIndication heartbeat(_log, providerNameSpace);
            heartbeat.sendIndication(KAV_CobaltIndication::CobaltHeartBeat, 0, 0, "", "", "", "", "", "", 0, "", "",
                                     context);
        }
    }
    pthread_mutex_lock(&_mutex);
    // Tells the handler below whether the mutex is still held. An exception can also come from the
    // status posting, after the release, and unlocking a second time would be an error.
    bool locked = true;
    try {
        {
            // The extra block ends the life of run before the views are rebuilt. When an exception
            // is thrown inside it, run is destroyed during unwinding, before the handler releases
            // the mutex.
            CBEngineRun run;
            // The controllers share one run, so removals and additions are carried out once for
            // them all and not once per controller.
            for (unsigned z = 0; z < _managedCollection.size(); ++z) {
                auto* controller = dynamic_cast<KAV_CBArrayController*>(_managedCollection.getManagedInstance(z));
                if (controller != nullptr)
                    _handleController(controller, context, run);
            }
            // The count covers instances waiting to be added, none of which has joined the
            // collection yet. A throw here therefore skips the final phase entirely.
            if (kavCobaltEngineFaultHook != nullptr)
                kavCobaltEngineFaultHook(run.instancesToAdd.size());
            _finalPhase(context, run);
        }
        // The views are rebuilt under the mutex too, so that no request
        // walks them while they are replaced.
        _updateViewClassInstances();
        // Cleared before the unlock, so that nothing after this line can lead the handler to
        // release the mutex again.
        locked = false;
        pthread_mutex_unlock(&_mutex);
        // Posted without the mutex, so requests are not held up while the status goes out.
        _postStatusOf(context, "KAV_CBStorageSpecificCollection");
    } catch (...) {
        _log.info("caught exception in manageDynamic");
        if (locked)
            pthread_mutex_unlock(&_mutex);
        // Rethrown after the mutex has been released, so the caller learns of the failure and the
        // next run can take the lock.
        throw;
    }
    return 0;
}

} // namespace KAV

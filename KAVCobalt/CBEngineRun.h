#ifndef KAV_CBENGINERUN_H
#define KAV_CBENGINERUN_H
// What one run of the change engine gathers while it visits the
// controllers, and what the final phase then carries out: the instances to
// delete, the associations found to reach them, the new instances (owned
// by the run until they are handed to the collection), and the extents
// whose membership associations must go. Also the rows of the scan that
// finds, for each controller, the instances of its current, removed and
// changed devices.

#include <string>
#include <unordered_set>
#include <vector>

#include "CBPathRecords.h"
#include "CmpiCpp.h"
#include "CmpiManagedInstance.h"
#include "CmpiManagedInstanceCollection.h"
#include "CobaltEnclosure.h"
#include "CobaltLogicalDisk.h"
#include "CobaltPhysicalDisk.h"
#include "KAVCobaltProvider.h"
#include "KAV_CBUtil.h"

namespace KAV {

class KAV_CBArraySystem;

struct CBEngineRun {
    CBEngineRun() = default;
    CBEngineRun(const CBEngineRun&) = delete;
    CBEngineRun& operator=(const CBEngineRun&) = delete;
    // A run that fails before its additions discards what it made.
    ~CBEngineRun()
    {
        for (CmpiManagedInstance* mi : instancesToAdd)
            delete mi;
    }
    // Marks a managed instance of the collection for deletion.
    void remove(CmpiManagedInstance* mi)
    {
        pathsToRemove.push_back(mi->getPath());
        removedInstances.insert(mi);
    }
    std::vector<CmpiCpp::CmpiObjectPath> pathsToRemove;
    std::unordered_set<const CmpiManagedInstance*> removedInstances; // those of pathsToRemove
    std::vector<CmpiCpp::CmpiObjectPath> assocPathsToRemove;
    std::vector<CmpiManagedInstance*> instancesToAdd;
    std::vector<CmpiCpp::CmpiObjectPath> removedNonSparePaths;
    std::vector<CmpiCpp::CmpiObjectPath> removedSparePaths;
    std::vector<StoragePath> passiveSpareDiskPaths;
};

// The device a scan row compares an instance with, and the controller
// being handled. Exactly one of the record pointers is set, or none for
// the rows that compare with the controller.
struct CBScanSubject {
    int id;
    const CobaltEnclosure* enclosure;
    const CobaltPhysicalDisk* drive;
    const CobaltLogicalDisk* volume;
};

// Where a matching row puts what it found.
struct CBScanOut {
    CBControllerBuild& build;
    CBEngineRun& run;
};

// One row of the scan: the instances of a class are compared with the
// controller or with each device of one of its change lists; each match
// is logged and acted upon.
struct CBScanRow {
    enum Against {
        TheController,
        EachCurrentEnclosure,
        EachRemovedEnclosure,
        EachRemovedDrive,
        EachCurrentDrive,
        EachRemovedVolume,
    };
    const char* className;
    Against against;
    const char* logText;
    bool (*test)(CmpiManagedInstance* mi, const CBScanSubject& subject);
    void (*act)(CmpiManagedInstance* mi, const CBScanSubject& subject, CBScanOut& out);
};

// Appends what a family builder made to the run, also when it fails
// half-way, so that nothing it made is lost unfreed.
template <class Build> void collectInto(std::vector<CmpiManagedInstance*>& instancesToAdd, Build build)
{
    std::vector<CmpiManagedInstance*> made;
    try {
        build(made);
    } catch (...) {
        instancesToAdd.insert(instancesToAdd.end(), made.begin(), made.end());
        throw;
    }
    instancesToAdd.insert(instancesToAdd.end(), made.begin(), made.end());
}

// Whether an instance's drive has a serial number: one made of blanks
// counts as none, the drive being known by its box and bay instead.
inline bool cbHasSerial(const std::string& serial)
{
    return !KAVCBUtil::stripSpaces(serial).empty();
}

// The scan's rows, in their order.
const std::vector<CBScanRow>& cbScanRows();

// The storage pools of controller id in the collection, in collection order
// (each logged "found storage pool").
void cbFindStoragePools(Logger& log, CmpiManagedInstanceCollection& collection, int id,
                        std::vector<StoragePoolPath>& pools);

// The roll-ups after the additions: the status collections over the array
// systems, then every redundancy set.
void cbRollUpCollections(CmpiManagedInstanceCollection& collection, bool indicationsEnabled,
                         const CmpiCpp::CmpiContext& context, const std::vector<KAV_CBArraySystem*>& arraySystems);

} // namespace KAV

#endif

// The objects of a controller's logical drives: each drive's volume and
// setting with their associations, its drives' extents, and the redundancy
// set of a drive with a spare; and the cache volumes' associations.
#include "CBLogicalDiskFamily.h"

#include <memory>

#include "KAV_CBCacheVolumeStorageVolume.h"
#include "KAV_CBSCSIProtocolControllerStorageVolume.h"
#include "KAV_CBStoragePoolStorageVolume.h"
#include "KAV_CBStorageRedundancySet.h"
#include "KAV_CBStorageSetting.h"
#include "KAV_CBStorageVolume.h"
#include "KAV_CBStorageVolumeStorageSetting.h"
#include "KAV_CBUtil.h"
#include "KAV_CBVolumeAssociations.h"

namespace KAV {

void cbCreateLogicalDiskInstances(Logger& log, const std::string& ns, int id, CobaltController* cb,
                                  std::vector<CobaltLogicalDisk>& volumes, CmpiManagedInstance* arraySystem,
                                  CmpiManagedInstance* scsiProtocolController,
                                  const std::vector<StoragePoolPath>& storagePoolPaths,
                                  const std::vector<StoragePath>& spareDiskPaths,
                                  const std::vector<StoragePath>& nonSpareDiskPaths,
                                  std::vector<CmpiManagedInstance*>& managedInstances)
{
    auto sizes = [&]() {
        log.info("managedInstances size %d:", static_cast<int>(managedInstances.size()));
        log.info("spare disk path size %d:", static_cast<int>(spareDiskPaths.size()));
        log.info("non spare disk path size %d:", static_cast<int>(nonSpareDiskPaths.size()));
    };
    // Each object joins the list as soon as it is made, so that what was
    // made before a constructor throws stays with the caller.
    auto add = [&](CmpiManagedInstance* mi) {
        managedInstances.push_back(mi);
        return mi;
    };
    auto pathText = [](const std::vector<CobaltPhysicalPath>& paths, int bay) { return pathsToUserStr(paths, bay); };
    log.info("_createAllLogicalDiskInstances");
    sizes();
    for (size_t n = 0; n < volumes.size(); ++n) {
        CobaltLogicalDisk& ld = volumes[n];
        int index = static_cast<int>(n);
        std::vector<CobaltPhysicalDisk> members = ld.getLastAllPhysicalDisks();
        log.info("previous physical disks for logical in create %d size %d:", index, static_cast<int>(members.size()));
        auto* volume = new KAV_CBStorageVolume(log, ns, id, ld, cb);
        add(volume);
        add(new KAV_CBArraySystemStorageVolume(log, ns, arraySystem, volume));
        // A controller without a SCSI protocol controller exposes no unit.
        if (scsiProtocolController != nullptr)
            add(new KAV_CBSCSIProtocolControllerStorageVolume(log, ns, scsiProtocolController, volume,
                                                              static_cast<unsigned>(ld.getLogicalVolumeNumber())));
        auto* setting = add(new KAV_CBStorageSetting(log, ns, id, ld, cb));
        add(new KAV_CBStorageVolumeStorageSetting(log, ns, volume, setting));
        for (const StoragePoolPath& pool : storagePoolPaths)
            if (pool.arrayID == "1")
                add(new KAV_CBStoragePoolStorageVolume(log, ns, pool.cbStoragePool, volume, cb));

        members = ld.getLastAllPhysicalDisks();
        log.info("num physical disks %d for logical %d:", static_cast<int>(members.size()), index);
        // The extents of the drive's data drives.
        for (size_t i = 0; i < nonSpareDiskPaths.size(); ++i) {
            const StoragePath& record = nonSpareDiskPaths[i];
            for (size_t j = 0; j < members.size(); ++j) {
                if (!KAVCBUtil::isPhysicalDiskStoragePath(members[j], record))
                    continue;
                log.info("non spare %d match phys %d:", static_cast<int>(i), static_cast<int>(j));
                log.info("non spare serial %s, path %s", record.serialNum.c_str(),
                          pathText(record.paths, record.bay).c_str());
                log.info("phys serial %s, path %s", members[j].getSerialNumber().c_str(),
                          pathText(members[j].getLastAllPhysicalPaths(), members[j].getBay()).c_str());
                add(new KAV_CBStorageExtentStorageVolume(log, ns, record.cbStorage, volume));
            }
        }
        // The spares: one redundancy set for the first, a link per spare, and
        // a link to the data drive a spare stands in for.
        KAV_CBStorageRedundancySet* redundancySet = nullptr;
        for (size_t i = 0; i < spareDiskPaths.size(); ++i) {
            const StoragePath& spare = spareDiskPaths[i];
            for (size_t j = 0; j < members.size(); ++j) {
                if (!KAVCBUtil::isPhysicalDiskStoragePath(members[j], spare))
                    continue;
                if (redundancySet == nullptr) {
                    redundancySet = new KAV_CBStorageRedundancySet(log, ns, id, ld, cb);
                    add(redundancySet);
                }
                add(new KAV_CBSpareExtentStorageRedundancySet(log, ns, spare.cbStorage, redundancySet));
                DiskIDType spared = ld.getReplacedDiskID(members[j].getId());
                if (spared == CobaltLogicalDisk::NoDisk)
                    continue;
                log.info("spared disk id %d for disk %d for logical %d:", static_cast<int>(spared),
                          static_cast<int>(members[j].getId()), index);
                for (const CobaltPhysicalDisk& replaced : members) {
                    if (replaced.getId() != spared)
                        continue;
                    for (const StoragePath& record : nonSpareDiskPaths) {
                        if (KAVCBUtil::isPhysicalDiskStoragePath(replaced, record)) {
                            add(new KAV_CBSpareExtentStorageExtent(log, ns, spare.cbStorage, record.cbStorage));
                            break;
                        }
                    }
                }
            }
        }
        // The data drives' extents as members of the redundancy set.
        if (redundancySet != nullptr)
            for (const StoragePath& record : nonSpareDiskPaths)
                for (const CobaltPhysicalDisk& member : members)
                    if (KAVCBUtil::isPhysicalDiskStoragePath(member, record))
                        add(new KAV_CBStorageRedundancySetStorageExtent(log, ns, redundancySet, record.cbStorage));
    }
    sizes();
    log.info("return _createAllLogicalDiskInstances");
}

std::vector<CmpiManagedInstance*> cbCreateCacheVolumeAssociations(Logger& log, const std::string& ns, int id,
                                                                  CobaltController* cb,
                                                                  std::vector<CobaltLogicalDisk>& dataVolumes,
                                                                  std::vector<CobaltLogicalDisk>& cacheVolumes)
{
    std::vector<CmpiManagedInstance*> made;
    for (CobaltLogicalDisk& data : dataVolumes) {
        for (CobaltLogicalDisk& cache : cacheVolumes) {
            if (static_cast<int>(data.getRelatedLUN()) != cache.getLogicalVolumeNumber())
                continue;
            // The association owns the two volumes as soon as its
            // construction begins (its storage is had before the arguments
            // are evaluated); until then they are held here.
            std::unique_ptr<KAV_CBStorageVolume> cacheVolume(
                new KAV_CBStorageVolume(log, ns, id, cache, cb));
            std::unique_ptr<KAV_CBStorageVolume> dataVolume(
                new KAV_CBStorageVolume(log, ns, id, data, cb));
            made.push_back(new KAV_CBCacheVolumeStorageVolume(log, ns, cacheVolume.release(), dataVolume.release()));
        }
    }
    return made;
}

} // namespace KAV

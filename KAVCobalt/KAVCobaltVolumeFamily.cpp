// The logical drive family, and the cache-volume associations.
#include "KAVCobaltProvider.h"

#include "CBLogicalDiskFamily.h"
#include "KAV_CBArraySystem.h"

namespace KAV {

void KAVCobaltProvider::_createAllLogicalDiskInstances(int id, CobaltController* cb,
                                                       std::vector<CobaltLogicalDisk> volumes,
                                                       KAV_CBArraySystem* arraySystem,
                                                       CmpiManagedInstance* scsiProtocolController,
                                                       std::vector<StoragePoolPath> storagePoolPaths,
                                                       std::vector<StoragePath> spareDiskPaths,
                                                       std::vector<StoragePath> nonSpareDiskPaths,
                                                       std::vector<CmpiManagedInstance*>& managedInstances)
{
    cbCreateLogicalDiskInstances(_log, providerNameSpace, id, cb, volumes, arraySystem, scsiProtocolController,
                                 storagePoolPaths, spareDiskPaths, nonSpareDiskPaths, managedInstances);
}

void KAVCobaltProvider::_createCacheVolumeAssociations(CBControllerBuild& build)
{
    for (CmpiManagedInstance* association : cbCreateCacheVolumeAssociations(
             _log, providerNameSpace, build.id, build.controller, build.dataVolumes, build.cacheVolumes))
        _managedCollection.createInstance(association);
}

} // namespace KAV

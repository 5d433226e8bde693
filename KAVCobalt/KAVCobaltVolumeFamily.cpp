// The logical drive family, and the cache-volume associations.
#include "KAVCobaltProvider.h"

namespace KAV {

void KAVCobaltProvider::_createAllLogicalDiskInstances(int, CobaltController*, std::vector<CobaltLogicalDisk>,
                                                       KAV_CBArraySystem*, CmpiManagedInstance*,
                                                       std::vector<StoragePoolPath>, std::vector<StoragePath>,
                                                       std::vector<StoragePath>, std::vector<CmpiManagedInstance*>&)
{
    _log.info("_createAllLogicalDiskInstances");
}

void KAVCobaltProvider::_createCacheVolumeAssociations(CBControllerBuild&) {}

} // namespace KAV

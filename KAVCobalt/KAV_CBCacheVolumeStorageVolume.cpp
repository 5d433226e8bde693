#include "KAV_CBCacheVolumeStorageVolume.h"

namespace KAV {

const std::string KAV_CBCacheVolumeStorageVolume::_name = CBCacheVolumeStorageVolumeRow.className;

KAV_CBCacheVolumeStorageVolume::KAV_CBCacheVolumeStorageVolume(Logger& log, const std::string& nameSpace,
                                                               KAV_CBStorageVolume* cacheVolume,
                                                               KAV_CBStorageVolume* dataVolume)
    : CBOwnedVolumes(cacheVolume, dataVolume),
      EndAssociation(CBCacheVolumeStorageVolumeRow, log, nameSpace, cacheVolume, dataVolume)
{
}

} // namespace KAV

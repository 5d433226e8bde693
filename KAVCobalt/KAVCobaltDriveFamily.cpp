// The physical drive family: each drive's instances and associations.
#include "KAVCobaltProvider.h"

namespace KAV {

void KAVCobaltProvider::_createAllPhysicalDiskInstances(int, CobaltController*, std::vector<CobaltPhysicalDisk>,
                                                        KAV_CBArraySystem*, std::vector<StoragePoolPath>,
                                                        std::vector<CobaltZCTArray>, std::vector<DriveCagePath>,
                                                        std::vector<KAV_CBISASSCSIProtocolEndpoint*>,
                                                        std::vector<StoragePath>&, std::vector<StoragePath>&,
                                                        std::vector<CmpiManagedInstance*>&)
{
    _log.info("_createAllPhysicalDiskInstances");
}

} // namespace KAV

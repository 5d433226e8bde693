// The enclosure family: each enclosure's instances and associations.
#include "KAVCobaltProvider.h"

namespace KAV {

void KAVCobaltProvider::_createAllEnclosureInstances(int, CobaltController*, KAV_CBArraySystem*, CmpiManagedInstance*,
                                                     std::vector<CobaltEnclosure>, std::vector<DriveCagePath>&,
                                                     std::vector<CmpiManagedInstance*>&)
{
    _log.info("_createAllEnclosureInstances");
}

} // namespace KAV

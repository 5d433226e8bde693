// One path of a drive: its target port and endpoint with their
// associations and the initiator-target-LU paths.
#include "KAVCobaltProvider.h"

namespace KAV {

void KAVCobaltProvider::_createDrivePathInstances(int, CobaltController*, CobaltPhysicalDisk&, CobaltPhysicalPath&,
                                                  int, KAV_CBArraySystem*, CmpiManagedInstance*,
                                                  CmpiManagedInstance*,
                                                  const std::vector<KAV_CBISASSCSIProtocolEndpoint*>&,
                                                  std::vector<CmpiManagedInstance*>&)
{
}

} // namespace KAV

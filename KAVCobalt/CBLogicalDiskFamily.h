#ifndef KAV_CBLOGICALDISKFAMILY_H
#define KAV_CBLOGICALDISKFAMILY_H
// What the provider builds for a controller's logical drives, apart from
// the provider so that it can be driven with records of one's own. Each
// object is appended to managedInstances as soon as it is made, in making
// order; nothing here touches a collection. An exception from a
// constructor leaves what was made before in the list.

#include <string>
#include <vector>

#include "CBPathRecords.h"
#include "CmpiManagedInstance.h"
#include "CobaltController.h"
#include "CobaltLogicalDisk.h"
#include "Logger.h"

namespace KAV {

// For each logical drive: its volume, the volume's array system, SCSI
// protocol controller, setting and pool associations, its data drives'
// extents, and, when one of its drives is a spare, one redundancy set with
// the spare, spared-drive and member associations. The drives are matched
// with the path records by serial number, or by box and bay without one.
void cbCreateLogicalDiskInstances(Logger& log, const std::string& ns, int id, CobaltController* cb,
                                  std::vector<CobaltLogicalDisk>& volumes, CmpiManagedInstance* arraySystem,
                                  CmpiManagedInstance* scsiProtocolController,
                                  const std::vector<StoragePoolPath>& storagePoolPaths,
                                  const std::vector<StoragePath>& spareDiskPaths,
                                  const std::vector<StoragePath>& nonSpareDiskPaths,
                                  std::vector<CmpiManagedInstance*>& managedInstances);

// One cache-volume association for each data volume and each cache volume
// whose logical volume number is the data volume's related LUN, each with
// two volume objects of its own.
std::vector<CmpiManagedInstance*> cbCreateCacheVolumeAssociations(Logger& log, const std::string& ns, int id,
                                                                  CobaltController* cb,
                                                                  std::vector<CobaltLogicalDisk>& dataVolumes,
                                                                  std::vector<CobaltLogicalDisk>& cacheVolumes);

} // namespace KAV

#endif

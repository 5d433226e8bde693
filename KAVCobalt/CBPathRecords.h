#ifndef KAV_CBPATHRECORDS_H
#define KAV_CBPATHRECORDS_H
// The records that pair an array module instance with the adapter keys
// that identify it. Plain values: copying one copies its fields, and the
// pointer never owns the instance (the collection does), so a record is
// only good while its instance is in the collection.

#include <cstdint>
#include <string>
#include <vector>

#include "CobaltPhysicalDisk.h"
#include "CobaltPhysicalPath.h"
#include "CmpiManagedInstance.h"

namespace KAV {

class KAV_CBDriveCage;

// One drive cage: its enclosure's serial number, enclosure box number and
// last-seen paths when the cage was made.
struct DriveCagePath {
    std::string serialNum;
    uint32_t boxNumber = 0;
    std::vector<CobaltPhysicalPath> paths;
    KAV_CBDriveCage* cbDriveCage = nullptr;
};

// One drive in a data or spare configuration, with its storage extent.
// diskID is filled and read by the change engine only.
struct StoragePath {
    std::string serialNum;
    std::vector<CobaltPhysicalPath> paths;
    int enclosureBoxNumber = 0;
    int bay = 0;
    DiskIDType diskID = 0;
    CmpiManagedInstance* cbStorage = nullptr;
};

// One storage pool ("1" is the array's).
struct StoragePoolPath {
    std::string arrayID;
    CmpiManagedInstance* cbStoragePool = nullptr;
};

// One redundancy set, by its logical drive's serial number.
struct RedundancySetPath {
    std::string serialNum;
    CmpiManagedInstance* cbRedundancySet = nullptr;
};

} // namespace KAV

#endif

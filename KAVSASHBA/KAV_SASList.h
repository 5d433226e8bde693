#ifndef KAV_KAV_SASLIST_H
#define KAV_KAV_SASLIST_H
// One wrapper per record of the SAS library: HBA, logical drive, physical
// drive, storage box. A wrapper ties its record to the managed instances
// made for it, so that the poll and the alerts go from a record to its CIM
// objects without a search. Pointers are not owned: the records belong to
// the library, the instances to the provider's collection.
//
// After every update of the library a wrapper is bound again to the live
// node of its index (the library frees the nodes of devices that vanish);
// a wrapper whose node is gone has every object in `objects` hidden and is
// released. The instances of a logical drive, drive or box read their
// record through their wrapper, never through a node pointer of their own.

#include <string>
#include <vector>

#include "CmpiManagedInstance.h"
#include "Logger.h"
#include "SasRecords.h"

namespace KAV {

class KAV_SASArraySystem;
class KAV_SASArrayController;
class KAV_SASSCSIProtocolController;
class KAV_SASPrimordialPool;
class KAV_SASPrimordialPoolNoRaid;
class KAV_SASStoragePool;
class KAV_SASStorageVolume;
class KAV_SASStorageRedundancySet;
class KAV_SASDiskDrive;
class KAV_SASDriveCage;
class KAV_SASStorageEnclosureProcessor;
class KAV_SASLogicalDrive;
class KAV_SASStorageBox;
class KAV_SASPhysicalDisk;

class KAV_SASHBA {
public:
    KAV_SASHBA(Logger& log, SAS_LL_HBA* node);
    ~KAV_SASHBA();

    uint32_t cntlrIndex;
    SAS_LL_HBA* hba;
    KAV_SASArraySystem* arraySystem = nullptr;
    KAV_SASArrayController* arrayCntlr = nullptr;
    KAV_SASSCSIProtocolController* scsiCntlr = nullptr;
    KAV_SASPrimordialPool* primordialPool = nullptr;
    KAV_SASPrimordialPoolNoRaid* primordialPoolNoRaid = nullptr;
    KAV_SASStoragePool* storagePool = nullptr;
    std::vector<KAV_SASLogicalDrive*> logDrvList;
    std::vector<KAV_SASStorageBox*> stboxList;
    std::vector<KAV_SASPhysicalDisk*> phyDrvList;

private:
    Logger _log;
};

class KAV_SASLogicalDrive {
public:
    KAV_SASLogicalDrive(Logger& log, SAS_LL_LOGDRV* node);
    ~KAV_SASLogicalDrive();

    uint32_t logDrvIndex;
    SAS_LL_LOGDRV* logDrv;
    KAV_SASStorageVolume* storageVolume = nullptr;
    KAV_SASStorageRedundancySet* redundancySet = nullptr;
    // Every object that refers to the logical drive, its links from the
    // drives' extents included.
    std::vector<CmpiManagedInstance*> objects;

private:
    Logger _log;
};

class KAV_SASPhysicalDisk {
public:
    KAV_SASPhysicalDisk(Logger& log, SAS_LL_PHYDRV* node);
    ~KAV_SASPhysicalDisk();

    uint32_t phyDrvIndex;
    SAS_LL_PHYDRV* phyDrv;
    KAV_SASDiskDrive* diskDrive = nullptr;
    // True when the drive belonged to no RAID set when the wrapper was made.
    bool isDeletable;
    // The objects hot removal hides, for a deletable drive.
    std::vector<CmpiManagedInstance*> deletableInstances;
    // Every object made for the drive (a RAID member's too).
    std::vector<CmpiManagedInstance*> objects;
    bool rebuilding = false;

private:
    Logger _log;
};

class KAV_SASStorageBox {
public:
    KAV_SASStorageBox(Logger& log, SAS_LL_BOX* node);
    ~KAV_SASStorageBox();

    uint32_t stboxIndex;
    SAS_LL_BOX* stbox;
    KAV_SASDriveCage* driveCage = nullptr;
    KAV_SASStorageEnclosureProcessor* enclosureProcessor = nullptr;
    // Every object that refers to the box, the drives' cage links included.
    std::vector<CmpiManagedInstance*> objects;

private:
    Logger _log;
};

} // namespace KAV

#endif

#ifndef KAV_KAVCOBALTPROVIDER_H
#define KAV_KAVCOBALTPROVIDER_H
// The array controller module: for every controller the adapter reports,
// the tree of its instances and associations in "root/qnz", built once at
// load and answered from the collection; "PerformWork" runs the change
// engine, which lets each controller compare the adapter's new picture
// with the last-seen one, raises the alerts and changes the tree to
// match. "Identify" on an array system, a volume or a drive is passed to
// that instance.

#include <memory>
#include <string>
#include <vector>

#include "CBPathRecords.h"
#include "CmpiCpp.h"
#include "HardwareProvider.h"
#include "InternalCobaltControllerMRA.h"
#include "Logger.h"

namespace KAV {

class KAV_CBArrayController;
class KAV_CBArraySystem;
class KAV_CBISASSCSIProtocolEndpoint;
struct CBChangeLists;
struct CBEngineRun;

// What the factory and a run of the change engine gather about one
// controller while they build its instances: the controller-level objects
// the family builders link to and the path records the builders fill.
// Nothing here is owned; the collection owns every instance.
struct CBControllerBuild {
    int id = 0;
    CobaltController* controller = nullptr;
    KAV_CBArraySystem* arraySystem = nullptr;
    CmpiManagedInstance* physicalPackage = nullptr;        // KAV_CBPhysicalPackage
    CmpiManagedInstance* portController = nullptr;         // KAV_CBPortController
    CmpiManagedInstance* scsiProtocolController = nullptr; // KAV_CBSCSIProtocolController
    CmpiManagedInstance* primordialPool = nullptr;         // KAV_CBPrimordialPool
    std::vector<CobaltZCTArray> arrays;
    std::vector<StoragePoolPath> storagePoolPaths;
    std::vector<KAV_CBISASSCSIProtocolEndpoint*> initiatorEndpoints;
    std::vector<DriveCagePath> driveCagePaths;
    std::vector<StoragePath> spareDiskPaths;
    std::vector<StoragePath> nonSpareDiskPaths;
    std::vector<CobaltLogicalDisk> dataVolumes;
    std::vector<CobaltLogicalDisk> cacheVolumes;
};

class KAVCobaltProvider : public HardwareProvider {
public:
    static const std::string providerName;               // "KAVCobalt"
    static const std::string providerNameSpace;          // "root/qnz"
    static const std::string viewclassProviderNameSpace; // "root/cimv2"

    KAVCobaltProvider(const CmpiCpp::CmpiBroker& broker, Logger& log);
    ~KAVCobaltProvider() override;

    void invokeMethod(const CmpiCpp::CmpiContext& context, const CmpiCpp::CmpiObjectPath& path,
                      const CmpiCpp::CmpiName& methodName, const CmpiCpp::CmpiArgs& in,
                      CmpiCpp::CmpiMethodResult& result) override;

protected:
    int _backgroundWorker(const CmpiCpp::CmpiContext& context) override;

private:
    // The instance factory (KAVCobaltFactory.cpp): every controller's tree
    // at load, then the status collection.
    void _cmpiManagedInstanceFactory();
    // The controller-level objects of one controller (KAVCobaltControllerRows.cpp).
    void _createControllerInstances(CBControllerBuild& build, const CmpiCpp::CmpiObjectPath& computerSystem);
    // Rows 3 to 5 (driver identity) and 35 to 38 (primordial pool) of the
    // controller level, the array's pool and capabilities, the initiator
    // ports (KAVCobaltPoolRows.cpp).
    void _createDriverIdentityInstances(CBControllerBuild& build, CobaltControllerData& record);
    void _createPrimordialPoolInstances(CBControllerBuild& build);
    void _createPoolInstances(CBControllerBuild& build);
    void _createInitiatorPortInstances(CBControllerBuild& build);
    // The status collection of all array systems (KAVCobaltPoolRows.cpp).
    void _createStatusCollection(const std::vector<KAV_CBArraySystem*>& arraySystems,
                                 const CmpiCpp::CmpiObjectPath& computerSystem);
    // The cache-volume associations of one controller (KAVCobaltVolumeFamily.cpp).
    void _createCacheVolumeAssociations(CBControllerBuild& build);

    // The family builders: they append what they make to managedInstances
    // and never touch the collection.
    void _createAllEnclosureInstances(int id, CobaltController* cb, KAV_CBArraySystem* arraySystem,
                                      CmpiManagedInstance* physicalPackage, std::vector<CobaltEnclosure> enclosures,
                                      std::vector<DriveCagePath>& driveCagePaths,
                                      std::vector<CmpiManagedInstance*>& managedInstances);
    void _createAllPhysicalDiskInstances(int id, CobaltController* cb, std::vector<CobaltPhysicalDisk> drives,
                                         KAV_CBArraySystem* arraySystem, std::vector<StoragePoolPath> storagePoolPaths,
                                         std::vector<CobaltZCTArray> arrays, std::vector<DriveCagePath> driveCagePaths,
                                         std::vector<KAV_CBISASSCSIProtocolEndpoint*> initiators,
                                         std::vector<StoragePath>& spareDiskPaths,
                                         std::vector<StoragePath>& nonSpareDiskPaths,
                                         std::vector<CmpiManagedInstance*>& managedInstances);
    // Step 6 of the drive family, for one path of a drive: its target port
    // and endpoint, their associations and the initiator-target-LU paths
    // (KAVCobaltDrivePaths.cpp). disk and extent are the drive's
    // KAV_CBDiskDrive and KAV_CBStorageExtent.
    void _createDrivePathInstances(int id, CobaltController* cb, CobaltPhysicalDisk& drive, CobaltPhysicalPath& path,
                                   int pathIndex, KAV_CBArraySystem* arraySystem, CmpiManagedInstance* disk,
                                   CmpiManagedInstance* extent,
                                   const std::vector<KAV_CBISASSCSIProtocolEndpoint*>& initiators,
                                   std::vector<CmpiManagedInstance*>& managedInstances);
    void _createAllLogicalDiskInstances(int id, CobaltController* cb, std::vector<CobaltLogicalDisk> volumes,
                                        KAV_CBArraySystem* arraySystem, CmpiManagedInstance* scsiProtocolController,
                                        std::vector<StoragePoolPath> storagePoolPaths,
                                        std::vector<StoragePath> spareDiskPaths,
                                        std::vector<StoragePath> nonSpareDiskPaths,
                                        std::vector<CmpiManagedInstance*>& managedInstances);

    // The change engine (KAVCobaltEngine.cpp). One controller's part of a
    // run: its change detection and what the instance tree must lose and
    // gain for it.
    void _handleController(KAV_CBArrayController* controller, const CmpiCpp::CmpiContext& context,
                           CBEngineRun& run);
    // The instances of the controller's current and removed devices, and
    // its controller-level objects the builders link to.
    void _scanController(CBControllerBuild& build, const CBChangeLists& lists, CBEngineRun& run);
    // The controller-level objects alone, for a run without a scan.
    void _findControllerObjects(CBControllerBuild& build);
    // After the last controller: the deletions (associations first), the
    // additions and the roll-ups.
    void _finalPhase(const CmpiCpp::CmpiContext& context, CBEngineRun& run);
    // The status roll-ups of the last-seen picture: each array system's,
    // then the collection's and each redundancy set's. Run at the end of
    // every run and once at load, so that a request before the first run
    // reads what the module has seen, not a status nothing computed.
    void _rollUpStatus(bool indicationsEnabled, const CmpiCpp::CmpiContext& context);
    void _collectAssociationsToRemove(CBEngineRun& run);
    // New associations that would reach an instance this run deletes are
    // not added.
    void _dropAssociationsOfRemoved(CBEngineRun& run);
    // Drives that gained or lost paths, and the drives that joined or left
    // each logical drive or changed their role in it (KAVCobaltPathChanges.cpp).
    void _drivePathChanges(CBControllerBuild& build, const CBChangeLists& lists, CBEngineRun& run);
    void _logicalDiskMembershipChanges(CBControllerBuild& build, const CBChangeLists& lists, CBEngineRun& run);
    // Takes the controller's current picture over as the last-seen one and
    // marks its change counters consumed.
    void _recordLastSeen(CobaltController* cb);
    // The view classes of one controller, and their rescan.
    void _createViewClassInstances(int id, CobaltController* cb);
    void _updateViewClassInstances();
    CMPIUint32 _invokeClassMethod(const CmpiCpp::CmpiObjectPath& path, const CmpiCpp::CmpiName& methodName,
                                  const CmpiCpp::CmpiArgs& in);

    std::unique_ptr<InternalCobaltControllerMRA> _internalCBControllerMRA;
};

} // namespace KAV

#endif

// The physical drive family: each drive's instances and associations.
#include "KAVCobaltProvider.h"

#include "KAV_CBArraySystem.h"
#include "KAV_CBDiskDrive.h"
#include "KAV_CBDiskDriveFirmware.h"
#include "KAV_CBDiskDriveLocation.h"
#include "KAV_CBDiskPhysicalPackage.h"
#include "KAV_CBDriveCage.h"
#include "KAV_CBDriveAssociations.h"
#include "KAV_CBKesloCarrierAppFirmware.h"
#include "KAV_CBKesloCarrierBootldrFirmware.h"
#include "KAV_CBMediaAccessStatData.h"
#include "KAV_CBStorageExtent.h"
#include "KAV_CBUtil.h"

namespace KAV {

// Builds one drive at a time: disk and extent first, then the paths, pool link, firmware, package,
// location and statistics that refer to them. New instances go only to managedInstances, never
// straight into the collection, so the caller decides when they become visible. The two disk path
// lists are outputs that grow with each data or spare drive; the volume step reads them, so it has
// to run after this one.
void KAVCobaltProvider::_createAllPhysicalDiskInstances(int id, CobaltController* cb,
                                                        std::vector<CobaltPhysicalDisk> drives,
                                                        KAV_CBArraySystem* arraySystem,
                                                        std::vector<StoragePoolPath> storagePoolPaths,
                                                        std::vector<CobaltZCTArray> arrays,
                                                        std::vector<DriveCagePath> driveCagePaths,
                                                        std::vector<KAV_CBISASSCSIProtocolEndpoint*> initiators,
                                                        std::vector<StoragePath>& spareDiskPaths,
                                                        std::vector<StoragePath>& nonSpareDiskPaths,
                                                        std::vector<CmpiManagedInstance*>& managedInstances)
{
    const std::string& ns = providerNameSpace;
    // The push comes right after construction, so when a later constructor throws, the earlier
    // instances are already in the caller's list. The concrete type is returned for use as an
    // association end.
    auto add = [&managedInstances](auto* instance) {
        managedInstances.push_back(instance);
        return instance;
    };
    _log.info("_createAllPhysicalDiskInstances");
    _log.info("managedInstances size %d:", static_cast<int>(managedInstances.size()));
    _log.info("non spare disk path size %d:", static_cast<int>(nonSpareDiskPaths.size()));
    _log.info("spare disk path size %d:", static_cast<int>(spareDiskPaths.size()));
    // The drives were passed by value, so the non-const reference works on this call's own copies.
    for (CobaltPhysicalDisk& pd : drives) {
        auto* disk = add(new KAV_CBDiskDrive(_log, ns, id, pd, cb));
        add(new KAV_CBArraySystemDiskDrive(_log, ns, arraySystem, disk));
        auto* extent = add(new KAV_CBStorageExtent(_log, ns, id, pd, cb));
        add(new KAV_CBArraySystemStorageExtent(_log, ns, arraySystem, extent));
        add(new KAV_CBDiskDriveStorageExtent(_log, ns, disk, extent));

        std::vector<CobaltPhysicalPath> paths = pd.getLastAllPhysicalPaths();
        // The position in the list is passed on as the path index, so a drive with two paths gets
        // indexes 0 and 1. A drive with no paths gets no target port or endpoint, but its other
        // instances are still built.
        for (size_t i = 0; i < paths.size(); ++i)
            _createDrivePathInstances(id, cb, pd, paths[i], static_cast<int>(i), arraySystem, disk, extent,
                                      initiators, managedInstances);

        CobaltPhysicalDiskConfigEnum config = pd.getConfiguration();
        // Only a data drive's extent is tied to a pool, and only to one whose array ID is "1", the
        // ID that _handleController gives its single array. A spare gets no pool association here.
        if (config == CobaltPhysicalDiskConfigData)
            for (size_t i = 0; i < arrays.size() && i < storagePoolPaths.size(); ++i)
                if (storagePoolPaths[i].arrayID == "1")
                    add(new KAV_CBStoragePoolStorageExtent(_log, ns, storagePoolPaths[i].cbStoragePool, extent));
        // A drive that is neither data nor spare enters neither list, so the volume step never
        // sees its extent.
        if (config == CobaltPhysicalDiskConfigData || config == CobaltPhysicalDiskConfigSpare) {
            StoragePath record;
            record.paths = paths;
            record.serialNum = pd.getSerialNumber();
            record.enclosureBoxNumber = pd.getEnclosureBoxNumber();
            record.bay = pd.getBay();
            // A borrowed pointer: the extent belongs with the instances in managedInstances, and
            // the record is usable only while that extent exists.
            record.cbStorage = extent;
            (config == CobaltPhysicalDiskConfigSpare ? spareDiskPaths : nonSpareDiskPaths).push_back(record);
        }

        // A serial number of blanks is none: the identities are keyed by it.
        if (!KAVCBUtil::stripSpaces(pd.getSerialNumber()).empty()) {
            auto* firmware = add(new KAV_CBDiskDriveFirmware(_log, ns, id, pd, cb));
            add(new KAV_CBDiskDriveDiskDriveFirmware(_log, ns, disk, firmware));
            // Reached only when the serial number is not blank, so an authenticated carrier on a
            // drive without a serial number gets no identities either. Each of the two carrier
            // identities is tied once to the disk and once to the array system.
            if (pd.getKesloCarrierAuthStatus() == CobaltPhysicalDiskAuthStatusAuthenticated) {
                auto* app = add(new KAV_CBKesloCarrierAppFirmware(_log, ns, id, pd, cb));
                add(new KAV_CBKesloCarrierAppElementFirmwareIdentity(_log, ns, disk, app));
                add(new KAV_CBKesloCarrierAppInstalledFirmwareIdentity(_log, ns, arraySystem, app));
                auto* boot = add(new KAV_CBKesloCarrierBootldrFirmware(_log, ns, id, pd, cb));
                add(new KAV_CBKesloCarrierBootldrElementFirmwareIdentity(_log, ns, disk, boot));
                add(new KAV_CBKesloCarrierBootldrInstalledFirmwareIdentity(_log, ns, arraySystem, boot));
            }
        }

        // Made before the cage loop because the match is between a cage and this package, not
        // between a cage and the drive record.
        auto* package = add(new KAV_CBDiskPhysicalPackage(_log, ns, id, pd, cb));
        // The list may hold records without a cage pointer, hence the null test before the match.
        // The loop does not stop at the first hit, and a drive that matches no cage still keeps
        // its package.
        for (const DriveCagePath& cage : driveCagePaths)
            if (cage.cbDriveCage != nullptr && KAVCBUtil::isDiskInDriveCage(cage.cbDriveCage, package))
                add(new KAV_CBDriveCageDiskPhysicalPackage(_log, ns, cage.cbDriveCage, package));
        add(new KAV_CBDiskPhysicalPackageDiskDrive(_log, ns, package, disk));
        auto* location = add(new KAV_CBDiskDriveLocation(_log, ns, id, pd, cb));
        add(new KAV_CBDiskPhysicalPackageDiskDriveLocation(_log, ns, package, location));
        // Statistics exist only for drives that report such data, so neither the object nor its
        // association is made for the others.
        if (pd.hasMNPData()) {
            auto* stats = add(new KAV_CBMediaAccessStatData(_log, ns, id, pd, cb));
            add(new KAV_CBDiskDriveMediaAccessStatData(_log, ns, disk, stats));
        }
    }
    _log.info("exiting _createAllPhysicalDiskInstances");
    // Compared with the sizes logged on entry, these show what the call added. With lists of 0 and
    // 0 on entry, eight data drives and one spare give 8 and 1 here.
    _log.info("non spare disk path size %d:", static_cast<int>(nonSpareDiskPaths.size()));
    _log.info("spare disk path size %d:", static_cast<int>(spareDiskPaths.size()));
}

} // namespace KAV

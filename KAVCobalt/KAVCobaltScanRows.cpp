// The change engine's scan as data: which instances stand for the
// controller, its current devices and the devices it lost. Enclosure-side
// instances, and drive-side ones without a serial number, are matched on
// the controller that made them as well, so that one controller's change
// never takes another's instances with it.
#include "CBEngineRun.h"

#include "KAV_CBArraySystem.h"
#include "KAV_CBDiskDrive.h"
#include "KAV_CBDiskDriveFirmware.h"
#include "KAV_CBDiskDriveLocation.h"
#include "KAV_CBDiskPhysicalPackage.h"
#include "KAV_CBDriveCage.h"
#include "KAV_CBDriveCageLocation.h"
#include "KAV_CBEnclosureFirmware.h"
#include "KAV_CBISASSCSIProtocolEndpoint.h"
#include "KAV_CBKesloCarrierAppFirmware.h"
#include "KAV_CBKesloCarrierBootldrFirmware.h"
#include "KAV_CBMediaAccessStatData.h"
#include "KAV_CBPhysicalPackage.h"
#include "KAV_CBSCSIProtocolController.h"
#include "KAV_CBStorageEnclosure.h"
#include "KAV_CBStorageEnclosureLocation.h"
#include "KAV_CBStorageEnclosureProcessor.h"
#include "KAV_CBStorageExtent.h"
#include "KAV_CBStoragePool.h"
#include "KAV_CBStorageRedundancySet.h"
#include "KAV_CBStorageSetting.h"
#include "KAV_CBStorageSpecificCollection.h"
#include "KAV_CBStorageVolume.h"
#include "KAV_CBTSASPort.h"
#include "KAV_CBTSASSCSIProtocolEndpoint.h"
#include "KAV_CBUtil.h"

using namespace CmpiCpp;

namespace KAV {

namespace {

template <class T> bool sameController(CmpiManagedInstance* mi, const CBScanSubject& s)
{
    auto* t = dynamic_cast<T*>(mi);
    return t != nullptr && t->getControllerID() == s.id;
}

// An enclosure-side instance of the enclosure, on the same controller.
template <class T> bool ofEnclosure(CmpiManagedInstance* mi, const CBScanSubject& s)
{
    auto* t = dynamic_cast<T*>(mi);
    return t != nullptr && t->getControllerID() == s.id && KAVCBUtil::isEnclosureInstance(*s.enclosure, t);
}

// A target port or endpoint on one of the drive's last-seen paths, on the
// same controller.
template <class T> bool onDrivePath(CmpiManagedInstance* mi, const CBScanSubject& s)
{
    auto* t = dynamic_cast<T*>(mi);
    return t != nullptr && t->getControllerID() == s.id && KAVCBUtil::isPhysicalDiskPortInstance(*s.drive, t);
}

// A drive-side instance of the drive: by serial number, or, for a drive
// without one, by its enclosure box and bay on the same controller.
template <class T> bool ofDrive(CmpiManagedInstance* mi, const CBScanSubject& s)
{
    auto* t = dynamic_cast<T*>(mi);
    return t != nullptr && KAVCBUtil::isPhysicalDiskInstance(*s.drive, t) &&
           (cbHasSerial(t->getSerialNumber()) || t->getControllerID() == s.id);
}

// A firmware identity of the drive: by serial number alone.
template <class T> bool ofDriveSerial(CmpiManagedInstance* mi, const CBScanSubject& s)
{
    auto* t = dynamic_cast<T*>(mi);
    return t != nullptr && t->getSerialNumber() == s.drive->getSerialNumber();
}

// An instance of the logical drive: by its serial number.
template <class T> bool ofVolume(CmpiManagedInstance* mi, const CBScanSubject& s)
{
    auto* t = dynamic_cast<T*>(mi);
    return t != nullptr && t->getSerialNumber() == s.volume->getSerialNumber();
}

void removeIt(CmpiManagedInstance* mi, const CBScanSubject&, CBScanOut& out)
{
    out.run.remove(mi);
}

// A current drive's extent, recorded by the drive's role in the array.
void appendDiskPath(CmpiManagedInstance* mi, const CBScanSubject& s, CBScanOut& out)
{
    const CobaltPhysicalDisk& d = *s.drive;
    std::vector<StoragePath>* to = d.getConfiguration() == 3   ? &out.build.spareDiskPaths
                                   : d.getConfiguration() == 2 ? &out.build.nonSpareDiskPaths
                                                               : nullptr;
    if (to == nullptr)
        return;
    StoragePath sp;
    sp.serialNum = d.getSerialNumber();
    sp.paths = d.getLastAllPhysicalPaths();
    sp.enclosureBoxNumber = d.getEnclosureBoxNumber();
    sp.bay = d.getBay();
    sp.cbStorage = mi;
    to->push_back(sp);
}

void appendDriveCagePath(CmpiManagedInstance* mi, const CBScanSubject&, CBScanOut& out)
{
    auto* cage = static_cast<KAV_CBDriveCage*>(mi);
    DriveCagePath dcp;
    dcp.serialNum = cage->getSerialNumber();
    dcp.paths = cage->getPhysicalPaths();
    dcp.boxNumber = cage->getEnclosureBoxNumber();
    dcp.cbDriveCage = cage;
    out.build.driveCagePaths.push_back(dcp);
}

void becomePhysicalPackage(CmpiManagedInstance* mi, const CBScanSubject&, CBScanOut& out)
{
    out.build.physicalPackage = mi;
}

void becomeSCSIProtocolController(CmpiManagedInstance* mi, const CBScanSubject&, CBScanOut& out)
{
    out.build.scsiProtocolController = mi;
}

void becomeArraySystem(CmpiManagedInstance* mi, const CBScanSubject&, CBScanOut& out)
{
    out.build.arraySystem = dynamic_cast<KAV_CBArraySystem*>(mi);
}

void appendInitiator(CmpiManagedInstance* mi, const CBScanSubject&, CBScanOut& out)
{
    out.build.initiatorEndpoints.push_back(static_cast<KAV_CBISASSCSIProtocolEndpoint*>(mi));
}

const std::vector<CBScanRow> rows = {
    {"KAV_CBArraySystem", CBScanRow::TheController, "found cbArraySystem", &sameController<KAV_CBArraySystem>,
     &becomeArraySystem},
    {"KAV_CBISASSCSIProtocolEndpoint", CBScanRow::TheController, "found initiator protocol endpoint",
     &sameController<KAV_CBISASSCSIProtocolEndpoint>, &appendInitiator},
    {"KAV_CBPhysicalPackage", CBScanRow::TheController, "found cbPhysicalPackage", &sameController<KAV_CBPhysicalPackage>,
     &becomePhysicalPackage},
    {"KAV_CBDriveCage", CBScanRow::EachCurrentEnclosure, "found current cbDriveCage", &ofEnclosure<KAV_CBDriveCage>,
     &appendDriveCagePath},
    {"KAV_CBDriveCage", CBScanRow::EachRemovedEnclosure, "found drive cage to remove", &ofEnclosure<KAV_CBDriveCage>,
     &removeIt},
    {"KAV_CBDriveCageLocation", CBScanRow::EachRemovedEnclosure, "found drive cage location to remove",
     &ofEnclosure<KAV_CBDriveCageLocation>, &removeIt},
    {"KAV_CBStorageEnclosure", CBScanRow::EachRemovedEnclosure, "found enclosure to remove",
     &ofEnclosure<KAV_CBStorageEnclosure>, &removeIt},
    {"KAV_CBStorageEnclosureLocation", CBScanRow::EachRemovedEnclosure, "found enclosure location to remove",
     &ofEnclosure<KAV_CBStorageEnclosureLocation>, &removeIt},
    {"KAV_CBStorageEnclosureProcessor", CBScanRow::EachRemovedEnclosure, "found enclosure processor to remove",
     &ofEnclosure<KAV_CBStorageEnclosureProcessor>, &removeIt},
    {"KAV_CBEnclosureFirmware", CBScanRow::EachRemovedEnclosure, "found enclosure processor firmware to remove",
     &ofEnclosure<KAV_CBEnclosureFirmware>, &removeIt},
    {"KAV_CBDiskDrive", CBScanRow::EachRemovedDrive, "found disk to remove", &ofDrive<KAV_CBDiskDrive>, &removeIt},
    {"KAV_CBDiskDriveFirmware", CBScanRow::EachRemovedDrive, "found disk firmware to remove",
     &ofDriveSerial<KAV_CBDiskDriveFirmware>, &removeIt},
    {"KAV_CBDiskDriveLocation", CBScanRow::EachRemovedDrive, "found disk location to remove",
     &ofDrive<KAV_CBDiskDriveLocation>, &removeIt},
    {"KAV_CBDiskPhysicalPackage", CBScanRow::EachRemovedDrive, "found disk package to remove",
     &ofDrive<KAV_CBDiskPhysicalPackage>, &removeIt},
    {"KAV_CBMediaAccessStatData", CBScanRow::EachRemovedDrive, "found disk statistics to remove",
     &ofDrive<KAV_CBMediaAccessStatData>, &removeIt},
    {"KAV_CBTSASPort", CBScanRow::EachRemovedDrive, "found disk TSASPort to remove", &onDrivePath<KAV_CBTSASPort>,
     &removeIt},
    {"KAV_CBTSASSCSIProtocolEndpoint", CBScanRow::EachRemovedDrive, "found disk TSASSCSIProtocolEndpoint to remove",
     &onDrivePath<KAV_CBTSASSCSIProtocolEndpoint>, &removeIt},
    {"KAV_CBKesloCarrierAppFirmware", CBScanRow::EachRemovedDrive, "found KesloCarrierApp Firmware to remove",
     &ofDriveSerial<KAV_CBKesloCarrierAppFirmware>, &removeIt},
    {"KAV_CBKesloCarrierBootldrFirmware", CBScanRow::EachRemovedDrive, "found KesloCarrierBootldr Firmware to remove",
     &ofDriveSerial<KAV_CBKesloCarrierBootldrFirmware>, &removeIt},
    {"KAV_CBStorageExtent", CBScanRow::EachRemovedDrive, "found extent to remove", &ofDrive<KAV_CBStorageExtent>,
     &removeIt},
    {"KAV_CBStorageExtent", CBScanRow::EachCurrentDrive, "found current disk path", &ofDrive<KAV_CBStorageExtent>,
     &appendDiskPath},
    {"KAV_CBSCSIProtocolController", CBScanRow::TheController, "found SCSI protocol controller",
     &sameController<KAV_CBSCSIProtocolController>, &becomeSCSIProtocolController},
    {"KAV_CBStorageVolume", CBScanRow::EachRemovedVolume, "found volume to remove", &ofVolume<KAV_CBStorageVolume>,
     &removeIt},
    {"KAV_CBStorageSetting", CBScanRow::EachRemovedVolume, "found setting to remove", &ofVolume<KAV_CBStorageSetting>,
     &removeIt},
    {"KAV_CBStorageRedundancySet", CBScanRow::EachRemovedVolume, "found redundancy set to remove",
     &ofVolume<KAV_CBStorageRedundancySet>, &removeIt},
};

} // namespace

const std::vector<CBScanRow>& cbScanRows()
{
    return rows;
}

void cbFindStoragePools(Logger& log, CmpiManagedInstanceCollection& collection, int id,
                        std::vector<StoragePoolPath>& pools)
{
    for (unsigned z = 0; z < collection.size(); ++z) {
        auto* pool = dynamic_cast<KAV_CBStoragePool*>(collection.getManagedInstance(z));
        if (pool == nullptr || pool->getControllerID() != id)
            continue;
        log.info("found storage pool");
        StoragePoolPath record;
        record.arrayID = pool->getArrayID();
        record.cbStoragePool = pool;
        pools.push_back(record);
    }
}

void cbRollUpCollections(CmpiManagedInstanceCollection& collection, bool indicationsEnabled,
                         const CmpiContext& context, const std::vector<KAV_CBArraySystem*>& arraySystems)
{
    for (unsigned z = 0; z < collection.size(); ++z)
        if (auto* status = dynamic_cast<KAV_CBStorageSpecificCollection*>(collection.getManagedInstance(z)))
            status->manageDynamic(indicationsEnabled, context, arraySystems);
    for (unsigned z = 0; z < collection.size(); ++z)
        if (auto* set = dynamic_cast<KAV_CBStorageRedundancySet*>(collection.getManagedInstance(z)))
            set->manageDynamic(indicationsEnabled, context);
}

} // namespace KAV

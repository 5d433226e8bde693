/*
 * Describes each link between two CIM objects as a constant row and turns that row into a class
 * through the Association template, usually with a plain alias. Where a link carries more than its
 * two references, the alias names a base class that overrides addProperties, or a class written
 * out below does so with figures read from a pool or volume. The two ends must be passed in the
 * order in which the row lists their roles, because the position alone decides which role an
 * object gets. A row's string repeats the name of its C++ class by hand, so renaming one calls for
 * renaming the other.
 */
#ifndef KAV_KAV_SASASSOCIATIONS_H
#define KAV_KAV_SASASSOCIATIONS_H
// The SAS module's associations as rows of the one two-ended association
// (class, the roles of the constructor's first and second end, which comes
// first in the key order; the end given first is the one looked at first).
// The generic ones are dependencies, system devices and collection
// memberships; the others name their own roles and log their calls. A few
// add properties after their two references.

#include "GenericAssociations.h"
#include "ProviderClass.h"
#include "KAV_SASStorage.h"

namespace KAV {

namespace SASRows {
// the HBA
inline constexpr AssociationRow InstalledSoftwareIdentityDriver = {"KAV_SASInstalledSoftwareIdentityDriver", "System",
                                                            "InstalledSoftware", SecondEndFirst, true};
// The driver has two links: the installed-software row above has no added properties, while this
// one is bound below to SoftwareStatusAssociation and so also reports the status values.
inline constexpr AssociationRow ElementSoftwareIdentityDriver = dependencyRow("KAV_SASElementSoftwareIdentityDriver");
// The PCI device is the first end and becomes SystemElement; the port controller is the second and
// becomes SameElement. The row leaves out the trailing value, so the default of the row type
// applies.
inline constexpr AssociationRow PortControllerPCIDevice = {"KAV_SASPortControllerPCIDevice", "SystemElement", "SameElement",
                                                    FirstEndFirst};
inline constexpr AssociationRow ArraySystemSCSIProtocolController =
    systemDeviceRow("KAV_SASArraySystemSCSIProtocolController");
// The roles stand the other way round from PortControllerPCIDevice: here the first end is
// SameElement and the second SystemElement. Copying the argument order from that link would
// exchange the two references.
inline constexpr AssociationRow ArraySystemPortController = {"KAV_SASArraySystemPortController", "SameElement",
                                                      "SystemElement", FirstEndFirst, true};
inline constexpr AssociationRow ArraySystemDAPort = systemDeviceRow("KAV_SASArraySystemDAPort");
// The two primordial pools have separate rows for the system, capabilities and extent links, so a
// change to one pool's links usually needs its twin changed as well.
inline constexpr AssociationRow ArraySystemPrimordialPool = systemDeviceRow("KAV_SASArraySystemPrimordialPool");
inline constexpr AssociationRow ArraySystemPrimordialPoolNoRaid = systemDeviceRow("KAV_SASArraySystemPrimordialPoolNoRaid");
inline constexpr AssociationRow ArraySystemStoragePool = systemDeviceRow("KAV_SASArraySystemStoragePool");
// Bound to a class of its own further down, because the link also reports the space consumed. The
// NoRaid primordial pool has no matching row, so no concrete pool is linked to it here.
inline constexpr AssociationRow PrimordialPoolStoragePool = dependencyRow("KAV_SASPrimordialPoolStoragePool");
// The constructor order and the key order differ. The first argument becomes PartComponent and the
// second GroupComponent, but SecondEndFirst puts GroupComponent ahead of PartComponent in the
// keys.
inline constexpr AssociationRow ComputerSystemArraySystem = {"KAV_SASComputerSystemArraySystem", "PartComponent",
                                                      "GroupComponent", SecondEndFirst, true};
inline constexpr AssociationRow ArraySystemArrayController = systemDeviceRow("KAV_SASArraySystemArrayController");
inline constexpr AssociationRow ProductPhysicalPackage = systemDeviceRow("KAV_SASProductPhysicalPackage");
// As with the driver, firmware has one row for being installed on the system and one,
// FirmwareArraySystem, that carries the status. Here the second end, InstalledSoftware, leads the
// key order.
inline constexpr AssociationRow ArraySystemFirmware = {"KAV_SASArraySystemFirmware", "System", "InstalledSoftware",
                                                SecondEndFirst, true};
inline constexpr AssociationRow FirmwareArraySystem = dependencyRow("KAV_SASFirmwareArraySystem");
// First step of a chain that leads from the port to its endpoint, from the endpoint to the SCSI
// protocol controller, and from that controller to a volume.
inline constexpr AssociationRow DAPortSCSIProtocolEndpoint = dependencyRow("KAV_SASDAPortSCSIProtocolEndpoint");
inline constexpr AssociationRow PhysicalPackageArraySystem = dependencyRow("KAV_SASPhysicalPackageArraySystem");
// The location is the first end and the located element the second. The enclosure and disk package
// location rows keep the same order, so the three can be built alike.
inline constexpr AssociationRow PhysicalPackageArraySystemLocation = {"KAV_SASPhysicalPackageArraySystemLocation",
                                                               "PhysicalLocation", "Element", FirstEndFirst, true};
inline constexpr AssociationRow SCSIProtocolEndpointSCSIProtocolController = {
    "KAV_SASSCSIProtocolEndpointSCSIProtocolController", "AvailableSAP", "ManagedElement", FirstEndFirst, true};
// In the three capabilities rows the capabilities object comes first and the pool, as
// ManagedElement, second. The volume's setting row has its ManagedElement first instead, so
// argument order cannot be carried over between them.
inline constexpr AssociationRow PrimordialPoolStorageCapabilities = {"KAV_SASPrimordialPoolStorageCapabilities",
                                                              "Capabilities", "ManagedElement", FirstEndFirst, true};
inline constexpr AssociationRow PrimordialPoolNoRaidStorageCapabilities = {
    "KAV_SASPrimordialPoolNoRaidStorageCapabilities", "Capabilities", "ManagedElement", FirstEndFirst, true};
inline constexpr AssociationRow StoragePoolStorageCapabilities = {"KAV_SASStoragePoolStorageCapabilities", "Capabilities",
                                                           "ManagedElement", FirstEndFirst, true};
// the consolidated status
inline constexpr AssociationRow StorageSpecificCollectionArraySystem =
    memberOfCollectionRow("KAV_SASStorageSpecificCollectionArraySystem");
// The first end is the Dependent, yet the Antecedent leads the key order because of
// SecondEndFirst.
inline constexpr AssociationRow StorageGroupHostedCollection = {"KAV_SASStorageGroupHostedCollection", "Dependent",
                                                         "Antecedent", SecondEndFirst, true};
// a logical drive
inline constexpr AssociationRow StorageVolumeStorageSetting = {"KAV_SASStorageVolumeStorageSetting", "ManagedElement",
                                                        "SettingData", FirstEndFirst, true};
inline constexpr AssociationRow ArraySystemStorageVolume = systemDeviceRow("KAV_SASArraySystemStorageVolume");
// Has no plain alias: its class needs the volume's own type to read the volume number, which the
// generic association does not offer.
inline constexpr AssociationRow SCSIProtocolControllerStorageVolume =
    dependencyRow("KAV_SASSCSIProtocolControllerStorageVolume");
inline constexpr AssociationRow StoragePoolStorageVolume = dependencyRow("KAV_SASStoragePoolStorageVolume");
// a box
inline constexpr AssociationRow ArraySystemStorageEnclosureProcessor =
    systemDeviceRow("KAV_SASArraySystemStorageEnclosureProcessor");
// Together with DriveCageDiskPhysicalPackage and DiskPhysicalPackageDiskDrive, this lets a client
// walk from an enclosure to its cage, on to a disk package and finally to the drive.
inline constexpr AssociationRow StorageEnclosureDriveCage = systemDeviceRow("KAV_SASStorageEnclosureDriveCage");
inline constexpr AssociationRow StorageEnclosureEnclosureLocation = {"KAV_SASStorageEnclosureEnclosureLocation",
                                                              "PhysicalLocation", "Element", FirstEndFirst, true};
// Enclosure firmware, like disk drive firmware, has just this one status-carrying link; there is
// no separate InstalledSoftware row as there is for the HBA's firmware and driver.
inline constexpr AssociationRow StorageEnclosureProcessorEnclosureFirmware =
    dependencyRow("KAV_SASStorageEnclosureProcessorEnclosureFirmware");
inline constexpr AssociationRow StorageEnclosureStorageEnclosureProcessor =
    dependencyRow("KAV_SASStorageEnclosureStorageEnclosureProcessor");
// a drive
inline constexpr AssociationRow ArraySystemDiskDrive = systemDeviceRow("KAV_SASArraySystemDiskDrive");
inline constexpr AssociationRow ArraySystemStorageExtent = systemDeviceRow("KAV_SASArraySystemStorageExtent");
inline constexpr AssociationRow DiskDriveDiskDriveFirmware = dependencyRow("KAV_SASDiskDriveDiskDriveFirmware");
inline constexpr AssociationRow DiskPhysicalPackageDiskDrive = dependencyRow("KAV_SASDiskPhysicalPackageDiskDrive");
inline constexpr AssociationRow DiskPhysicalPackageDiskDriveLocation = {"KAV_SASDiskPhysicalPackageDiskDriveLocation",
                                                                 "PhysicalLocation", "Element", FirstEndFirst, true};
// Three rows tie an extent to a pool, one for each kind of pool. The class name is what tells them
// apart, since all three take their shape from systemDeviceRow.
inline constexpr AssociationRow PrimordialPoolNoRaidStorageExtent =
    systemDeviceRow("KAV_SASPrimordialPoolNoRaidStorageExtent");
inline constexpr AssociationRow StoragePoolStorageExtent = systemDeviceRow("KAV_SASStoragePoolStorageExtent");
inline constexpr AssociationRow PrimordialPoolStorageExtent = systemDeviceRow("KAV_SASPrimordialPoolStorageExtent");
inline constexpr AssociationRow StorageExtentStorageVolume = dependencyRow("KAV_SASStorageExtentStorageVolume");
// Extents that belong to a redundancy set are its members, with the set as first end. Spares use
// the dependency row below instead, so a client can tell a spare from a member by the class of the
// link.
inline constexpr AssociationRow StorageRedundancySetStorageExtent = {"KAV_SASStorageRedundancySetStorageExtent",
                                                              "Collection", "Member", FirstEndFirst, true};
inline constexpr AssociationRow SpareExtentStorageRedundancySet = dependencyRow("KAV_SASSpareExtentStorageRedundancySet");
inline constexpr AssociationRow DriveCageDiskPhysicalPackage = systemDeviceRow("KAV_SASDriveCageDiskPhysicalPackage");
// Application and boot loader firmware of a carrier each get an element link and an installed
// link. The element links are bound to CarrierFirmwareAssociation and so carry the upgrade
// condition; the installed links have no added properties.
inline constexpr AssociationRow KesloCarrierAppElementFirmwareIdentity = {
    "KAV_SASKesloCarrierAppElementFirmwareIdentity", "Dependent", "Antecedent", FirstEndFirst};
// The first end, System, also leads the keys here, whereas the HBA's own installed-software rows
// put InstalledSoftware first. Code that relies on key order must not treat the two alike.
inline constexpr AssociationRow KesloCarrierAppInstalledFirmwareIdentity = {
    "KAV_SASKesloCarrierAppInstalledFirmwareIdentity", "System", "InstalledSoftware", FirstEndFirst};
inline constexpr AssociationRow KesloCarrierBootldrElementFirmwareIdentity = {
    "KAV_SASKesloCarrierBootldrElementFirmwareIdentity", "Dependent", "Antecedent", FirstEndFirst};
inline constexpr AssociationRow KesloCarrierBootldrInstalledFirmwareIdentity = {
    "KAV_SASKesloCarrierBootldrInstalledFirmwareIdentity", "System", "InstalledSoftware", FirstEndFirst};
} // namespace SASRows

// A firmware or driver identity's link to what runs it: "ElementSoftwareStatus"
// current and installed.
class SoftwareStatusAssociation : public EndAssociation {
public:
    using EndAssociation::EndAssociation;

protected:
    void addProperties(CmpiCpp::CmpiInstance& inst) override
    {
        // The property is an array because both states hold at once: 2 for current and 6 for
        // installed. The values are fixed and do not depend on the firmware at either end.
        inst.addProperty("ElementSoftwareStatus", uint16Array({2, 6}));
    }
};

// A carrier firmware's link to its drive: the status and "UpgradeCondition"
// owner upgradeable.
class CarrierFirmwareAssociation : public SoftwareStatusAssociation {
public:
    static const int SASFirmwareCurrent = 2;
    static const int SASFirmwareInstalled = 6;
    static const int SASFirmwareOwnerUpgrade = 3;
    using SoftwareStatusAssociation::SoftwareStatusAssociation;

protected:
    void addProperties(CmpiCpp::CmpiInstance& inst) override
    {
        // The base call must stay: this override replaces the inherited one, and without the call
        // the instance would lose ElementSoftwareStatus and carry UpgradeCondition alone.
        SoftwareStatusAssociation::addProperties(inst);
        inst.addProperty("UpgradeCondition", static_cast<CMPIUint16>(SASFirmwareOwnerUpgrade));
    }
};

// The volume's setting is its current and default one.
class VolumeSettingAssociation : public EndAssociation {
public:
    // IsDefault and IsCurrent are separate enumerations that happen to share the value 1, which is
    // why each has its own constant.
    static const int IsDefaultIsDefault = 1;
    static const int IsCurrentIsCurrent = 1;
    using EndAssociation::EndAssociation;

protected:
    void addProperties(CmpiCpp::CmpiInstance& inst) override
    {
        // The constants are plain ints, so the casts are what hand the values over as 16-bit
        // unsigned properties.
        inst.addProperty("IsCurrent", static_cast<CMPIUint16>(IsCurrentIsCurrent));
        inst.addProperty("IsDefault", static_cast<CMPIUint16>(IsDefaultIsDefault));
    }
};

using KAV_SASInstalledSoftwareIdentityDriver = Association<SASRows::InstalledSoftwareIdentityDriver>;
using KAV_SASElementSoftwareIdentityDriver =
    Association<SASRows::ElementSoftwareIdentityDriver, SoftwareStatusAssociation>;
using KAV_SASArraySystemSCSIProtocolController = Association<SASRows::ArraySystemSCSIProtocolController>;
using KAV_SASArraySystemPortController = Association<SASRows::ArraySystemPortController>;
using KAV_SASArraySystemDAPort = Association<SASRows::ArraySystemDAPort>;
using KAV_SASArraySystemPrimordialPool = Association<SASRows::ArraySystemPrimordialPool>;
using KAV_SASArraySystemPrimordialPoolNoRaid = Association<SASRows::ArraySystemPrimordialPoolNoRaid>;
using KAV_SASArraySystemStoragePool = Association<SASRows::ArraySystemStoragePool>;
using KAV_SASComputerSystemArraySystem = Association<SASRows::ComputerSystemArraySystem>;
using KAV_SASArraySystemArrayController = Association<SASRows::ArraySystemArrayController>;
using KAV_SASProductPhysicalPackage = Association<SASRows::ProductPhysicalPackage>;
using KAV_SASArraySystemFirmware = Association<SASRows::ArraySystemFirmware>;
using KAV_SASFirmwareArraySystem = Association<SASRows::FirmwareArraySystem, SoftwareStatusAssociation>;
using KAV_SASDAPortSCSIProtocolEndpoint = Association<SASRows::DAPortSCSIProtocolEndpoint>;
using KAV_SASPhysicalPackageArraySystem = Association<SASRows::PhysicalPackageArraySystem>;
using KAV_SASPhysicalPackageArraySystemLocation = Association<SASRows::PhysicalPackageArraySystemLocation>;
using KAV_SASSCSIProtocolEndpointSCSIProtocolController =
    Association<SASRows::SCSIProtocolEndpointSCSIProtocolController>;
using KAV_SASPrimordialPoolStorageCapabilities = Association<SASRows::PrimordialPoolStorageCapabilities>;
using KAV_SASPrimordialPoolNoRaidStorageCapabilities = Association<SASRows::PrimordialPoolNoRaidStorageCapabilities>;
using KAV_SASStoragePoolStorageCapabilities = Association<SASRows::StoragePoolStorageCapabilities>;
using KAV_SASStorageSpecificCollectionArraySystem = Association<SASRows::StorageSpecificCollectionArraySystem>;
using KAV_SASStorageGroupHostedCollection = Association<SASRows::StorageGroupHostedCollection>;
using KAV_SASStorageVolumeStorageSetting =
    Association<SASRows::StorageVolumeStorageSetting, VolumeSettingAssociation>;
using KAV_SASArraySystemStorageVolume = Association<SASRows::ArraySystemStorageVolume>;
using KAV_SASArraySystemStorageEnclosureProcessor = Association<SASRows::ArraySystemStorageEnclosureProcessor>;
using KAV_SASStorageEnclosureDriveCage = Association<SASRows::StorageEnclosureDriveCage>;
using KAV_SASStorageEnclosureEnclosureLocation = Association<SASRows::StorageEnclosureEnclosureLocation>;
using KAV_SASStorageEnclosureProcessorEnclosureFirmware =
    Association<SASRows::StorageEnclosureProcessorEnclosureFirmware, SoftwareStatusAssociation>;
using KAV_SASStorageEnclosureStorageEnclosureProcessor =
    Association<SASRows::StorageEnclosureStorageEnclosureProcessor>;
using KAV_SASArraySystemDiskDrive = Association<SASRows::ArraySystemDiskDrive>;
using KAV_SASArraySystemStorageExtent = Association<SASRows::ArraySystemStorageExtent>;
using KAV_SASDiskDriveDiskDriveFirmware =
    Association<SASRows::DiskDriveDiskDriveFirmware, SoftwareStatusAssociation>;
using KAV_SASDiskPhysicalPackageDiskDrive = Association<SASRows::DiskPhysicalPackageDiskDrive>;
using KAV_SASDiskPhysicalPackageDiskDriveLocation = Association<SASRows::DiskPhysicalPackageDiskDriveLocation>;
using KAV_SASPrimordialPoolNoRaidStorageExtent = Association<SASRows::PrimordialPoolNoRaidStorageExtent>;
using KAV_SASStoragePoolStorageExtent = Association<SASRows::StoragePoolStorageExtent>;
using KAV_SASPrimordialPoolStorageExtent = Association<SASRows::PrimordialPoolStorageExtent>;
using KAV_SASStorageExtentStorageVolume = Association<SASRows::StorageExtentStorageVolume>;
using KAV_SASStorageRedundancySetStorageExtent = Association<SASRows::StorageRedundancySetStorageExtent>;
using KAV_SASSpareExtentStorageRedundancySet = Association<SASRows::SpareExtentStorageRedundancySet>;
using KAV_SASDriveCageDiskPhysicalPackage = Association<SASRows::DriveCageDiskPhysicalPackage>;
using KAV_SASKesloCarrierAppElementFirmwareIdentity =
    Association<SASRows::KesloCarrierAppElementFirmwareIdentity, CarrierFirmwareAssociation>;
using KAV_SASKesloCarrierAppInstalledFirmwareIdentity = Association<SASRows::KesloCarrierAppInstalledFirmwareIdentity>;
using KAV_SASKesloCarrierBootldrElementFirmwareIdentity =
    Association<SASRows::KesloCarrierBootldrElementFirmwareIdentity, CarrierFirmwareAssociation>;
using KAV_SASKesloCarrierBootldrInstalledFirmwareIdentity =
    Association<SASRows::KesloCarrierBootldrInstalledFirmwareIdentity>;

// The host's PCI device of the HBA is the same element as its port
// controller; the path is logged once, when the link is made.
class KAV_SASPortControllerPCIDevice : public Association<SASRows::PortControllerPCIDevice> {
public:
    // The first end is an object path rather than a managed instance, so the PCI device can be
    // linked without this module holding an object for it.
    KAV_SASPortControllerPCIDevice(Logger& log, const std::string& nameSpace, const CmpiCpp::CmpiObjectPath& pci,
                                   CmpiManagedInstance* portController)
        : Association(log, nameSpace, pci, portController)
    {
        // The string returned by str() is a temporary that lives until the end of this statement,
        // so its c_str() pointer is valid for the call but must not be kept.
        _log.info("creating association to PCI Device path %s", pci.str().c_str());
    }
};

// The concrete pool uses the RAID drives' space (megabytes, as it was when
// the pool was made).
class KAV_SASPrimordialPoolStoragePool : public EndAssociation {
public:
    // The pool is passed on twice: to the base as the second end, and to a member of its own type,
    // since addProperties needs getTotalSpace.
    KAV_SASPrimordialPoolStoragePool(Logger& log, const std::string& nameSpace, CmpiManagedInstance* primordialPool,
                                     KAV_SASStoragePool* storagePool)
        : EndAssociation(SASRows::PrimordialPoolStoragePool, log, nameSpace, primordialPool, storagePool),
          _storagePool(storagePool)
    {
    }

protected:
    void addProperties(CmpiCpp::CmpiInstance& inst) override
    {
        _log.info("getInstance()");
        // The figure is asked of the pool on each call and not copied at construction, so the link
        // follows whatever getTotalSpace returns.
        inst.addProperty("SpaceConsumed", static_cast<CMPIUint64>(_storagePool->getTotalSpace()));
    }

private:
    // Borrowed, not owned: nothing here deletes it, so the pool must outlive any use of this link.
    KAV_SASStoragePool* _storagePool;
};

// A volume takes its size in bytes from the concrete pool.
class KAV_SASStoragePoolStorageVolume : public EndAssociation {
public:
    // The base is built before _volume is set, so nothing run from the base constructor may count
    // on the volume pointer.
    KAV_SASStoragePoolStorageVolume(Logger& log, const std::string& nameSpace, CmpiManagedInstance* storagePool,
                                    KAV_SASStorageVolume* volume)
        : EndAssociation(SASRows::StoragePoolStorageVolume, log, nameSpace, storagePool, volume), _volume(volume)
    {
    }

protected:
    void addProperties(CmpiCpp::CmpiInstance& inst) override
    {
        _log.info("getInstance()");
        // The volume's whole size counts as space taken from the pool; a volume whose
        // getTotalSpace returns 1073741824 is reported with exactly that number, without
        // conversion.
        inst.addProperty("SpaceConsumed", static_cast<CMPIUint64>(_volume->getTotalSpace()));
    }

private:
    // Borrowed like the pool pointer above; it must stay valid for as long as properties can be
    // requested.
    KAV_SASStorageVolume* _volume;
};

// The SCSI protocol controller exposes a volume by its number, read-write.
class KAV_SASSCSIProtocolControllerStorageVolume : public EndAssociation {
public:
    static const int DeviceAccessReadWrite = 2;
    KAV_SASSCSIProtocolControllerStorageVolume(Logger& log, const std::string& nameSpace,
                                               CmpiManagedInstance* scsiController, KAV_SASStorageVolume* volume)
        : EndAssociation(SASRows::SCSIProtocolControllerStorageVolume, log, nameSpace, scsiController, volume),
          _volume(volume)
    {
    }

protected:
    void addProperties(CmpiCpp::CmpiInstance& inst) override
    {
        // The number goes out as decimal text without padding or prefix: index 0 gives "0" and
        // index 12 gives "12".
        inst.addProperty("DeviceNumber", std::to_string(_volume->getStorageVolumeIndex()));
        // Read-write is stated for each volume alike; the volume's state is not consulted.
        inst.addProperty("DeviceAccess", static_cast<CMPIUint16>(DeviceAccessReadWrite));
    }

private:
    // Not owned. It is read at each request, so the device number follows the index the volume
    // reports at that moment.
    KAV_SASStorageVolume* _volume;
};

} // namespace KAV

#endif

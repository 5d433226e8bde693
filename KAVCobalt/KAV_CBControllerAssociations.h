#ifndef KAV_KAV_CBCONTROLLERASSOCIATIONS_H
#define KAV_KAV_CBCONTROLLERASSOCIATIONS_H
// The associations among one controller's own instances (packages,
// product, locations, firmware, port controller, DA port, SCSI protocol
// endpoint and controller) and from them to the array system, the
// controller, the host system and the controller's PCI device. Each row
// gives the roles of the constructor's two ends, in the order the
// constructor takes them, and which of them comes first in the keys.

#include "PathAssociation.h"

namespace KAV {

// The firmware as the array system's current and installed software,
// which its owner upgrades.
class CBFirmwareIdentity : public EndAssociation {
public:
    static const int CBFirmwareCurrent = 2;
    static const int CBFirmwareInstalled = 6;
    static const int CBFirmwareOwnerUpgrade = 3;
    using EndAssociation::EndAssociation;

protected:
    void addProperties(CmpiCpp::CmpiInstance& inst) override
    {
        CmpiCpp::CmpiArray status =
            CmpiCpp::makeCmpiArray(CmpiCpp::CmpiBroker(KAVUtil::getBroker()), 2, CMPI_uint16);
        status.setElementAt(0, static_cast<CMPIUint16>(CBFirmwareCurrent));
        status.setElementAt(1, static_cast<CMPIUint16>(CBFirmwareInstalled));
        inst.addProperty("ElementSoftwareStatus", status);
        inst.addProperty("UpgradeCondition", static_cast<CMPIUint16>(CBFirmwareOwnerUpgrade));
    }
};

// The port controller and the host's PCI device of the controller (the
// first end, a fixed path) as one element.
class CBPCIDeviceIdentity : public EndAssociation {
public:
    CBPCIDeviceIdentity(const AssociationRow& row, Logger& log, const std::string& nameSpace,
                        const AssociationEnd& pciDevice, const AssociationEnd& portController)
        : EndAssociation(row, log, nameSpace, pciDevice, portController)
    {
        _log.info("creating association to PCI Device path %s", pciDevice.path().str().c_str());
    }
};

constexpr AssociationRow CBPhysicalPackageArraySystemRow = {"KAV_CBPhysicalPackageArraySystem", "Antecedent",
                                                            "Dependent", SecondEndFirst};
constexpr AssociationRow CBFirmwareArraySystemRow = {"KAV_CBFirmwareArraySystem", "Antecedent", "Dependent",
                                                     SecondEndFirst};
constexpr AssociationRow CBArraySystemFirmwareRow = {"KAV_CBArraySystemFirmware", "System", "InstalledSoftware",
                                                     FirstEndFirst};
constexpr AssociationRow CBPortControllerPCIDeviceRow = {"KAV_CBPortControllerPCIDevice", "SystemElement",
                                                         "SameElement", FirstEndFirst};
constexpr AssociationRow CBArraySystemPortControllerRow = {"KAV_CBArraySystemPortController", "SameElement",
                                                           "SystemElement", FirstEndFirst};
constexpr AssociationRow CBPhysicalPackagePortControllerRow = {"KAV_CBPhysicalPackagePortController", "Antecedent",
                                                               "Dependent", SecondEndFirst};
constexpr AssociationRow CBComputerSystemPortControllerRow = {"KAV_CBComputerSystemPortController", "GroupComponent",
                                                              "PartComponent", FirstEndFirst};
constexpr AssociationRow CBProductPhysicalPackageRow = {"KAV_CBProductPhysicalPackage", "GroupComponent",
                                                        "PartComponent", FirstEndFirst};
constexpr AssociationRow CBPhysicalPackageArraySystemLocationRow = {"KAV_CBPhysicalPackageArraySystemLocation",
                                                                    "Element", "PhysicalLocation", SecondEndFirst};
constexpr AssociationRow CBArrayControllerPhysicalPackageArrayControllerRow = {
    "KAV_CBArrayControllerPhysicalPackageArrayController", "Antecedent", "Dependent", SecondEndFirst};
constexpr AssociationRow CBPhysicalPackageArrayControllerPhysicalPackageRow = {
    "KAV_CBPhysicalPackageArrayControllerPhysicalPackage", "GroupComponent", "PartComponent", SecondEndFirst};
constexpr AssociationRow CBArrayControllerPhysicalPackageArrayControllerLocationRow = {
    "KAV_CBArrayControllerPhysicalPackageArrayControllerLocation", "Element", "PhysicalLocation", SecondEndFirst};
constexpr AssociationRow CBArraySystemDAPortRow = {"KAV_CBArraySystemDAPort", "GroupComponent", "PartComponent",
                                                   FirstEndFirst};
constexpr AssociationRow CBArraySystemSCSIProtocolEndpointRow = {"KAV_CBArraySystemSCSIProtocolEndpoint",
                                                                 "Antecedent", "Dependent", FirstEndFirst};
constexpr AssociationRow CBDAPortSCSIProtocolEndpointRow = {"KAV_CBDAPortSCSIProtocolEndpoint", "Antecedent",
                                                            "Dependent", SecondEndFirst};
constexpr AssociationRow CBArraySystemSCSIProtocolControllerRow = {"KAV_CBArraySystemSCSIProtocolController",
                                                                   "GroupComponent", "PartComponent", FirstEndFirst};
constexpr AssociationRow CBSCSIProtocolEndpointSCSIProtocolControllerRow = {
    "KAV_CBSCSIProtocolEndpointSCSIProtocolController", "AvailableSAP", "ManagedElement", FirstEndFirst};

// The constructor's two ends, in order, after the logger and namespace.
using KAV_CBPhysicalPackageArraySystem = Association<CBPhysicalPackageArraySystemRow>; // package, array
using KAV_CBFirmwareArraySystem = Association<CBFirmwareArraySystemRow, CBFirmwareIdentity>; // firmware, array
using KAV_CBArraySystemFirmware = Association<CBArraySystemFirmwareRow>;                  // array, firmware
using KAV_CBPortControllerPCIDevice =
    Association<CBPortControllerPCIDeviceRow, CBPCIDeviceIdentity>; // PCI device path, port controller
using KAV_CBArraySystemPortController = Association<CBArraySystemPortControllerRow>;       // array, port controller
using KAV_CBPhysicalPackagePortController = Association<CBPhysicalPackagePortControllerRow>; // package, port controller
using KAV_CBComputerSystemPortController =
    Association<CBComputerSystemPortControllerRow>; // host system path, port controller
using KAV_CBProductPhysicalPackage = Association<CBProductPhysicalPackageRow>;        // product, package
using KAV_CBPhysicalPackageArraySystemLocation =
    Association<CBPhysicalPackageArraySystemLocationRow>; // package, array system location
using KAV_CBArrayControllerPhysicalPackageArrayController =
    Association<CBArrayControllerPhysicalPackageArrayControllerRow>; // controller package, array controller
using KAV_CBPhysicalPackageArrayControllerPhysicalPackage =
    Association<CBPhysicalPackageArrayControllerPhysicalPackageRow>; // package, controller package
using KAV_CBArrayControllerPhysicalPackageArrayControllerLocation =
    Association<CBArrayControllerPhysicalPackageArrayControllerLocationRow>; // controller package, its location
using KAV_CBArraySystemDAPort = Association<CBArraySystemDAPortRow>;                  // array, DA port
using KAV_CBArraySystemSCSIProtocolEndpoint = Association<CBArraySystemSCSIProtocolEndpointRow>; // array, endpoint
using KAV_CBDAPortSCSIProtocolEndpoint = Association<CBDAPortSCSIProtocolEndpointRow>; // DA port, endpoint
using KAV_CBArraySystemSCSIProtocolController =
    Association<CBArraySystemSCSIProtocolControllerRow>; // array, protocol controller
using KAV_CBSCSIProtocolEndpointSCSIProtocolController =
    Association<CBSCSIProtocolEndpointSCSIProtocolControllerRow>; // endpoint, protocol controller

} // namespace KAV

#endif

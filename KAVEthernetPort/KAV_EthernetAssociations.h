/*
 * Declares the associations as compile-time rows bound to a shared template, so a plain one needs
 * a row and an alias but no class of its own. Where an association carries fixed values, its alias
 * also names a small subclass of EndAssociation whose addProperties override supplies them. The
 * provider's factory creates the instances through the aliases, and the order of the two ends it
 * passes decides which role each one gets.
 */
#ifndef KAV_KAV_ETHERNETASSOCIATIONS_H
#define KAV_KAV_ETHERNETASSOCIATIONS_H
// The Ethernet module's fifteen two-ended associations: class, the roles
// of the constructor's two ends, which comes first in the keys, and the
// fixed values four of them add.

#include "PathAssociation.h"
#include "ProviderClass.h"

namespace KAV {

// "ElementSoftwareStatus" {2, 6}: current and installed.
class SoftwareStatusAssociation : public EndAssociation {
public:
    using EndAssociation::EndAssociation;

protected:
    // Shared by the firmware and the software identity. The property is multi-valued, so a single
    // association states both values at once.
    void addProperties(CmpiCpp::CmpiInstance& inst) override
    {
        inst.addProperty("ElementSoftwareStatus", uint16Array({2, 6}));
    }
};

// Every gateway is the default one, reached first.
class DefaultGatewayAssociation : public EndAssociation {
public:
    using EndAssociation::EndAssociation;

protected:
    // Applies to every gateway link alike; nothing is read from the route.
    void addProperties(CmpiCpp::CmpiInstance& inst) override
    {
        inst.addProperty("IsDefault", true);
        // The cast fixes the property's type as uint16, since a bare 0 is an int.
        inst.addProperty("OrderOfAccess", static_cast<CMPIUint16>(0));
    }
};

// "FrameType" 1: Ethernet.
class EthernetFrameAssociation : public EndAssociation {
public:
    using EndAssociation::EndAssociation;

protected:
    // The value is the same for each instance, whatever its two ends are.
    void addProperties(CmpiCpp::CmpiInstance& inst) override
    {
        inst.addProperty("FrameType", static_cast<CMPIUint16>(1));
    }
};

// Rows are constexpr because they serve as template arguments below. Here the constructor's first
// end, the package, becomes "Element" and the second, the location, "PhysicalLocation". The class
// name in the row and the alias are spelled separately and nothing ties them together, so a rename
// has to change both.
constexpr AssociationRow EthCtrlPkgLocationRow = {"KAV_EthernetControllerPhysicalPackageEthernetControllerLocation",
                                                  "Element", "PhysicalLocation", FirstEndFirst};
constexpr AssociationRow EthCtrlPkgControllerRow = {"KAV_EthernetControllerPhysicalPackageEthernetController",
                                                    "Antecedent", "Dependent", FirstEndFirst};
// The controller is passed first and is the "Dependent" here, whereas in the package row above it
// is passed second. For the call with (ctrl, fw) the result is Dependent = controller, Antecedent
// = firmware. Swapped arguments would still compile, as the factory holds both as base class
// pointers.
constexpr AssociationRow EthFirmwareIdentityRow = {"KAV_EthernetElementFirmwareIdentity", "Dependent",
                                                   "Antecedent", FirstEndFirst};
constexpr AssociationRow EthSoftwareIdentityRow = {"KAV_EthernetElementSoftwareIdentity", "Dependent",
                                                   "Antecedent", FirstEndFirst};
// The second end is given as an object path from KAVUtil, not as an instance of this module.
constexpr AssociationRow EthCtrlPCIDeviceRow = {"KAV_EthernetPortControllerPCIDevice", "SameElement",
                                                "SystemElement", FirstEndFirst};
constexpr AssociationRow EthCtrlPortRow = {"KAV_EthernetPortControllerEthernetPort", "Antecedent", "Dependent",
                                           FirstEndFirst};
// The computer system is the group and is passed first, also as a path; the port is its part.
constexpr AssociationRow EthDeviceRow = {"KAV_EthernetDevice", "GroupComponent", "PartComponent", FirstEndFirst};
constexpr AssociationRow EthPortLANRow = {"KAV_EthernetPortToLANEndpoint", "Antecedent", "Dependent",
                                          FirstEndFirst};
// As in the other two access point rows, for IP endpoints and gateways, the system is passed first
// and is the "Antecedent".
constexpr AssociationRow EthLANHostedRow = {"KAV_EthernetLANHostedAccessPoint", "Antecedent", "Dependent",
                                            FirstEndFirst};
// Created only for ports whose record reports statistics as available, so a port may have no such
// link.
constexpr AssociationRow EthStatisticalDataRow = {"KAV_EthernetPortStatisticalData", "ManagedElement", "Stats",
                                                  FirstEndFirst};
constexpr AssociationRow EthIPHostedRow = {"KAV_EthIPHostedAccessPoint", "Antecedent", "Dependent", FirstEndFirst};
// The gateway is passed first: the IP endpoint depends on it, not the other way round.
constexpr AssociationRow EthRemoteToIPRow = {"KAV_EthernetRemoteAccessAvailableToIPEndpoint", "Antecedent",
                                             "Dependent", FirstEndFirst};
constexpr AssociationRow EthRemoteHostedRow = {"KAV_EthernetRemoteServiceHostedAccessPoint", "Antecedent",
                                               "Dependent", FirstEndFirst};
constexpr AssociationRow EthIPBindsLANRow = {"KAV_IPBindsToEthernetLANEndpoint", "Antecedent", "Dependent",
                                             FirstEndFirst};
// The one row with SecondEndFirst. The factory passes (collection, system), so the collection is
// the "Dependent", yet the system's "Antecedent" leads the keys. The key order is thus Antecedent,
// Dependent, as in the access point rows; with FirstEndFirst it would be turned round.
constexpr AssociationRow EthGroupHostedRow = {"KAV_EthernetGroupHostedCollection", "Dependent", "Antecedent",
                                              SecondEndFirst};

using KAV_EthernetControllerPhysicalPackageEthernetControllerLocation =
    Association<EthCtrlPkgLocationRow>;                                                        // package, location
using KAV_EthernetControllerPhysicalPackageEthernetController = Association<EthCtrlPkgControllerRow>; // package, ctrl
using KAV_EthernetElementFirmwareIdentity =
    Association<EthFirmwareIdentityRow, SoftwareStatusAssociation>; // controller, firmware
using KAV_EthernetElementSoftwareIdentity =
    Association<EthSoftwareIdentityRow, SoftwareStatusAssociation>;                   // controller, driver
using KAV_EthernetPortControllerPCIDevice = Association<EthCtrlPCIDeviceRow>;         // controller, PCI device
using KAV_EthernetPortControllerEthernetPort = Association<EthCtrlPortRow>;           // controller, port
using KAV_EthernetDevice = Association<EthDeviceRow>;                                 // system, port
using KAV_EthernetPortToLANEndpoint = Association<EthPortLANRow>;                     // port, LAN endpoint
using KAV_EthernetLANHostedAccessPoint = Association<EthLANHostedRow>;                // system, LAN endpoint
using KAV_EthernetPortStatisticalData = Association<EthStatisticalDataRow>;           // port, statistics
using KAV_EthIPHostedAccessPoint = Association<EthIPHostedRow>;                       // system, IP endpoint
using KAV_EthernetRemoteAccessAvailableToIPEndpoint =
    Association<EthRemoteToIPRow, DefaultGatewayAssociation>;                          // gateway, IP endpoint
using KAV_EthernetRemoteServiceHostedAccessPoint = Association<EthRemoteHostedRow>;   // system, gateway
using KAV_IPBindsToEthernetLANEndpoint = Association<EthIPBindsLANRow, EthernetFrameAssociation>; // LAN, IP
using KAV_EthernetGroupHostedCollection = Association<EthGroupHostedRow>;             // collection, system

} // namespace KAV

#endif

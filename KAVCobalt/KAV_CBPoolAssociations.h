#ifndef KAV_KAV_CBPOOLASSOCIATIONS_H
#define KAV_KAV_CBPOOLASSOCIATIONS_H
// The associations of the initiator SAS ports and endpoints, the driver
// identity, the pools and capabilities and the status collection: class,
// the roles of the constructor's two ends, which comes first in the keys.

#include "CobaltController.h"
#include "PathAssociation.h"

namespace KAV {

// Initiator ports and endpoints.
constexpr AssociationRow CBArraySystemISASPortRow = {"KAV_CBArraySystemISASPort", "GroupComponent", "PartComponent",
                                                     FirstEndFirst};
constexpr AssociationRow CBArraySystemISASSCSIProtocolEndpointRow = {"KAV_CBArraySystemISASSCSIProtocolEndpoint",
                                                                     "Antecedent", "Dependent", FirstEndFirst};
constexpr AssociationRow CBISASPortISASSCSIProtocolEndpointRow = {"KAV_CBISASPortISASSCSIProtocolEndpoint",
                                                                  "Antecedent", "Dependent", SecondEndFirst};
constexpr AssociationRow CBPortControllerISASPortRow = {"KAV_CBPortControllerISASPort", "Antecedent", "Dependent",
                                                        SecondEndFirst};

using KAV_CBArraySystemISASPort = Association<CBArraySystemISASPortRow>; // array, initiator port
using KAV_CBArraySystemISASSCSIProtocolEndpoint =
    Association<CBArraySystemISASSCSIProtocolEndpointRow>; // array, initiator endpoint
using KAV_CBISASPortISASSCSIProtocolEndpoint =
    Association<CBISASPortISASSCSIProtocolEndpointRow>;                      // initiator port, its endpoint
using KAV_CBPortControllerISASPort = Association<CBPortControllerISASPortRow>; // port controller, initiator port

// Driver identity.
constexpr AssociationRow CBInstalledSoftwareIdentityDriverRow = {"KAV_CBInstalledSoftwareIdentityDriver", "System",
                                                                 "InstalledSoftware", FirstEndFirst};
constexpr AssociationRow CBElementSoftwareIdentityDriverRow = {"KAV_CBElementSoftwareIdentityDriver", "Antecedent",
                                                               "Dependent", SecondEndFirst};

// The driver as the array system's current, installed software.
class CBElementSoftwareAssociation : public EndAssociation {
public:
    static const int CBFirmwareCurrent = 2;
    static const int CBFirmwareInstalled = 6;
    static const int CBFirmwareOwnerUpgrade = 3;
    using EndAssociation::EndAssociation;

protected:
    void addProperties(CmpiCpp::CmpiInstance& inst) override;
};

using KAV_CBInstalledSoftwareIdentityDriver = Association<CBInstalledSoftwareIdentityDriverRow>; // array, driver
using KAV_CBElementSoftwareIdentityDriver =
    Association<CBElementSoftwareIdentityDriverRow, CBElementSoftwareAssociation>; // driver, array

// Pools and capabilities.
constexpr AssociationRow CBArraySystemStoragePoolRow = {"KAV_CBArraySystemStoragePool", "GroupComponent",
                                                        "PartComponent", FirstEndFirst};
constexpr AssociationRow CBArraySystemPrimordialPoolRow = {"KAV_CBArraySystemPrimordialPool", "GroupComponent",
                                                           "PartComponent", FirstEndFirst};
constexpr AssociationRow CBPrimordialPoolStorageCapabilitiesRow = {"KAV_CBPrimordialPoolStorageCapabilities",
                                                                   "ManagedElement", "Capabilities", FirstEndFirst};
constexpr AssociationRow CBStoragePoolStorageCapabilitiesRow = {"KAV_CBStoragePoolStorageCapabilities",
                                                                "ManagedElement", "Capabilities", FirstEndFirst};
constexpr AssociationRow CBPrimordialPoolStoragePoolRow = {"KAV_CBPrimordialPoolStoragePool", "Antecedent",
                                                           "Dependent", SecondEndFirst};

using KAV_CBArraySystemStoragePool = Association<CBArraySystemStoragePoolRow>;       // array, pool
using KAV_CBArraySystemPrimordialPool = Association<CBArraySystemPrimordialPoolRow>; // array, primordial pool
using KAV_CBPrimordialPoolStorageCapabilities =
    Association<CBPrimordialPoolStorageCapabilitiesRow>; // primordial pool, its capabilities
using KAV_CBStoragePoolStorageCapabilities =
    Association<CBStoragePoolStorageCapabilitiesRow>; // pool, its capabilities

// The primordial pool gives the pool its space: "SpaceConsumed" is what
// the controller's last-seen drives have allocated to logical drives.
class KAV_CBPrimordialPoolStoragePool : public EndAssociation {
public:
    static const std::string _name; // "KAV_CBPrimordialPoolStoragePool"
    KAV_CBPrimordialPoolStoragePool(Logger& log, const std::string& nameSpace, CmpiManagedInstance* primordialPool,
                                    CmpiManagedInstance* storagePool, CobaltController* cb)
        : EndAssociation(CBPrimordialPoolStoragePoolRow, log, nameSpace, primordialPool, storagePool), _cb(cb)
    {
    }

protected:
    void addProperties(CmpiCpp::CmpiInstance& inst) override;

private:
    CobaltController* const _cb;
};

// Status collection.
constexpr AssociationRow CBStorageSpecificCollectionArraySystemRow = {"KAV_CBStorageSpecificCollectionArraySystem",
                                                                      "Collection", "Member", SecondEndFirst};
constexpr AssociationRow CBStorageGroupHostedCollectionRow = {"KAV_CBStorageGroupHostedCollection", "Antecedent",
                                                              "Dependent", FirstEndFirst};

using KAV_CBStorageSpecificCollectionArraySystem =
    Association<CBStorageSpecificCollectionArraySystemRow>; // collection, array
using KAV_CBStorageGroupHostedCollection =
    Association<CBStorageGroupHostedCollectionRow>; // host system path, collection

} // namespace KAV

#endif

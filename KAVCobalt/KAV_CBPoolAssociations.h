#ifndef KAV_KAV_CBPOOLASSOCIATIONS_H
#define KAV_KAV_CBPOOLASSOCIATIONS_H
// The associations of the initiator SAS ports and endpoints, the driver
// identity, the pools and capabilities and the status collection: class,
// the roles of the constructor's two ends, which comes first in the keys.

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

} // namespace KAV

#endif

#ifndef KAV_BLADEASSOCIATIONS_H
#define KAV_BLADEASSOCIATIONS_H
// The enclosure module's six associations: class, the roles of the
// constructor's two ends (end A first in the keys). Their ends are paths
// taken when the module was built.

#include "PathAssociation.h"

namespace KAV {

constexpr AssociationRow RackhiveComponentRow = {"KAV_RackhiveComponent", "GroupComponent", "PartComponent",
                                                 FirstEndFirst};
constexpr AssociationRow BladeEnclosureGroupHostedCollectionRow = {"KAV_BladeEnclosureGroupHostedCollection",
                                                                   "Antecedent", "Dependent", FirstEndFirst};
constexpr AssociationRow MemberOfBladeEnclosureCollectionRow = {"KAV_MemberOfBladeEnclosureCollection", "Collection",
                                                                "Member", FirstEndFirst};
constexpr AssociationRow BladeEnclosureElementFWIdentityRow = {"KAV_BladeEnclosureElementFWIdentity", "Antecedent",
                                                               "Dependent", FirstEndFirst};
constexpr AssociationRow BladeEnclosureInstalledFWIdentityRow = {"KAV_BladeEnclosureInstalledFWIdentity", "System",
                                                                 "InstalledSoftware", FirstEndFirst};
constexpr AssociationRow BladeCSElementLocationRow = {"KAV_BladeCSElementLocation", "Element", "PhysicalLocation",
                                                      FirstEndFirst};

using KAV_RackhiveComponent = Association<RackhiveComponentRow>; // enclosure, computer system
using KAV_BladeEnclosureGroupHostedCollection =
    Association<BladeEnclosureGroupHostedCollectionRow>;                                  // computer system, collection
using KAV_MemberOfBladeEnclosureCollection = Association<MemberOfBladeEnclosureCollectionRow>; // collection, enclosure
using KAV_BladeEnclosureInstalledFWIdentity = Association<BladeEnclosureInstalledFWIdentityRow>; // enclosure, firmware
using KAV_BladeCSElementLocation = Association<BladeCSElementLocationRow>; // computer system, location

// The firmware's association adds its upgrade condition and status.
class KAV_BladeEnclosureElementFWIdentity : public EndAssociation {
public:
    static const std::string _name;
    // firmware, enclosure
    KAV_BladeEnclosureElementFWIdentity(Logger& log, const std::string& nameSpace, const AssociationEnd& firmware,
                                        const AssociationEnd& enclosure)
        : EndAssociation(BladeEnclosureElementFWIdentityRow, log, nameSpace, firmware, enclosure)
    {
    }

protected:
    void addProperties(CmpiCpp::CmpiInstance& inst) override;
};

} // namespace KAV

#endif

#ifndef KAV_GENERICASSOCIATIONS_H
#define KAV_GENERICASSOCIATIONS_H
// The three generic associations of two managed instances that differ only
// in their class name, as rows of the one association template
// (PathAssociation.h): the constructor's first end takes the first role
// and comes first in the path, the other end is asked for first.
//
//   constexpr AssociationRow ArraySystemDAPortRow = systemDeviceRow("KAV_SASArraySystemDAPort");
//   using KAV_SASArraySystemDAPort = Association<ArraySystemDAPortRow>;

#include "PathAssociation.h"

namespace KAV {

// CIM_Dependency: Antecedent, Dependent.
constexpr AssociationRow dependencyRow(const char* className)
{
    return {className, "Antecedent", "Dependent", FirstEndFirst};
}
// CIM_SystemDevice: GroupComponent, PartComponent.
constexpr AssociationRow systemDeviceRow(const char* className)
{
    return {className, "GroupComponent", "PartComponent", FirstEndFirst};
}
// CIM_MemberOfCollection: Member, Collection.
constexpr AssociationRow memberOfCollectionRow(const char* className)
{
    return {className, "Member", "Collection", FirstEndFirst};
}

} // namespace KAV

#endif

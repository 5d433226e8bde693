#ifndef KAV_KAV_CBASSOCIATIONS_H
#define KAV_KAV_CBASSOCIATIONS_H
// The array module's two-ended associations: class, the roles of the
// constructor's two ends, and which comes first in the keys.

#include "PathAssociation.h"

namespace KAV {

constexpr AssociationRow CBComputerSystemArraySystemRow = {"KAV_CBComputerSystemArraySystem", "GroupComponent",
                                                           "PartComponent", FirstEndFirst};
constexpr AssociationRow CBArraySystemArrayControllerRow = {"KAV_CBArraySystemArrayController", "GroupComponent",
                                                            "PartComponent", FirstEndFirst};

using KAV_CBComputerSystemArraySystem = Association<CBComputerSystemArraySystemRow>;   // host system path, array
using KAV_CBArraySystemArrayController = Association<CBArraySystemArrayControllerRow>; // array, controller

} // namespace KAV

#endif

/*
 * Defines sixteen association classes without writing a method: each alias instantiates
 * PathAssociation with one constexpr row. The row is a template argument, so each association is a
 * type of its own and its names are fixed at compile time. The two ends are given in constructor
 * order, while the last column decides the order of the keys, so the two can differ. A new
 * association needs both a row and an alias.
 */
#ifndef KAV_MEMORYASSOCIATIONS_H
#define KAV_MEMORYASSOCIATIONS_H
// The memory provider's sixteen associations, rows of the one two-ended
// association: class, the roles of the first and second end in
// constructor order, and which comes first among the keys.

#include "PathAssociation.h"

namespace KAV {

namespace MemoryRows {
// Columns are positional and the first three are texts: swapping the two roles would still
// compile, yet put each path under the other's role. Here the first path becomes GroupComponent
// and is also the first key.
constexpr AssociationRow SystemMemoryBoard = {"KAV_SystemMemoryBoard", "GroupComponent", "PartComponent", FirstEndFirst};
constexpr AssociationRow SystemMemoryBoardSlot = {"KAV_SystemMemoryBoardSlot", "GroupComponent", "PartComponent",
                                                  FirstEndFirst};
constexpr AssociationRow SystemMemoryModule = {"KAV_SystemMemoryModule", "GroupComponent", "PartComponent",
                                               FirstEndFirst};
constexpr AssociationRow SystemMemoryModuleSlot = {"KAV_SystemMemoryModuleSlot", "GroupComponent", "PartComponent",
                                                   FirstEndFirst};
constexpr AssociationRow SystemMemory = {"KAV_SystemMemory", "GroupComponent", "PartComponent", FirstEndFirst};
// In this row and the next the first path passed takes the Antecedent role, so callers must keep
// that order.
constexpr AssociationRow MemoryBoardInSlot = {"KAV_MemoryBoardInSlot", "Antecedent", "Dependent", FirstEndFirst};
constexpr AssociationRow MemoryModuleInSlot = {"KAV_MemoryModuleInSlot", "Antecedent", "Dependent", FirstEndFirst};
constexpr AssociationRow MemoryModuleSlotOnBoard = {"KAV_MemoryModuleSlotOnBoard", "GroupComponent", "PartComponent",
                                                    FirstEndFirst};
constexpr AssociationRow MemoryModuleOnBoard = {"KAV_MemoryModuleOnBoard", "GroupComponent", "PartComponent",
                                                FirstEndFirst};
// Constructor order and key order part here: the caller passes the Antecedent first, but Dependent
// comes first among the keys.
constexpr AssociationRow RealizesMemoryModule = {"KAV_RealizesMemoryModule", "Antecedent", "Dependent",
                                                 SecondEndFirst};
// The element is passed first and its location second, with PhysicalLocation ahead of Element in
// the keys; the board slot row below does the same.
constexpr AssociationRow MemoryModuleSlotElementLocation = {"KAV_MemoryModuleSlotElementLocation", "Element",
                                                            "PhysicalLocation", SecondEndFirst};
constexpr AssociationRow MemoryBoardSlotElementLocation = {"KAV_MemoryBoardSlotElementLocation", "Element",
                                                           "PhysicalLocation", SecondEndFirst};
constexpr AssociationRow HostedMemoryCollection = {"KAV_HostedMemoryCollection", "Antecedent", "Dependent",
                                                   FirstEndFirst};
// The roles differ from those of the collection's row above: OwningElement and OwnedElement stand
// in place of Antecedent and Dependent.
constexpr AssociationRow HostedMemoryRedundancySet = {"KAV_HostedMemoryRedundancySet", "OwningElement",
                                                      "OwnedElement", FirstEndFirst};
// The collection is the first path and the member the second; with two ends per object, a
// collection of four members takes four objects.
constexpr AssociationRow MemberOfMemoryCollection = {"KAV_MemberOfMemoryCollection", "Collection", "Member",
                                                     FirstEndFirst};
constexpr AssociationRow MemberOfMemoryRedundancySet = {"KAV_MemberOfMemoryRedundancySet", "Collection", "Member",
                                                        FirstEndFirst};
} // namespace MemoryRows

using KAV_SystemMemoryBoard = PathAssociation<MemoryRows::SystemMemoryBoard>;
using KAV_SystemMemoryBoardSlot = PathAssociation<MemoryRows::SystemMemoryBoardSlot>;
using KAV_SystemMemoryModule = PathAssociation<MemoryRows::SystemMemoryModule>;
using KAV_SystemMemoryModuleSlot = PathAssociation<MemoryRows::SystemMemoryModuleSlot>;
using KAV_SystemMemory = PathAssociation<MemoryRows::SystemMemory>;
using KAV_MemoryBoardInSlot = PathAssociation<MemoryRows::MemoryBoardInSlot>;
using KAV_MemoryModuleInSlot = PathAssociation<MemoryRows::MemoryModuleInSlot>;
using KAV_MemoryModuleSlotOnBoard = PathAssociation<MemoryRows::MemoryModuleSlotOnBoard>;
using KAV_MemoryModuleOnBoard = PathAssociation<MemoryRows::MemoryModuleOnBoard>;
using KAV_RealizesMemoryModule = PathAssociation<MemoryRows::RealizesMemoryModule>;
using KAV_MemoryModuleSlotElementLocation = PathAssociation<MemoryRows::MemoryModuleSlotElementLocation>;
using KAV_MemoryBoardSlotElementLocation = PathAssociation<MemoryRows::MemoryBoardSlotElementLocation>;
using KAV_HostedMemoryCollection = PathAssociation<MemoryRows::HostedMemoryCollection>;
using KAV_HostedMemoryRedundancySet = PathAssociation<MemoryRows::HostedMemoryRedundancySet>;
using KAV_MemberOfMemoryCollection = PathAssociation<MemoryRows::MemberOfMemoryCollection>;
using KAV_MemberOfMemoryRedundancySet = PathAssociation<MemoryRows::MemberOfMemoryRedundancySet>;

} // namespace KAV

#endif

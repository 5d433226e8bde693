/*
 * Ties each association class to a constant row and makes a distinct type of it by passing the row
 * as a template argument. The row gives the role of each end and the key order, but not the
 * classes of the ends, so the argument order noted beside each alias decides which object gets
 * which role. The firmware element identity also passes PowerFirmwareIdentityBase, through which
 * two more properties reach its instances.
 */
#ifndef KAV_KAV_POWERSUPPLYASSOCIATIONS_H
#define KAV_KAV_POWERSUPPLYASSOCIATIONS_H
// The power supply module's twelve plain associations: class, the roles of
// the constructor's two ends, and which comes first in the keys. The two
// memberships are in KAV_PowerCollection.h.

#include "PathAssociation.h"

namespace KAV {

// FirstEndFirst keeps the constructor's order: for (supply, module) the keys are Dependent, the
// supply, then Antecedent, the module.
constexpr AssociationRow RealizesPowerSupplyRow = {"KAV_RealizesPowerSupply", "Dependent", "Antecedent",
                                                   FirstEndFirst};
// The ends are passed as (module, chassis), but SecondEndFirst turns the keys round:
// GroupComponent, the chassis, comes before PartComponent, the module.
constexpr AssociationRow SystemPhysicalPowerSupplyRow = {"KAV_SystemPhysicalPowerSupply", "PartComponent",
                                                         "GroupComponent", SecondEndFirst};
constexpr AssociationRow SystemPowerSupplyRow = {"KAV_SystemPowerSupply", "PartComponent", "GroupComponent",
                                                 SecondEndFirst};
constexpr AssociationRow HostedPowerRedundancySetRow = {"KAV_HostedPowerRedundancySet", "OwnedElement",
                                                        "OwningElement", SecondEndFirst};
constexpr AssociationRow HostedPowerCollectionRow = {"KAV_HostedPowerCollection", "Dependent", "Antecedent",
                                                     SecondEndFirst};
constexpr AssociationRow PowerSupplyElementLocationRow = {"KAV_PowerSupplyElementLocation", "PhysicalLocation",
                                                          "Element", FirstEndFirst};
// The module is the Dependent here but the Antecedent in RealizesPowerSupplyRow: a role belongs to
// the association, not to the class of the end.
constexpr AssociationRow PowerSupplyInSlotRow = {"KAV_PowerSupplyInSlot", "Dependent", "Antecedent", FirstEndFirst};
constexpr AssociationRow SystemPowerSupplySlotRow = {"KAV_SystemPowerSupplySlot", "PartComponent", "GroupComponent",
                                                     SecondEndFirst};
// The supply is passed first, yet the meter leads the keys because it is the second end.
constexpr AssociationRow AssociatedPowerMeterRow = {"KAV_AssociatedPowerMeter", "Dependent", "Antecedent",
                                                    SecondEndFirst};
constexpr AssociationRow SystemPowerMeterRow = {"KAV_SystemPowerMeter", "PartComponent", "GroupComponent",
                                                SecondEndFirst};
// The ends are (firmware, system) here and (system, firmware) in the next row. Both use
// SecondEndFirst, so the keys start with the system here and with the firmware there.
constexpr AssociationRow PowerControllerInstalledFirmwareIdentityRow = {
    "KAV_PowerControllerInstalledFirmwareIdentity", "InstalledSoftware", "System", SecondEndFirst};
constexpr AssociationRow PowerControllerElementFirmwareIdentityRow = {
    "KAV_PowerControllerElementFirmwareIdentity", "Dependent", "Antecedent", SecondEndFirst};

// The firmware's link to the system it runs: how it may be upgraded and
// what state it is in.
class PowerFirmwareIdentityBase : public EndAssociation {
public:
    static const CMPIUint16 PowerUpgradeConditionOwner = 3;
    // The two status values are published together, not as alternatives.
    static const CMPIUint16 PowerElementStatusCurrent = 2;
    static const CMPIUint16 PowerElementStatusInstalled = 6;
    using EndAssociation::EndAssociation;

protected:
    // Adds constants only; nothing is read from the power controller, so each instance shows the
    // same condition and status.
    void addProperties(CmpiCpp::CmpiInstance& inst) override
    {
        CmpiCpp::CmpiBroker broker(KAVUtil::getBroker());
        inst.addProperty("UpgradeCondition", PowerUpgradeConditionOwner);
        // The length must cover the indexes set below, and the element type must match the
        // CMPIUint16 constants: a third status would need length 3 and index 2.
        CmpiCpp::CmpiArray status = CmpiCpp::makeCmpiArray(broker, 2, CMPI_uint16);
        status.setElementAt(0, PowerElementStatusCurrent);
        status.setElementAt(1, PowerElementStatusInstalled);
        inst.addProperty("ElementSoftwareStatus", status);
    }
};

using KAV_RealizesPowerSupply = Association<RealizesPowerSupplyRow>;                 // supply, module
using KAV_SystemPhysicalPowerSupply = Association<SystemPhysicalPowerSupplyRow>;     // module, chassis
using KAV_SystemPowerSupply = Association<SystemPowerSupplyRow>;                     // supply, system
using KAV_HostedPowerRedundancySet = Association<HostedPowerRedundancySetRow>;       // set, system
using KAV_HostedPowerCollection = Association<HostedPowerCollectionRow>;             // collection, system
using KAV_PowerSupplyElementLocation = Association<PowerSupplyElementLocationRow>;   // location, module
using KAV_PowerSupplyInSlot = Association<PowerSupplyInSlotRow>;                     // module, slot
using KAV_SystemPowerSupplySlot = Association<SystemPowerSupplySlotRow>;             // slot, chassis
using KAV_AssociatedPowerMeter = Association<AssociatedPowerMeterRow>;               // supply, meter
using KAV_SystemPowerMeter = Association<SystemPowerMeterRow>;                       // meter, system
using KAV_PowerControllerInstalledFirmwareIdentity =
    Association<PowerControllerInstalledFirmwareIdentityRow>;                        // firmware, system
// system, firmware: the firmware ("Antecedent") comes first in the keys.
using KAV_PowerControllerElementFirmwareIdentity =
    Association<PowerControllerElementFirmwareIdentityRow, PowerFirmwareIdentityBase>;

} // namespace KAV

#endif

/*
 * Binds each association's class name and roles to a type at compile time: a row is the template
 * argument of Association, so an alias needs no code of its own. Two of the twelve rows have no
 * alias, because their associations carry properties besides the references and are declared as
 * classes on EndAssociation. The provider passes the ends in the row's order, so swapping two
 * roles here without swapping the constructor arguments there would publish the references
 * backwards.
 */
#ifndef KAV_CPUASSOCIATIONS_H
#define KAV_CPUASSOCIATIONS_H
// The processor provider's twelve associations, rows of the one two-ended
// association: class, the roles of the first and second end in
// constructor order, and which comes first among the keys. Ends are the
// module's own instances or fixed paths (the computer system, the chassis,
// the collection).

#include "ManagedResourceAdapters/CPUMRA/CPUMRA.h"
#include "PathAssociation.h"

namespace KAV {

namespace CPURows {
constexpr AssociationRow SystemProcessor = {"KAV_SystemProcessor", "PartComponent", "GroupComponent", FirstEndFirst};
constexpr AssociationRow SystemPhysicalProcessor = {"KAV_SystemPhysicalProcessor", "PartComponent", "GroupComponent",
                                                    FirstEndFirst};
constexpr AssociationRow ProcessorElementCapabilities = {"KAV_ProcessorElementCapabilities", "ManagedElement",
                                                         "Capabilities", FirstEndFirst};
// Built as (processor, chip) but keyed chip first: SecondEndFirst puts Antecedent ahead of
// Dependent.
constexpr AssociationRow RealizesProcessor = {"KAV_RealizesProcessor", "Dependent", "Antecedent", SecondEndFirst};
// Element is the chip, not the logical processor: the provider passes (location, chip).
constexpr AssociationRow ProcessorElementLocation = {"KAV_ProcessorElementLocation", "PhysicalLocation", "Element",
                                                     FirstEndFirst};
constexpr AssociationRow AssociatedProcessorCacheMemory = {"KAV_AssociatedProcessorCacheMemory", "Antecedent",
                                                           "Dependent", FirstEndFirst};
// Built as (core, processor), so the part leads in the constructor and the group among the keys;
// HWThreadComponent below has its group, the core, first in both.
constexpr AssociationRow ProcessorCoreComponent = {"KAV_ProcessorCoreComponent", "PartComponent", "GroupComponent",
                                                   SecondEndFirst};
constexpr AssociationRow HWThreadComponent = {"KAV_HWThreadComponent", "GroupComponent", "PartComponent",
                                              FirstEndFirst};
constexpr AssociationRow HostedProcessorCollection = {"KAV_HostedProcessorCollection", "Antecedent", "Dependent",
                                                      FirstEndFirst};
constexpr AssociationRow MemberOfProcessorCollection = {"KAV_MemberOfProcessorCollection", "Collection", "Member",
                                                        FirstEndFirst};
// The two firmware rows take their ends in opposite order: (firmware, system) here, (system,
// firmware) in the next. Both key the second end first, so System leads here and Antecedent, the
// firmware, there.
constexpr AssociationRow SPSInstalledFirmwareIdentity = {"KAV_SPSInstalledFirmwareIdentity", "InstalledSoftware",
                                                         "System", SecondEndFirst};
constexpr AssociationRow SPSElementFirmwareIdentity = {"KAV_SPSElementFirmwareIdentity", "Dependent", "Antecedent",
                                                       SecondEndFirst};
} // namespace CPURows

using KAV_SystemProcessor = Association<CPURows::SystemProcessor>;
using KAV_SystemPhysicalProcessor = Association<CPURows::SystemPhysicalProcessor>;
using KAV_ProcessorElementCapabilities = Association<CPURows::ProcessorElementCapabilities>;
using KAV_RealizesProcessor = Association<CPURows::RealizesProcessor>;
using KAV_ProcessorElementLocation = Association<CPURows::ProcessorElementLocation>;
using KAV_ProcessorCoreComponent = Association<CPURows::ProcessorCoreComponent>;
using KAV_HWThreadComponent = Association<CPURows::HWThreadComponent>;
using KAV_HostedProcessorCollection = Association<CPURows::HostedProcessorCollection>;
using KAV_MemberOfProcessorCollection = Association<CPURows::MemberOfProcessorCollection>;
using KAV_SPSInstalledFirmwareIdentity = Association<CPURows::SPSInstalledFirmwareIdentity>;

// The cache's association carries six properties of the cache record
// before its two references.
class KAV_AssociatedProcessorCacheMemory : public EndAssociation {
public:
    static const std::string _name;
    KAV_AssociatedProcessorCacheMemory(Logger& log, const std::string& nameSpace, CmpiManagedInstance* cache,
                                       CmpiManagedInstance* processor, const CPUMRACacheObject& cacheData);
    // Replaces the whole build instead of the addProperties hook that the firmware's class uses,
    // since the cache's properties have to come ahead of the references.
    CmpiCpp::CmpiInstance getInstance() override;

private:
    // Held by value: the constructor is given an entry of the cache list in a record that the
    // provider refills for the next processor, so a reference would not outlast the walk.
    CPUMRACacheObject _cacheData;
};

// The firmware's association adds its upgrade condition and status.
class KAV_SPSElementFirmwareIdentity : public EndAssociation {
public:
    static const std::string _name;
    static const unsigned short PowerUpgradeConditionOwner = 3;
    static const unsigned short PowerElementStatusCurrent = 2;
    static const unsigned short PowerElementStatusInstalled = 6;
    KAV_SPSElementFirmwareIdentity(Logger& log, const std::string& nameSpace, const CmpiCpp::CmpiObjectPath& system,
                                   CmpiManagedInstance* firmware);

protected:
    void addProperties(CmpiCpp::CmpiInstance& inst) override;
};

} // namespace KAV

#endif

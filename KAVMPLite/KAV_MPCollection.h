/*
 * Ties processors, their collection and its status view together as managed instances, and
 * declares the links between them as types made from constant rows. The collection stores a status
 * that is rebuilt pass by pass, and the view holds plain pointers to the collection and the
 * processors to read from them. A client's change enters through the membership, which alters the
 * processor's flag and leaves the collection's status for a later pass.
 */
#ifndef KAV_KAV_MPCOLLECTION_H
#define KAV_KAV_MPCOLLECTION_H
// The collection of all management processors with its roll-up status,
// its consolidated status view, the membership through which a client
// writes a processor's "Included", and the module's plain associations.

#include <string>
#include <vector>

#include "CmpiCpp.h"
#include "CmpiManagedInstance.h"
#include "CmpiManagedInstanceCollection.h"
#include "DataStore.h"
#include "Logger.h"
#include "OpstatusUtils.h"
#include "PathAssociation.h"

namespace KAV {

// A forward declaration is enough here because only pointers to it appear; the source file needs
// the full type for its dynamic casts.
class KAV_ManagementProcessor;

class KAV_MPCollection : public CmpiManagedInstance {
public:
    static const std::string _name;
    KAV_MPCollection(Logger& log, const std::string& nameSpace, operationalStatus status, const std::string& statDesc);
    ~KAV_MPCollection() override;
    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
    CmpiCpp::CmpiName getClassName() override { return CmpiCpp::CmpiName(_name); }

    // The status and its text are handed out together, as they are always set together.
    void getOpStatus(operationalStatus& status, std::string& desc) const;
    void initMPCollectionStatus();
    // Folds one instance into the roll-up: the worst status of the
    // included processors.
    void manageDynamic(CmpiManagedInstance* mi, bool policyChanged);
    // Stays true from the pass that set it until clearPolicyChanged, so whoever acts on it has to
    // clear it, or the same change is seen again.
    bool getPolicyChanged() const { return _policyChanged; }
    void clearPolicyChanged() { _policyChanged = false; }
    void updateStatusFilter(CmpiManagedInstanceCollection& instances, DataStore* store);

private:
    const std::string _nameSpace;
    Logger _log;
    operationalStatus _status;
    // The text of the processor that first reached the current worst status, or "OK" after a
    // reset.
    std::string _statDesc;
    bool _policyChanged;
};

class KAV_MPConsolidatedStatusView : public CmpiManagedInstance {
public:
    static const std::string name;
    // Searches the instances for the collection and the processors, so it is to be constructed
    // after them.
    KAV_MPConsolidatedStatusView(Logger& log, const std::string& nameSpace, CmpiManagedInstanceCollection& instances);
    ~KAV_MPConsolidatedStatusView() override;
    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
    CmpiCpp::CmpiName getClassName() override { return CmpiCpp::CmpiName(name); }
    // Alerts 2, 3 and 4 when the collection's status changed.
    void manageDynamic(bool& visible, bool indicationsEnabled, const CmpiCpp::CmpiContext& context);

private:
    Logger _log;
    const std::string _nameSpace;
    const std::string _instanceID;
    // The status last seen by manageDynamic, not the current one; getInstance asks the collection
    // instead.
    operationalStatus _collectionstatus;
    // True until a first known status has been stored, which keeps that one from being reported as
    // a change.
    bool _firstStatus;
    // Not owned, and null when the instances held no collection; its users then fall back to the
    // unknown status.
    KAV_MPCollection* _mpColl;
    // Not owned. The order is that of the instances and sets the index in the view's member
    // arrays.
    std::vector<KAV_ManagementProcessor*> _MPs;
};

// The membership of a processor (the second end) in the collection.
class MPMembership : public EndAssociation {
public:
    using EndAssociation::EndAssociation;
    // Returns the path of the first end, the collection, and not that of the processor whose flag
    // was written.
    CmpiCpp::CmpiObjectPath modifyInstance(const CmpiCpp::CmpiInstance& inst, const char** properties,
                                           DataStore* store, std::vector<bool>* bits, bool& modified);

protected:
    void addProperties(CmpiCpp::CmpiInstance& inst) override;
};

// The firmware's link to its processor: how it may be upgraded and what
// state it is in.
class MPFirmwareIdentityBase : public EndAssociation {
public:
    using EndAssociation::EndAssociation;

protected:
    void addProperties(CmpiCpp::CmpiInstance& inst) override;
};

// A row gives the class name and the role names of the two ends. It is also the template argument
// of its association below, so links with equal roles, such as the two with "GroupComponent" and
// "PartComponent", still become separate types.
constexpr AssociationRow MPMemberOfCollectionRow = {"KAV_MPMemberOfCollection", "Collection", "Member",
                                                    FirstEndFirst, true};
constexpr AssociationRow MPHostedCollectionRow = {"KAV_MPHostedCollection", "Antecedent", "Dependent", FirstEndFirst, true};
constexpr AssociationRow MPComponentCSRow = {"KAV_MPComponentCS", "GroupComponent", "PartComponent", FirstEndFirst, true};
// This row leaves out the last value, which the other rows set to true, so that member takes its
// default here.
constexpr AssociationRow MPScopedConsolidatedStatusViewRow = {"KAV_MPScopedConsolidatedStatusView", "Antecedent",
                                                              "Dependent", SecondEndFirst};
constexpr AssociationRow MPElementFirmwareIdentityRow = {"KAV_MPElementFirmwareIdentity", "Antecedent", "Dependent",
                                                         FirstEndFirst, true};
constexpr AssociationRow MPInstalledFirmwareIdentityRow = {"KAV_MPInstalledFirmwareIdentity", "InstalledSoftware",
                                                           "System", SecondEndFirst, true};
constexpr AssociationRow MPControllerMPRow = {"KAV_MPControllerMP", "GroupComponent", "PartComponent", FirstEndFirst, true};
constexpr AssociationRow MPControllerPCIDeviceRow = {"KAV_MPControllerPCIDevice", "SameElement", "SystemElement",
                                                     SecondEndFirst, true};

using KAV_MPMemberOfCollection = Association<MPMemberOfCollectionRow, MPMembership>;             // collection, processor
using KAV_MPHostedCollection = Association<MPHostedCollectionRow>;                              // system, collection
using KAV_MPComponentCS = Association<MPComponentCSRow>;                                        // system, processor
using KAV_MPScopedConsolidatedStatusView = Association<MPScopedConsolidatedStatusViewRow>;      // system, view
using KAV_MPElementFirmwareIdentity = Association<MPElementFirmwareIdentityRow, MPFirmwareIdentityBase>; // fw, mp
using KAV_MPInstalledFirmwareIdentity = Association<MPInstalledFirmwareIdentityRow>;            // firmware, processor
using KAV_MPControllerMP = Association<MPControllerMPRow>;                                      // processor, controller
using KAV_MPControllerPCIDevice = Association<MPControllerPCIDeviceRow>;                        // controller, PCI device

} // namespace KAV

#endif

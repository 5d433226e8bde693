#ifndef KAV_KAV_POWERCOLLECTION_H
#define KAV_KAV_POWERCOLLECTION_H
// The power redundancy sets, the one power collection of all supplies, and
// the two memberships through which a client writes a supply's "Included".

#include <string>
#include <vector>

#include "CmpiCpp.h"
#include "CmpiManagedInstance.h"
#include "CmpiManagedInstanceCollection.h"
#include "DataStore.h"
#include "Logger.h"
#include "ManagedResourceAdapters/PowerSupplyMRA/PowerSupplyMRA.h"
#include "PathAssociation.h"
#include "RedundancySet.h"

namespace KAV {

class KAV_PowerSupply;

class KAV_PowerSupplyIndication;

// What makes the power set differ from the cooling set: its record, its
// texts and events, sizes left out when unread, and that only leaving
// non-redundancy restores.
struct PowerRedundancyTraits {
    using State = powerSupplyRedundancyStateEnum;
    using Record = PowerSupplyMRARedundancyDataObject;
    using Sender = KAV_PowerSupplyIndication;
    static const RedundancySetText text;
    static MRAStatusEnum readState(Record& r, State& s) { return r.getPowerSupplyRedundancyState(s); }
    static MRAStatusEnum readGroupId(Record& r, int& g) { return r.getPowerSupplyRedundancyGroupId(g); }
    static MRAStatusEnum readMinNeeded(Record& r, int& n) { return r.getPowerSupplyMinRequiredForRedundancyToRun(n); }
    static MRAStatusEnum readMaxSupported(Record& r, int& n) { return r.getPowerSupplyMaxSupportedForRedundancy(n); }
    static bool restored(RedundancyState old, RedundancyState now)
    {
        return old == RedundancyNone && now != RedundancyFailed;
    }
    static const std::string& senderNameSpace(const std::string& own) { return own; }
    static void send(Sender& sender, int event, int setNumber, const std::string& element,
                     const CmpiCpp::CmpiContext& context);
};

static_assert(FullyRedundant == 1 && DegradedRedundancyFailure == 2 && NonRedundant == 3 && OverallFailure == 4,
              "the adapter numbers its redundancy states as RedundancyState");
extern template class RedundancySet<PowerRedundancyTraits>;

class KAV_PowerRedundancySet : public RedundancySet<PowerRedundancyTraits> {
public:
    static const std::string _name;
    KAV_PowerRedundancySet(Logger& log, const std::string& nameSpace, int id,
                           const PowerSupplyMRARedundancyDataObject& rec)
        : RedundancySet(_name, log, nameSpace, id, rec)
    {
    }
    // False when the set has supplies that are not OK and all of them are
    // excluded: then it does not count in the collection's roll-up.
    bool powerSupplyIncluded();

    std::vector<KAV_PowerSupply*> _powerSupplies; // the members, not owned
};

typedef CollectionStatus powerCollectionStatusEnum;

powerCollectionStatusEnum updateWorstPowerSupply(powerCollectionStatusEnum current, powerSupplyStatusEnum status);
powerCollectionStatusEnum updateWorstPowerSupplyinSet(powerCollectionStatusEnum current,
                                                      powerSupplyStatusEnum status, bool removedFromFailed);
powerCollectionStatusEnum updateWorstRedundancy(powerCollectionStatusEnum current,
                                                powerSupplyRedundancyStateEnum state, bool firstState,
                                                bool bootedNonRedundant);

class KAV_PowerCollection : public RedundantCollection {
public:
    static const std::string _name;
    KAV_PowerCollection(Logger& log, const std::string& nameSpace);

    void initPowerCollectionStatus() { _collectionState = CollectionOK; }
    powerCollectionStatusEnum getPowerCollectionStatus() const { return _collectionState; }
    // Folds one instance into the roll-up.
    void manageDynamic(CmpiManagedInstance* mi, bool policyChanged);
    bool getPolicyChanged() const { return _policyChanged; }
    void clearPolicyChanged() { _policyChanged = false; }
    // Start: every supply takes its stored "Included".
    void updateStatusFilter(CmpiManagedInstanceCollection& instances, DataStore* store);

private:
    bool _policyChanged;
};

// A membership of a supply (the first end) whose "Included" a client
// writes; the second end is the set or the collection.
class PowerMembership : public EndAssociation {
public:
    PowerMembership(const AssociationRow& row, Logger& log, const std::string& nameSpace,
                    const AssociationEnd& supply, const AssociationEnd& group);
    // Checks and applies the client's "Included"; modified tells whether
    // the value changed. Gives the path of the group end.
    CmpiCpp::CmpiObjectPath modifyInstance(const CmpiCpp::CmpiInstance& inst, const char** properties,
                                           DataStore* store, std::vector<bool>* bits, bool& modified);

protected:
    void addProperties(CmpiCpp::CmpiInstance& inst) override;
};

constexpr AssociationRow MemberOfPowerRedundancyRow = {"KAV_MemberOfPowerRedundancy", "Member", "Collection",
                                                       FirstEndFirst};
constexpr AssociationRow MemberOfPowerCollectionRow = {"KAV_MemberOfPowerCollection", "Member", "Collection",
                                                       FirstEndFirst};
using KAV_MemberOfPowerRedundancy = Association<MemberOfPowerRedundancyRow, PowerMembership>; // supply, set
using KAV_MemberOfPowerCollection = Association<MemberOfPowerCollectionRow, PowerMembership>; // supply, collection

} // namespace KAV

#endif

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

namespace KAV {

class KAV_PowerSupply;

class KAV_PowerRedundancySet : public CmpiManagedInstance {
public:
    static const std::string _name;
    KAV_PowerRedundancySet(Logger& log, const std::string& nameSpace, int id,
                           const PowerSupplyMRARedundancyDataObject& rec);
    ~KAV_PowerRedundancySet() override;
    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
    CmpiCpp::CmpiName getClassName() override { return CmpiCpp::CmpiName(_name); }
    // Reads the group's state and raises the redundancy events.
    void manageDynamic(bool indicationsEnabled, const CmpiCpp::CmpiContext& context);

    powerSupplyRedundancyStateEnum getRedundancyState() const { return _redundancyState; }
    bool getBootedNonRedundant() const { return _bootedNonRedundant; }
    bool getFirstStateCollection() const { return _firstStateCollection; }
    void clearFirstStateCollection() { _firstStateCollection = false; }
    // False when the set has supplies that are not OK and all of them are
    // excluded: then it does not count in the collection's roll-up.
    bool powerSupplyIncluded();

    std::vector<KAV_PowerSupply*> _powerSupplies; // the members, not owned

private:
    int groupNumber();

    const std::string _nameSpace;
    Logger _log;
    const int _id;
    powerSupplyRedundancyStateEnum _redundancyState;
    bool _firstStateCollection;
    bool _bootedNonRedundant;
    PowerSupplyMRARedundancyDataObject _powerSupplyMRARedundancyDataObject;
};

enum powerCollectionStatusEnum { CollectionOK = 0, CollectionUnknown = 1, CollectionDegraded = 2, CollectionError = 3 };

powerCollectionStatusEnum updateWorstPowerSupply(powerCollectionStatusEnum current, powerSupplyStatusEnum status);
powerCollectionStatusEnum updateWorstPowerSupplyinSet(powerCollectionStatusEnum current,
                                                      powerSupplyStatusEnum status, bool removedFromFailed);
powerCollectionStatusEnum updateWorstRedundancy(powerCollectionStatusEnum current,
                                                powerSupplyRedundancyStateEnum state, bool firstState,
                                                bool bootedNonRedundant);

class KAV_PowerCollection : public CmpiManagedInstance {
public:
    static const std::string _name;
    KAV_PowerCollection(Logger& log, const std::string& nameSpace);
    ~KAV_PowerCollection() override;
    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
    CmpiCpp::CmpiName getClassName() override { return CmpiCpp::CmpiName(_name); }

    void initPowerCollectionStatus() { _collectionState = CollectionOK; }
    powerCollectionStatusEnum getPowerCollectionStatus() const { return _collectionState; }
    // Folds one instance into the roll-up.
    void manageDynamic(CmpiManagedInstance* mi, bool policyChanged);
    bool getPolicyChanged() const { return _policyChanged; }
    void clearPolicyChanged() { _policyChanged = false; }
    // Start: every supply takes its stored "Included".
    void updateStatusFilter(CmpiManagedInstanceCollection& instances, DataStore* store);

private:
    const std::string _nameSpace;
    Logger _log;
    const int _id;
    powerCollectionStatusEnum _collectionState;
    bool _firstState;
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

/*
 * Works out the health of the power collection from its supplies and redundancy sets and lets
 * clients leave a supply out of it. The provider resets the collection's status and then passes it
 * the managed instances one at a time; manageDynamic folds each supply or set into
 * _collectionState through the updateWorst functions. The link between the parts is a supply's
 * _included flag: updateStatusFilter loads it from the store, PowerMembership shows and writes it,
 * and the roll-up obeys it.
 */
#include "KAV_PowerCollection.h"

#include "IncludedFilter.h"
#include "KAVUtil.h"
#include "KAV_PowerSupply.h"
#include "KAV_PowerSupplyIndication.h"
#include "ProviderClass.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_PowerRedundancySet::_name = "KAV_PowerRedundancySet";
const std::string KAV_PowerCollection::_name = "KAV_PowerCollection";

// ---- KAV_PowerRedundancySet ---------------------------------------------------

const RedundancySetText PowerRedundancyTraits::text = {
    "Power Redundancy Set ",
    " is a collection of fault tolerant power supplies that provide redundant power.",
    false,
    "PowerSupplyIndication",
    "start %d",
    "bootedNonRedundant end %d",
    "send redundancy failed indication",
    "Send power redundancy restored indication.",
    "Send power redundancy reduced indication.",
    "Send power redundancy lost indication.",
    "Send power redundancy set failed indication.",
    KAV_PowerSupplyIndication::PowerRedundancyRestored,
    KAV_PowerSupplyIndication::PowerRedundancyReduced,
    KAV_PowerSupplyIndication::PowerRedundancyLost,
    KAV_PowerSupplyIndication::PowerRedundancyFailed,
};

void PowerRedundancyTraits::send(KAV_PowerSupplyIndication& sender, int event, int setNumber,
                                 const std::string& element, const CmpiContext& context)
{
    sender.sendIndication(event, setNumber, element, context, nullptr);
}

// Generates the template's members for these traits in this translation unit, which is why the
// template's definitions have to be visible here.
template class RedundancySet<PowerRedundancyTraits>;

// Tells whether the set's redundancy state should count in the collection. The answer is false
// when at least one member is not OK and all such members are excluded. One excluded failed supply
// beside a good one gives false; a second failed supply that is included turns it to true. A set
// with no members, or with all of them OK, gives true.
bool KAV_PowerRedundancySet::powerSupplyIncluded()
{
    bool result = true;
    for (KAV_PowerSupply* ps : _powerSupplies) {
        // Anything but OK goes on to the check below, so a degraded or absent supply is treated
        // like a failed one here.
        if (ps->getPowerSupplyStatus() == OK)
            continue;
        _log.info("powerSupply is Failed...");
        if (ps->_included) {
            _log.info("One failed powerSupply _included is true!");
            result = true;
            // Needed because a later excluded supply would set the result back to false.
            break;
        }
        result = false;
    }
    _log.info("Returning included = %d", static_cast<int>(result));
    return result;
}

// ---- roll-up rules ------------------------------------------------------------

namespace {

// A supply that lost its input counts as failed.
DeviceHealth health(powerSupplyStatusEnum status)
{
    // NotPresent falls under the default and counts nothing by itself; updateWorstPowerSupplyinSet
    // passes the case of a supply pulled after a failure separately.
    switch (status) {
    case Degraded: return DeviceDegraded;
    case Failed:
    case ACInputLost: return DeviceFailed;
    default: return DeviceCountsNothing;
    }
}

} // namespace

powerCollectionStatusEnum updateWorstPowerSupply(powerCollectionStatusEnum current, powerSupplyStatusEnum status)
{
    return rollUpDevice(current, health(status));
}

powerCollectionStatusEnum updateWorstPowerSupplyinSet(powerCollectionStatusEnum current,
                                                      powerSupplyStatusEnum status, bool removedFromFailed)
{
    // The last argument is true for an absent supply that was removed while failed. NotPresent
    // with removedFromFailed gives DeviceCountsNothing and true, while Failed gives DeviceFailed
    // and false whatever the flag says.
    return rollUpDeviceInSet(current, health(status), status == NotPresent && removedFromFailed);
}

powerCollectionStatusEnum updateWorstRedundancy(powerCollectionStatusEnum current,
                                                powerSupplyRedundancyStateEnum state, bool firstState,
                                                bool bootedNonRedundant)
{
    // The cast carries the number over unchanged, so both enumerations must keep the same values
    // for the same states.
    return rollUpRedundancy(current, static_cast<RedundancyState>(state), firstState, bootedNonRedundant);
}

// ---- KAV_PowerCollection ------------------------------------------------------

namespace {

const CollectionText powerCollectionText = {
    "Power Collection",
    {{2, "Power supplies are operating properly"},
     {0, "Unknown status for power supplies"},
     {3, "Power supplies are degraded"},
     {6, "Power supplies have failed"}},
    CollectionOK,
    "This is a collection of all devices including power supplies that provide power. ",
};

} // namespace

KAV_PowerCollection::KAV_PowerCollection(Logger& log, const std::string& nameSpace)
    : RedundantCollection(_name, powerCollectionText, log, nameSpace), _policyChanged(false)
{
}

// Folds one instance into the status and ignores kinds other than supplies and redundancy sets. A
// full recomputation is initPowerCollectionStatus followed by one call for each managed instance.
void KAV_PowerCollection::manageDynamic(CmpiManagedInstance* mi, bool policyChanged)
{
    _log.info("manageDynamic()");
    powerCollectionStatusEnum current = _collectionState;
    _log.info("current collection status: %d", static_cast<int>(current));
    if (auto* ps = dynamic_cast<KAV_PowerSupply*>(mi)) {
        int g = ps->getPowerSupplyRedundancyGroupId();
        _log.info("this powerSupply->_included is: %d", static_cast<int>(ps->_included));
        // A group id of 0 or less means the supply is in no set, and it then counts only while
        // visible. A supply in a set is taken even when hidden, so that one pulled after a failure
        // can still count: group 0 and absent is skipped, group 2 and absent is passed on.
        if (ps->visible() && g <= 0) {
            if (ps->_included)
                current = updateWorstPowerSupply(current, ps->getPowerSupplyStatus());
        } else if (g > 0 && ps->_included) {
            current = updateWorstPowerSupplyinSet(current, ps->getPowerSupplyStatus(),
                                                  ps->getPowerSupplyRemovedFromFailed());
            _log.info("status returned by worst power in set: %d", static_cast<int>(current));
        }
    } else if (auto* set = dynamic_cast<KAV_PowerRedundancySet*>(mi)) {
        // When the set's trouble lies wholly with excluded supplies, its redundancy state is left
        // out too; otherwise excluding a supply would still leave the collection marked by the
        // lost redundancy.
        if (set->powerSupplyIncluded()) {
            _log.info("firststate: %d", static_cast<int>(set->getFirstStateCollection()));
            _log.info("bootedNonRedundant: %d", static_cast<int>(set->getBootedNonRedundant()));
            current = updateWorstRedundancy(current, set->getRedundancyState(), set->getFirstStateCollection(),
                                            set->getBootedNonRedundant());
            _log.info("redundancystate: %d", static_cast<int>(set->getRedundancyState()));
            _log.info("status returned by worst redun: %d", static_cast<int>(current));
            // Cleared after updateWorstRedundancy has used it. A set that was skipped above keeps
            // its flag for the first time it does count.
            set->clearFirstStateCollection();
        }
    }
    if (current != _collectionState && !_firstState)
        _log.info("send collection state change indication");
    // This raises the flag but does not lower it, so a pass with false keeps an earlier change
    // pending until clearPolicyChanged.
    if (policyChanged) {
        _log.info("setting policy changed flag");
        _policyChanged = true;
    }
    // Cleared by the first instance of whatever kind, after which updateStatusFilter returns
    // without loading anything.
    _firstState = false;
    _collectionState = current;
    _log.info("new collection status: %d", static_cast<int>(current));
}

void KAV_PowerCollection::updateStatusFilter(CmpiManagedInstanceCollection& instances, DataStore* store)
{
    _log.info("updateStatusFilter Start");
    if (!_firstState || store == nullptr)
        return;
    _log.info("firstState is True");
    for (unsigned z = 0; z < instances.size(); ++z) {
        auto* ps = dynamic_cast<KAV_PowerSupply*>(instances.getManagedInstance(z));
        if (ps == nullptr)
            continue;
        _log.info("updateStatusFilter: powerSupply found in collection...");
        // Every supply, present or not, takes the value stored for it, so
        // that one put in later keeps what a client chose for it.
        std::string key = ps->getPath().str();
        // A supply with no stored value keeps the _included it already has.
        if (store->exists(key))
            ps->_included = store->fetchBool(key);
    }
}

// ---- the memberships ------------------------------------------------------------

PowerMembership::PowerMembership(const AssociationRow& row, Logger& log, const std::string& nameSpace,
                                 const AssociationEnd& supply, const AssociationEnd& group)
    : EndAssociation(row, log, nameSpace, supply, group)
{
}

void PowerMembership::addProperties(CmpiInstance& inst)
{
    auto* ps = dynamic_cast<KAV_PowerSupply*>(firstManaged());
    // Both memberships of a supply read the same flag, so a write through one shows in the other.
    // Without a supply at the first end the answer is true.
    inst.addProperty("Included", ps == nullptr ? true : ps->_included);
}

CmpiObjectPath PowerMembership::modifyInstance(const CmpiInstance& inst, const char** properties, DataStore* store,
                                               std::vector<bool>* bits, bool& modified)
{
    _log.info("::modifyInstance() start");
    modified = false;
    // The property list is checked before the supply is touched.
    checkIncludedPropertyList(properties);
    // If the first end is not a supply, modified stays false and the provider returns without
    // recomputing the status.
    if (auto* ps = dynamic_cast<KAV_PowerSupply*>(firstManaged()))
        modified = writeIncluded(_log, inst, ps->_included, ps->getPowerSupplyIndex(), bits, store,
                                 ps->getPath().str(), powerSupplyFilterBits());
    // Returned whether or not anything changed; the provider uses it to find the collection when
    // this is a collection membership.
    return secondEnd();
}

} // namespace KAV

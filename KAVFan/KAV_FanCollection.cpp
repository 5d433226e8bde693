#include "KAV_FanCollection.h"

#include "KAVFanProvider.h"
#include "KAVUtil.h"
#include "ProviderClass.h"
#include "KAV_Fan.h"
#include "KAV_FanIndication.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_FanRedundancySet::_name = "KAV_FanRedundancySet";
const std::string KAV_FanCollection::_name = "KAV_FanCollection";

// ---- KAV_FanRedundancySet -----------------------------------------------------

const RedundancySetText FanRedundancyTraits::text = {
    "Cooling Redundancy Set ",
    " is a collection of fault tolerant fans that provide redundant cooling.",
    true,
    "FanIndication",
    "_bootedNonRedundant start %d",
    "_bootedNonRedundant end %d",
    "send redundancy set failed indication",
    "Send fan redundancy restored indication.",
    "Send fan redundancy reduced indication.",
    "Send fan redundancy lost indication.",
    "Send fan redundancy set failed indication.",
    KAV_FanIndication::FanRedundancyRestored,
    KAV_FanIndication::FanRedundancyReduced,
    KAV_FanIndication::FanRedundancyLost,
    KAV_FanIndication::FanRedundancyFailed,
};

const std::string& FanRedundancyTraits::senderNameSpace(const std::string&)
{
    return KAVFanProvider::providerNameSpace;
}

void FanRedundancyTraits::send(KAV_FanIndication& sender, int event, int setNumber, const std::string& element,
                               const CmpiContext& context)
{
    sender.sendIndication(event, setNumber, fanChassis, true, element, context);
}

template class RedundancySet<FanRedundancyTraits>;

// ---- roll-up ------------------------------------------------------------------

namespace {

DeviceHealth health(fanStatusEnum fan)
{
    return fan == fanDegraded ? DeviceDegraded : fan == fanFailed ? DeviceFailed : DeviceCountsNothing;
}

} // namespace

fanCollectionStatusEnum updateWorstFan(fanCollectionStatusEnum current, fanStatusEnum fan)
{
    return rollUpDevice(current, health(fan));
}

fanCollectionStatusEnum updateWorstFaninSet(fanCollectionStatusEnum current, fanStatusEnum fan, bool removedFromFailed)
{
    return rollUpDeviceInSet(current, health(fan), fan == fanNotPresent && removedFromFailed);
}

fanCollectionStatusEnum updateWorstRedundancy(fanCollectionStatusEnum current, fanRedundancyStateEnum state,
                                              bool firstRollUp, bool bootedNonRedundant)
{
    return rollUpRedundancy(current, static_cast<RedundancyState>(state), firstRollUp, bootedNonRedundant);
}

// ---- KAV_FanCollection --------------------------------------------------------

namespace {

const CollectionText fanCollectionText = {
    "Cooling Collection",
    {{2, "Fans are operating properly"},
     {0, "Unknown status for fans"},
     {3, "Fans are degraded"},
     {6, "Fans have failed"}},
    CollectionUnknown,
    "This is a collection of all devices including fans that provide cooling. ",
};

} // namespace

KAV_FanCollection::KAV_FanCollection(Logger& log, const std::string& nameSpace)
    : RedundantCollection(_name, fanCollectionText, log, nameSpace)
{
}

void KAV_FanCollection::manageDynamic(CmpiManagedInstance* instance)
{
    _log.info("manageDynamic()");
    fanCollectionStatusEnum current = _collectionState;
    if (auto* fan = dynamic_cast<KAV_Fan*>(instance)) {
        int group = fan->getFanRedundancyGroupId();
        if (fan->visible() && group < 1) {
            current = updateWorstFan(current, fan->getFanStatus());
        } else if (group > 0) {
            current = updateWorstFaninSet(current, fan->getFanStatus(), fan->getFanRemovedFromFailed());
            _log.info("status returned by worst fan in set: %d", static_cast<int>(current));
        }
    } else if (auto* set = dynamic_cast<KAV_FanRedundancySet*>(instance)) {
        current = updateWorstRedundancy(current, set->getRedundancyState(), set->getFirstStateCollection(),
                                        set->getBootedNonRedundant());
        set->clearFirstStateCollection();
    }
    if (current != _collectionState && !_firstState)
        _log.info("send collection state change indication");
    _firstState = false;
    _collectionState = current;
}

} // namespace KAV

#ifndef KAV_KAV_FANCOLLECTION_H
#define KAV_KAV_FANCOLLECTION_H
// The cooling redundancy sets, which track their group's redundancy state
// and raise the redundancy events, and the one cooling collection, which
// rolls fans and sets up into the status posted to the central system.

#include <string>

#include "CmpiCpp.h"
#include "CmpiManagedInstance.h"
#include "Logger.h"
#include "ManagedResourceAdapters/FanMRA/FanMRA.h"
#include "RedundancySet.h"

namespace KAV {

class KAV_FanIndication;

// What makes the cooling set differ from the power set: its record, its
// texts and events, and that leaving overall failure restores as well.
struct FanRedundancyTraits {
    using State = fanRedundancyStateEnum;
    using Record = FanMRARedundancyDataObject;
    using Sender = KAV_FanIndication;
    static const RedundancySetText text;
    static MRAStatusEnum readState(Record& r, State& s) { return r.getFanRedundancyState(s); }
    static MRAStatusEnum readGroupId(Record& r, int& g) { return r.getFanRedundancyGroupId(g); }
    static MRAStatusEnum readMinNeeded(Record& r, int& n) { return r.getFanMinRequiredForRedundancyToRun(n); }
    static MRAStatusEnum readMaxSupported(Record& r, int& n) { return r.getFanMaxSupportedForRedundancy(n); }
    static bool restored(RedundancyState old, RedundancyState now)
    {
        return (old == RedundancyNone && now != RedundancyFailed) || (old == RedundancyFailed && now != RedundancyNone);
    }
    static const std::string& senderNameSpace(const std::string& own);
    static void send(Sender& sender, int event, int setNumber, const std::string& element,
                     const CmpiCpp::CmpiContext& context);
};

static_assert(fanFullyRedundant == 1 && fanDegradedRedundancyFailure == 2 && fanNonRedundant == 3 &&
                  fanOverallFailure == 4,
              "the adapter numbers its redundancy states as RedundancyState");
extern template class RedundancySet<FanRedundancyTraits>;

class KAV_FanRedundancySet : public RedundancySet<FanRedundancyTraits> {
public:
    static const std::string _name;
    KAV_FanRedundancySet(Logger& log, const std::string& nameSpace, int setNumber,
                         const FanMRARedundancyDataObject& rec)
        : RedundancySet(_name, log, nameSpace, setNumber, rec)
    {
    }
};

typedef CollectionStatus fanCollectionStatusEnum;

fanCollectionStatusEnum updateWorstFan(fanCollectionStatusEnum current, fanStatusEnum fan);
fanCollectionStatusEnum updateWorstFaninSet(fanCollectionStatusEnum current, fanStatusEnum fan, bool removedFromFailed);
fanCollectionStatusEnum updateWorstRedundancy(fanCollectionStatusEnum current, fanRedundancyStateEnum state,
                                              bool firstRollUp, bool bootedNonRedundant);

class KAV_FanCollection : public RedundantCollection {
public:
    static const std::string _name;
    KAV_FanCollection(Logger& log, const std::string& nameSpace);
    void initFanCollectionStatus() { _collectionState = CollectionOK; }
    fanCollectionStatusEnum getFanCollectionStatus() const { return _collectionState; }
    // Rolls one instance of the module up; ignores what it does not count.
    void manageDynamic(CmpiManagedInstance* instance);
};

} // namespace KAV

#endif

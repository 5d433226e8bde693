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

namespace KAV {

class KAV_FanRedundancySet : public CmpiManagedInstance {
public:
    static const std::string _name;
    KAV_FanRedundancySet(Logger& log, const std::string& nameSpace, int setNumber,
                         const FanMRARedundancyDataObject& rec);
    ~KAV_FanRedundancySet() override;
    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
    CmpiCpp::CmpiName getClassName() override { return CmpiCpp::CmpiName(_name); }
    void manageDynamic(bool sendIndications, const CmpiCpp::CmpiContext& context);

    fanRedundancyStateEnum getRedundancyState() const { return _redundancyState; }
    bool getBootedNonRedundant() const { return _bootedNonRedundant; }
    bool getFirstStateCollection() const { return _firstStateCollection; }
    void clearFirstStateCollection() { _firstStateCollection = false; }
    // The group id, or the set number when it cannot be read.
    int groupText();

private:
    const std::string _nameSpace;
    Logger _log;
    const int _id;
    fanRedundancyStateEnum _redundancyState;
    bool _firstStateCollection;
    bool _bootedNonRedundant;
    FanMRARedundancyDataObject _fanMRARedundancyDataObject;
};

enum fanCollectionStatusEnum { CollectionOK = 0, CollectionUnknown = 1, CollectionDegraded = 2, CollectionError = 3 };

fanCollectionStatusEnum updateWorstFan(fanCollectionStatusEnum current, fanStatusEnum fan);
fanCollectionStatusEnum updateWorstFaninSet(fanCollectionStatusEnum current, fanStatusEnum fan, bool removedFromFailed);
fanCollectionStatusEnum updateWorstRedundancy(fanCollectionStatusEnum current, fanRedundancyStateEnum state,
                                              bool firstRollUp, bool bootedNonRedundant);

class KAV_FanCollection : public CmpiManagedInstance {
public:
    static const std::string _name;
    KAV_FanCollection(Logger& log, const std::string& nameSpace);
    ~KAV_FanCollection() override;
    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
    CmpiCpp::CmpiName getClassName() override { return CmpiCpp::CmpiName(_name); }
    void initFanCollectionStatus() { _collectionState = CollectionOK; }
    fanCollectionStatusEnum getFanCollectionStatus() const { return _collectionState; }
    // Rolls one instance of the module up; ignores what it does not count.
    void manageDynamic(CmpiManagedInstance* instance);

private:
    const std::string _nameSpace;
    Logger _log;
    const int _id;
    fanCollectionStatusEnum _collectionState;
    bool _firstState;
};

} // namespace KAV

#endif

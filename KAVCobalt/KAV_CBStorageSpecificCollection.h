#ifndef KAV_KAV_CBSTORAGESPECIFICCOLLECTION_H
#define KAV_KAV_CBSTORAGESPECIFICCOLLECTION_H
// The one collection of all array systems of the provider: its group
// status is the worst of their rolled-up statuses, and it is what the
// provider posts to the server-wide status after every poll.

#include <string>
#include <vector>

#include "CmpiManagedInstance.h"
#include "Logger.h"

namespace KAV {

class KAV_CBArraySystem;

class KAV_CBStorageSpecificCollection : public CmpiManagedInstance {
public:
    static const std::string _name; // "KAV_CBStorageSpecificCollection"

    KAV_CBStorageSpecificCollection(Logger& log, const std::string& nameSpace);
    ~KAV_CBStorageSpecificCollection() override;

    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
    CmpiCpp::CmpiName getClassName() override { return CmpiCpp::CmpiName(_name); }

    // Once per poll: the worst of the array systems' last statuses, where
    // anything but OK (2) and degraded (3) counts as failed (6); a change
    // is logged, with its "Send" line when indications are wanted.
    void manageDynamic(bool indicationsEnabled, const CmpiCpp::CmpiContext& context,
                       std::vector<KAV_CBArraySystem*> arraySystems);

    int collectionStatus() const { return _collectionStatus; }

private:
    const std::string _nameSpace;
    Logger _log;
    bool _firstStatus;
    int _collectionStatus;
};

} // namespace KAV

#endif

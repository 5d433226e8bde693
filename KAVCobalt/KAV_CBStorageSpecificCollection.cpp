/*
 * Rolls the statuses of all given array systems up into one published group status. manageDynamic
 * reduces them to the worst one, logs a change and stores the result; getInstance turns the stored
 * number into a text and does no polling itself. Until the first manageDynamic call the collection
 * shows 2, the OK state.
 */
#include "KAV_CBStorageSpecificCollection.h"

#include "CBArrayInstance.h"
#include "KAVUtil.h"
#include "KAV_CBArraySystem.h"
#include "OpstatusUtils.h"
#include "ProviderClass.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_CBStorageSpecificCollection::_name = "KAV_CBStorageSpecificCollection";

// Starting at 2 means that an OK first poll counts as no change, and _firstStatus stays set until
// the status first leaves 2.
KAV_CBStorageSpecificCollection::KAV_CBStorageSpecificCollection(Logger& log, const std::string& nameSpace)
    : _nameSpace(nameSpace), _log(classLogger(log, _name)), _firstStatus(true), _collectionStatus(2)
{
    _log.info("cxtor()");
}

KAV_CBStorageSpecificCollection::~KAV_CBStorageSpecificCollection()
{
    _log.info("dxtor()");
}

CmpiObjectPath KAV_CBStorageSpecificCollection::getPath()
{
    CmpiObjectPath p = classPath(_nameSpace, _name);
    // The key is a constant, which suits a single collection per namespace; a second object there
    // would have the same path.
    p.addKey("InstanceID", _name + "-1");
    return p;
}

CmpiInstance KAV_CBStorageSpecificCollection::getInstance()
{
    static const char* const title = "Storage Array Consolidated Status";
    CmpiObjectPath path = getPath();
    CmpiInstance inst = makeCmpiInstance(CmpiBroker(KAVUtil::getBroker()), path);
    // This text stands for any status other than 3 and 6.
    const char* text = "Storage Arrays are operating properly";
    if (_collectionStatus == 3)
        text = "One or more of the Array Controllers are not OK but not failed, one or more of the Storage "
               "Enclosures are not OK but not failed, one or more of the physical drives are not OK or one or "
               "more of the logical drives are not OK but not failed";
    else if (_collectionStatus == 6)
        text = "One or more of the Array Controllers have failed, one or more of the Storage Enclosures have "
               "failed, one or more of the logical drives have failed";
    inst.addProperty("InstanceID", path.getKey("InstanceID").str());
    inst.addProperty("Caption", title);
    inst.addProperty("Description", title);
    inst.addProperty("ElementName", title);
    inst.addProperty("GroupOperationalStatus", cbUint16Array({static_cast<unsigned>(_collectionStatus)}));
    inst.addProperty("GroupStatusDescriptions", cbStringArray({text}));
    return inst;
}

void KAV_CBStorageSpecificCollection::manageDynamic(bool indicationsEnabled, const CmpiContext&,
                                                    std::vector<KAV_CBArraySystem*> arraySystems)
{
    _log.info("manageDynamic()");
    if (indicationsEnabled)
        _log.info("indications enabled");
    // Starting from OK means that an empty list of arrays gives an OK collection.
    operationalStatus status = statusOK;
    // The pointers are used without a null test, so the caller must pass valid arrays. Last
    // statuses 2, 3 and 5 map to OK, degraded and error, and the worst of them, error, is kept.
    for (KAV_CBArraySystem* array : arraySystems) {
        int last = array->getLastStatus();
        operationalStatus mapped = last == 2 ? statusOK : last == 3 ? statusDegraded : statusError;
        status = updateWorst(status, mapped);
    }
    // The enum's numbers are published as they are and compared with 3 and 6 in getInstance, so
    // they must keep those values.
    const int result = static_cast<int>(status);
    if (result == _collectionStatus)
        return;
    // The stored status is still the initial 2 here, so the first change is logged as "bad" with
    // the new value only; later changes, recoveries included, show old and new.
    if (_firstStatus) {
        _log.info("Controller Operational Status bad, %d", result);
        if (indicationsEnabled)
            _log.info("Send Controller Operational Status bad, %d", result);
        _firstStatus = false;
    } else {
        _log.info("Controller Operational Status change, Old: %d New: %d", _collectionStatus, result);
        if (indicationsEnabled)
            _log.info("Send Controller Operational Status change, Old: %d New: %d", _collectionStatus, result);
    }
    // Set last because the change lines above print the old status.
    _collectionStatus = result;
}

} // namespace KAV

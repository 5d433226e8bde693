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

namespace {

CmpiBroker broker()
{
    return CmpiBroker(KAVUtil::getBroker());
}

fanCollectionStatusEnum raiseToDegraded(fanCollectionStatusEnum current)
{
    return current == CollectionOK ? CollectionDegraded : current;
}

} // namespace

// ---- KAV_FanRedundancySet -----------------------------------------------------

KAV_FanRedundancySet::KAV_FanRedundancySet(Logger& log, const std::string& nameSpace, int setNumber,
                                           const FanMRARedundancyDataObject& rec)
    : _nameSpace(nameSpace), _log(classLogger(log, _name)), _id(setNumber), _redundancyState(fanFullyRedundant),
      _firstStateCollection(true), _bootedNonRedundant(false), _fanMRARedundancyDataObject(rec)
{
    _log.info("cxtor()");
    fanRedundancyStateEnum s = fanIllegal_State;
    if (_fanMRARedundancyDataObject.getFanRedundancyState(s) == MRA_STATUS_SUCCESS && s == fanNonRedundant) {
        _bootedNonRedundant = true;
        _redundancyState = fanNonRedundant;
    }
}

KAV_FanRedundancySet::~KAV_FanRedundancySet()
{
    _log.info("dxtor()");
}

int KAV_FanRedundancySet::groupText()
{
    int g = 0;
    return _fanMRARedundancyDataObject.getFanRedundancyGroupId(g) == MRA_STATUS_SUCCESS ? g : _id;
}

CmpiObjectPath KAV_FanRedundancySet::getPath()
{
    CmpiObjectPath path = classPath(_nameSpace, _name);
    path.addKey("InstanceID", "QNZ:" + _name + ":" + std::to_string(groupText()));
    return path;
}

CmpiInstance KAV_FanRedundancySet::getInstance()
{
    CmpiInstance inst = makeCmpiInstance(broker(), getPath());
    inst.addProperty("InstanceID", "QNZ:" + _name + ":" + std::to_string(groupText()));
    std::string caption = "Cooling Redundancy Set " + std::to_string(groupText());
    inst.addProperty("Caption", caption);
    inst.addProperty("ElementName", caption);
    inst.addProperty("Description", caption + " is a collection of fault tolerant fans that provide redundant cooling.");
    int n = 0;
    _fanMRARedundancyDataObject.getFanMinRequiredForRedundancyToRun(n);
    inst.addProperty("MinNumberNeeded", static_cast<CMPIUint32>(n));
    n = 0;
    _fanMRARedundancyDataObject.getFanMaxSupportedForRedundancy(n);
    inst.addProperty("MaxNumberSupported", static_cast<CMPIUint32>(n));
    inst.addProperty("LoadBalanceAlgorithm", static_cast<CMPIUint16>(0));
    CmpiArray type = makeCmpiArray(broker(), 1, CMPI_uint16);
    type.setElementAt(0, static_cast<CMPIUint16>(3));
    inst.addProperty("TypeOfSet", type);
    CMPIUint16 status = 0;
    switch (_redundancyState) {
    case fanFullyRedundant: status = 2; break;
    case fanDegradedRedundancyFailure: status = 3; break;
    case fanNonRedundant: status = 4; break;
    case fanOverallFailure: status = 5; break;
    default: status = 0; break;
    }
    inst.addProperty("RedundancyStatus", status);
    return inst;
}

void KAV_FanRedundancySet::manageDynamic(bool sendIndications, const CmpiContext& context)
{
    _log.info("manageDynamic()");
    fanRedundancyStateEnum now = fanIllegal_State;
    if (_fanMRARedundancyDataObject.getFanRedundancyState(now) != MRA_STATUS_SUCCESS)
        return;
    _log.info("old status %d", static_cast<int>(_redundancyState));
    _log.info("new status %d", static_cast<int>(now));
    _log.info("_bootedNonRedundant start %d", static_cast<int>(_bootedNonRedundant));
    if (now != fanNonRedundant) {
        _log.info("setting bootedNonRedundant to false, no longer non-red");
        _bootedNonRedundant = false;
    } else if (now != _redundancyState) {
        _log.info("setting bootedNonRedundant to false, changed to non-redun");
        _bootedNonRedundant = false;
    }
    if (now != _redundancyState) {
        _log.info("Creating FanIndication object");
        KAV_FanIndication sender(_log, KAVFanProvider::providerNameSpace);
        _log.info("Done creating FanIndication object");
        std::string element = getPath().str();
        auto send = [&](int event, const char* line) {
            if (!sendIndications)
                return;
            _log.info("%s", line);
            sender.sendIndication(event, _id, fanChassis, true, element, context);
        };
        fanRedundancyStateEnum old = _redundancyState;
        if ((old == fanNonRedundant && now != fanOverallFailure) || (old == fanOverallFailure && now != fanNonRedundant))
            send(KAV_FanIndication::FanRedundancyRestored, "Send fan redundancy restored indication.");
        if (now == fanDegradedRedundancyFailure)
            send(KAV_FanIndication::FanRedundancyReduced, "Send fan redundancy reduced indication.");
        if (now == fanNonRedundant)
            send(KAV_FanIndication::FanRedundancyLost, "Send fan redundancy lost indication.");
        if (now == fanOverallFailure) {
            _log.info("send redundancy set failed indication");
            send(KAV_FanIndication::FanRedundancyFailed, "Send fan redundancy set failed indication.");
        }
    }
    _log.info("_bootedNonRedundant end %d", static_cast<int>(_bootedNonRedundant));
    _redundancyState = now;
}

// ---- roll-up ------------------------------------------------------------------

fanCollectionStatusEnum updateWorstFan(fanCollectionStatusEnum current, fanStatusEnum fan)
{
    if (fan == fanDegraded)
        return raiseToDegraded(current);
    if (fan == fanFailed)
        return CollectionError;
    return current;
}

fanCollectionStatusEnum updateWorstFaninSet(fanCollectionStatusEnum current, fanStatusEnum fan, bool removedFromFailed)
{
    if (fan == fanDegraded || fan == fanFailed || (fan == fanNotPresent && removedFromFailed))
        return raiseToDegraded(current);
    return current;
}

fanCollectionStatusEnum updateWorstRedundancy(fanCollectionStatusEnum current, fanRedundancyStateEnum state,
                                              bool firstRollUp, bool bootedNonRedundant)
{
    switch (state) {
    case fanDegradedRedundancyFailure: return raiseToDegraded(current);
    case fanNonRedundant:
        return (!firstRollUp && !bootedNonRedundant && current != CollectionError) ? CollectionDegraded : current;
    case fanOverallFailure: return CollectionError;
    default: return current;
    }
}

// ---- KAV_FanCollection --------------------------------------------------------

KAV_FanCollection::KAV_FanCollection(Logger& log, const std::string& nameSpace)
    : _nameSpace(nameSpace), _log(classLogger(log, _name)), _id(1), _collectionState(CollectionOK), _firstState(true)
{
    _log.info("cxtor()");
}

KAV_FanCollection::~KAV_FanCollection()
{
    _log.info("dxtor()");
}

CmpiObjectPath KAV_FanCollection::getPath()
{
    CmpiObjectPath path = classPath(_nameSpace, _name);
    path.addKey("InstanceID", "QNZ:" + _name + ":" + std::to_string(_id));
    return path;
}

CmpiInstance KAV_FanCollection::getInstance()
{
    CmpiInstance inst = makeCmpiInstance(broker(), getPath());
    inst.addProperty("InstanceID", "QNZ:" + _name + ":" + std::to_string(_id));
    inst.addProperty("Caption", "Cooling Collection");
    inst.addProperty("ElementName", "Cooling Collection");
    CMPIUint16 op = 0;
    const char* text = "Unknown status for fans";
    switch (_collectionState) {
    case CollectionOK: op = 2, text = "Fans are operating properly"; break;
    case CollectionDegraded: op = 3, text = "Fans are degraded"; break;
    case CollectionError: op = 6, text = "Fans have failed"; break;
    default: break;
    }
    CmpiArray ops = makeCmpiArray(broker(), 1, CMPI_uint16);
    ops.setElementAt(0, op);
    inst.addProperty("GroupOperationalStatus", ops);
    CmpiArray texts = makeCmpiArray(broker(), 1, CMPI_string);
    texts.setElementAt(0, std::string(text));
    inst.addProperty("GroupStatusDescriptions", texts);
    inst.addProperty("Description",
                     std::string("This is a collection of all devices including fans that provide cooling. ") + text);
    return inst;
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

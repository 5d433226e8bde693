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

namespace {

CmpiBroker broker()
{
    return CmpiBroker(KAVUtil::getBroker());
}

} // namespace

// ---- KAV_PowerRedundancySet ---------------------------------------------------

KAV_PowerRedundancySet::KAV_PowerRedundancySet(Logger& log, const std::string& nameSpace, int id,
                                               const PowerSupplyMRARedundancyDataObject& rec)
    : _nameSpace(nameSpace), _log(classLogger(log, _name)), _id(id), _redundancyState(FullyRedundant),
      _firstStateCollection(true), _bootedNonRedundant(false), _powerSupplyMRARedundancyDataObject(rec)
{
    _log.info("cxtor()");
    powerSupplyRedundancyStateEnum s = Illegal_State;
    if (_powerSupplyMRARedundancyDataObject.getPowerSupplyRedundancyState(s) == MRA_STATUS_SUCCESS &&
        s == NonRedundant) {
        _bootedNonRedundant = true;
        _redundancyState = NonRedundant;
    }
}

KAV_PowerRedundancySet::~KAV_PowerRedundancySet()
{
    _log.info("dxtor()");
}

int KAV_PowerRedundancySet::groupNumber()
{
    int g = 0;
    return _powerSupplyMRARedundancyDataObject.getPowerSupplyRedundancyGroupId(g) == MRA_STATUS_SUCCESS ? g : _id;
}

CmpiObjectPath KAV_PowerRedundancySet::getPath()
{
    CmpiObjectPath path = classPath(_nameSpace, _name);
    path.addKey("InstanceID", "QNZ:" + _name + ":" + std::to_string(groupNumber()));
    return path;
}

CmpiInstance KAV_PowerRedundancySet::getInstance()
{
    CmpiInstance inst = makeCmpiInstance(broker(), getPath());
    std::string g = std::to_string(groupNumber());
    inst.addProperty("InstanceID", "QNZ:" + _name + ":" + g);
    inst.addProperty("Caption", "Power Redundancy Set " + g);
    inst.addProperty("ElementName", "Power Redundancy Set " + g);
    inst.addProperty("Description", "Power Redundancy Set " + g +
                                        " is a collection of fault tolerant power supplies that provide redundant power.");
    int n = 0;
    if (_powerSupplyMRARedundancyDataObject.getPowerSupplyMinRequiredForRedundancyToRun(n) == MRA_STATUS_SUCCESS)
        inst.addProperty("MinNumberNeeded", static_cast<CMPIUint32>(n));
    if (_powerSupplyMRARedundancyDataObject.getPowerSupplyMaxSupportedForRedundancy(n) == MRA_STATUS_SUCCESS)
        inst.addProperty("MaxNumberSupported", static_cast<CMPIUint32>(n));
    inst.addProperty("LoadBalanceAlgorithm", static_cast<CMPIUint16>(0));
    CmpiArray type = makeCmpiArray(broker(), 1, CMPI_uint16);
    type.setElementAt(0, static_cast<CMPIUint16>(3));
    inst.addProperty("TypeOfSet", type);
    CMPIUint16 status = 0;
    switch (_redundancyState) {
    case FullyRedundant: status = 2; break;
    case DegradedRedundancyFailure: status = 3; break;
    case NonRedundant: status = 4; break;
    case OverallFailure: status = 5; break;
    default: status = 0; break;
    }
    inst.addProperty("RedundancyStatus", status);
    return inst;
}

void KAV_PowerRedundancySet::manageDynamic(bool indicationsEnabled, const CmpiContext& context)
{
    _log.info("manageDynamic()");
    powerSupplyRedundancyStateEnum now = Illegal_State;
    if (_powerSupplyMRARedundancyDataObject.getPowerSupplyRedundancyState(now) != MRA_STATUS_SUCCESS)
        return;
    _log.info("old status %d", static_cast<int>(_redundancyState));
    _log.info("new status %d", static_cast<int>(now));
    _log.info("start %d", static_cast<int>(_bootedNonRedundant));
    if (now != NonRedundant) {
        _log.info("setting bootedNonRedundant to false, no longer non-red");
        _bootedNonRedundant = false;
    } else if (now != _redundancyState) {
        _log.info("setting bootedNonRedundant to false, changed to non-redun");
        _bootedNonRedundant = false;
    }
    if (now != _redundancyState) {
        _log.info("Creating PowerSupplyIndication object");
        KAV_PowerSupplyIndication sender(_log, _nameSpace);
        _log.info("Done creating PowerSupplyIndication object");
        std::string text = getPath().str();
        auto send = [&](int event, const char* what) {
            if (!indicationsEnabled)
                return;
            _log.info("%s", what);
            sender.sendIndication(event, _id, text, context, nullptr);
        };
        if (_redundancyState == NonRedundant && now != OverallFailure)
            send(KAV_PowerSupplyIndication::PowerRedundancyRestored, "Send power redundancy restored indication.");
        if (now == DegradedRedundancyFailure)
            send(KAV_PowerSupplyIndication::PowerRedundancyReduced, "Send power redundancy reduced indication.");
        if (now == NonRedundant)
            send(KAV_PowerSupplyIndication::PowerRedundancyLost, "Send power redundancy lost indication.");
        if (now == OverallFailure) {
            _log.info("send redundancy failed indication");
            send(KAV_PowerSupplyIndication::PowerRedundancyFailed, "Send power redundancy set failed indication.");
        }
    }
    _log.info("bootedNonRedundant end %d", static_cast<int>(_bootedNonRedundant));
    _redundancyState = now;
}

bool KAV_PowerRedundancySet::powerSupplyIncluded()
{
    bool result = true;
    for (KAV_PowerSupply* ps : _powerSupplies) {
        if (ps->getPowerSupplyStatus() == OK)
            continue;
        _log.info("powerSupply is Failed...");
        if (ps->_included) {
            _log.info("One failed powerSupply _included is true!");
            result = true;
            break;
        }
        result = false;
    }
    _log.info("Returning included = %d", static_cast<int>(result));
    return result;
}

// ---- roll-up rules ------------------------------------------------------------

namespace {

powerCollectionStatusEnum raise(powerCollectionStatusEnum current, powerCollectionStatusEnum to)
{
    return current == CollectionOK ? to : current;
}

} // namespace

powerCollectionStatusEnum updateWorstPowerSupply(powerCollectionStatusEnum current, powerSupplyStatusEnum status)
{
    switch (status) {
    case Degraded: return raise(current, CollectionDegraded);
    case Failed:
    case ACInputLost: return CollectionError;
    default: return current;
    }
}

powerCollectionStatusEnum updateWorstPowerSupplyinSet(powerCollectionStatusEnum current,
                                                      powerSupplyStatusEnum status, bool removedFromFailed)
{
    if (status == Degraded || status == Failed || status == ACInputLost || (status == NotPresent && removedFromFailed))
        return raise(current, CollectionDegraded);
    return current;
}

powerCollectionStatusEnum updateWorstRedundancy(powerCollectionStatusEnum current,
                                                powerSupplyRedundancyStateEnum state, bool firstState,
                                                bool bootedNonRedundant)
{
    switch (state) {
    case DegradedRedundancyFailure: return raise(current, CollectionDegraded);
    case NonRedundant:
        return !firstState && !bootedNonRedundant && current != CollectionError ? CollectionDegraded : current;
    case OverallFailure: return CollectionError;
    default: return current;
    }
}

// ---- KAV_PowerCollection ------------------------------------------------------

KAV_PowerCollection::KAV_PowerCollection(Logger& log, const std::string& nameSpace)
    : _nameSpace(nameSpace), _log(classLogger(log, _name)), _id(1), _collectionState(CollectionOK),
      _firstState(true), _policyChanged(false)
{
    _log.info("cxtor()");
}

KAV_PowerCollection::~KAV_PowerCollection()
{
    _log.info("dxtor()");
}

CmpiObjectPath KAV_PowerCollection::getPath()
{
    CmpiObjectPath path = classPath(_nameSpace, _name);
    path.addKey("InstanceID", "QNZ:" + _name + ":" + std::to_string(_id));
    return path;
}

CmpiInstance KAV_PowerCollection::getInstance()
{
    CmpiInstance inst = makeCmpiInstance(broker(), getPath());
    inst.addProperty("InstanceID", "QNZ:" + _name + ":" + std::to_string(_id));
    inst.addProperty("Caption", "Power Collection");
    inst.addProperty("ElementName", "Power Collection");
    CMPIUint16 op = 2;
    const char* text = "Power supplies are operating properly";
    switch (_collectionState) {
    case CollectionDegraded: op = 3; text = "Power supplies are degraded"; break;
    case CollectionError: op = 6; text = "Power supplies have failed"; break;
    case CollectionUnknown: op = 0; text = "Unknown status for power supplies"; break;
    default: break;
    }
    CmpiArray gos = makeCmpiArray(broker(), 1, CMPI_uint16);
    gos.setElementAt(0, op);
    inst.addProperty("GroupOperationalStatus", gos);
    CmpiArray gsd = makeCmpiArray(broker(), 1, CMPI_string);
    gsd.setElementAt(0, std::string(text));
    inst.addProperty("GroupStatusDescriptions", gsd);
    inst.addProperty("Description", std::string("This is a collection of all devices including power supplies that "
                                                "provide power. ") +
                                        text);
    return inst;
}

void KAV_PowerCollection::manageDynamic(CmpiManagedInstance* mi, bool policyChanged)
{
    _log.info("manageDynamic()");
    powerCollectionStatusEnum current = _collectionState;
    _log.info("current collection status: %d", static_cast<int>(current));
    if (auto* ps = dynamic_cast<KAV_PowerSupply*>(mi)) {
        int g = ps->getPowerSupplyRedundancyGroupId();
        _log.info("this powerSupply->_included is: %d", static_cast<int>(ps->_included));
        if (ps->visible() && g <= 0) {
            if (ps->_included)
                current = updateWorstPowerSupply(current, ps->getPowerSupplyStatus());
        } else if (g > 0 && ps->_included) {
            current = updateWorstPowerSupplyinSet(current, ps->getPowerSupplyStatus(),
                                                  ps->getPowerSupplyRemovedFromFailed());
            _log.info("status returned by worst power in set: %d", static_cast<int>(current));
        }
    } else if (auto* set = dynamic_cast<KAV_PowerRedundancySet*>(mi)) {
        if (set->powerSupplyIncluded()) {
            _log.info("firststate: %d", static_cast<int>(set->getFirstStateCollection()));
            _log.info("bootedNonRedundant: %d", static_cast<int>(set->getBootedNonRedundant()));
            current = updateWorstRedundancy(current, set->getRedundancyState(), set->getFirstStateCollection(),
                                            set->getBootedNonRedundant());
            _log.info("redundancystate: %d", static_cast<int>(set->getRedundancyState()));
            _log.info("status returned by worst redun: %d", static_cast<int>(current));
            set->clearFirstStateCollection();
        }
    }
    if (current != _collectionState && !_firstState)
        _log.info("send collection state change indication");
    if (policyChanged) {
        _log.info("setting policy changed flag");
        _policyChanged = true;
    }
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
    inst.addProperty("Included", ps == nullptr ? true : ps->_included);
}

CmpiObjectPath PowerMembership::modifyInstance(const CmpiInstance& inst, const char** properties, DataStore* store,
                                               std::vector<bool>* bits, bool& modified)
{
    _log.info("::modifyInstance() start");
    modified = false;
    checkIncludedPropertyList(properties);
    if (auto* ps = dynamic_cast<KAV_PowerSupply*>(firstManaged()))
        modified = writeIncluded(_log, inst, ps->_included, ps->getPowerSupplyIndex(), bits, store,
                                 ps->getPath().str(), powerSupplyFilterBits());
    return secondEnd();
}

} // namespace KAV

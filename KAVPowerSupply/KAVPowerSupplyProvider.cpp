/*
 * Builds the power supply instances once, at construction, from three adapters, then keeps them
 * current and takes client changes to them. The constructor creates the adapters and runs the
 * factory, which ties supplies, redundancy sets, controller firmware and the power collection
 * together in _managedCollection. After that _backgroundWorker refreshes the devices and
 * recomputes the collection's status, while modifyInstance writes "Included" and recomputes the
 * same status at once. Both hold _mutex while they walk these instances. A change made through
 * modifyInstance is announced by a later worker pass, by way of the collection's policy flag.
 */
#include "KAVPowerSupplyProvider.h"

#include <vector>

#include "AutoMutex.h"
#include "IncludedFilter.h"
#include "KAVEVFilters.h"
#include "KAVUtil.h"
#include "KAV_PowerCollection.h"
#include "KAV_PowerSupply.h"
#include "KAV_PowerSupplyAssociations.h"
#include "KAV_PowerSupplyIndication.h"
#include "ManagedResourceAdapters/ComputerSystemMRA/ComputerSystemMRA.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAVPowerSupplyProvider::providerName = "KAVPowerSupply";
const std::string KAVPowerSupplyProvider::providerNameSpace = "root/qnz";

KAVPowerSupplyProvider::KAVPowerSupplyProvider(const CmpiBroker& broker, Logger& log)
    : HardwareProvider(broker, log, neverUnload, OtherMethodDeliversOne)
{
    // A nonzero result is logged and construction goes on; the factory asks for the filter bits
    // itself and handles a failure there.
    if (_filterReference.result() != 0)
        _log.info("Init EV for filter failed with %d", _filterReference.result());
    // The adapters must be in place before the factory runs, as it reads its records from them. A
    // null adapter does not stop construction: it is treated as MRA_STATUS_FAILED and its part of
    // the model is left out.
    _powerSupplyMRA.reset(powerSupplyMRAFactory(_log));
    _powerSupplySubsystemMRA.reset(powerSupplySubsystemMRAFactory(_log));
    _powerSupplyRedundancyMRA.reset(powerSupplyRedundancyMRAFactory(_log));
    _cmpiManagedInstanceFactory();
}

KAVPowerSupplyProvider::~KAVPowerSupplyProvider()
{
    _log.info("dxtor() unloading provider");
    _filterEV.clear();
}

void KAVPowerSupplyProvider::_cmpiManagedInstanceFactory()
{
    _log.info("_cmpiManagedInstanceFactory");
    const std::string& ns = providerNameSpace;
    CmpiObjectPath chassisPath = KAVUtil::getChassisPath();
    CmpiObjectPath systemPath = KAVUtil::getComputerSystemPath();
    std::vector<PowerSupplyPath> supplies;
    bool createCollection = false;
    // The raw pointer stays in use after this call, as an end of later associations and in
    // supplies, so an instance has to outlive its hand-over to the collection.
    auto add = [&](CmpiManagedInstance* mi, bool visible) {
        mi->setVisible(visible);
        _managedCollection.createInstance(mi);
    };

    PowerSupplyMRADataObject rec(_log);
    MRAStatusEnum st = _powerSupplyMRA ? _powerSupplyMRA->getFirstData(false, &rec) : MRA_STATUS_FAILED;
    if (st != MRA_STATUS_SUCCESS)
        _log.error("failed to _powerSupplyMRA::getFirstData()");
    powerSupplyIsMk9Server = KAVUtil::isMk9Server(_log);
    // n numbers the supplies from 1 in the order the adapter gives them. MRA_STATUS_NO_NEXT ends
    // the loop quietly, another failure ends it with an error in the log, and the supplies built
    // so far are kept either way.
    for (int n = 1; st == MRA_STATUS_SUCCESS; ++n) {
        createCollection = true;
        bool visible = true;
        powerSupplyStatusEnum status = Illegal_Status;
        // A supply is hidden when its status was read and is NotPresent; if the read fails, it
        // stays visible. A missing supply still gets its full set of instances, so that a worker
        // pass can show them later without building anything.
        if (rec.getPowerSupplyStatus(status) == MRA_STATUS_SUCCESS && status == NotPresent) {
            _log.info("Factory Power Supply %d invisible", n);
            visible = false;
        }
        auto* module = new KAV_PowerSupplyModule(_log, ns, n, rec);
        add(module, visible);
        auto* location = new KAV_PowerSupplyLocation(_log, ns, n, rec);
        add(location, visible);
        auto* slot = new KAV_PowerSupplySlot(_log, ns, n, rec);
        // The slot exists with or without a supply in it, so it and its link to the chassis stay
        // visible when the rest of this round is hidden.
        add(slot, true);
        int groupId = -1;
        auto* supply = new KAV_PowerSupply(_log, ns, n, rec, groupId);
        add(supply, visible);
        // Recorded after the constructor has been handed groupId, since the redundancy sets below
        // are matched on that value. Supply n lands at position n - 1.
        supplies.push_back({groupId, visible, supply});
        uint32_t watts = 0;
        // A meter needs both a present supply and a readable output power. A present supply
        // without a reading is shown, but its meter and the meter's two associations are hidden.
        bool meterVisible = visible && rec.getPowerSupplyTotalOutputPower(watts) == MRA_STATUS_SUCCESS;
        auto* meter = new KAV_PowerMeter(_log, ns, n, rec);
        add(meter, meterVisible);
        add(new KAV_AssociatedPowerMeter(_log, ns, supply, meter), meterVisible);
        add(new KAV_SystemPowerMeter(_log, ns, meter, systemPath), meterVisible);
        add(new KAV_RealizesPowerSupply(_log, ns, supply, module), visible);
        add(new KAV_PowerSupplyInSlot(_log, ns, module, slot), visible);
        add(new KAV_PowerSupplyElementLocation(_log, ns, location, module), visible);
        add(new KAV_SystemPowerSupply(_log, ns, supply, systemPath), visible);
        add(new KAV_SystemPhysicalPowerSupply(_log, ns, module, chassisPath), visible);
        add(new KAV_SystemPowerSupplySlot(_log, ns, slot, chassisPath), true);

        // A fresh record for each read, so that a value of the last supply cannot pass for one the
        // next supply lacks.
        rec = PowerSupplyMRADataObject(_log);
        st = _powerSupplyMRA->getNextData(false, &rec);
        if (st != MRA_STATUS_SUCCESS && st != MRA_STATUS_NO_NEXT)
            _log.error("failed to _powerSupplyMRA::getNextData()");
    }

    PowerSupplyMRARedundancyDataObject redRec(_log);
    st = _powerSupplyRedundancyMRA ? _powerSupplyRedundancyMRA->getFirstData(false, &redRec) : MRA_STATUS_FAILED;
    if (st != MRA_STATUS_SUCCESS)
        _log.error("failed to _powerSupplyRedundancyMRA::getFirstData()");
    for (int s = 1; st == MRA_STATUS_SUCCESS; ++s) {
        createCollection = true;
        auto* set = new KAV_PowerRedundancySet(_log, ns, s, redRec);
        add(set, true);
        add(new KAV_HostedPowerRedundancySet(_log, ns, set, systemPath), true);
        int group = 0;
        if (redRec.getPowerSupplyRedundancyGroupId(group) == MRA_STATUS_SUCCESS) {
            // Supplies join a set by equal group id: with supplies in groups 1, 1 and 2, a set
            // with id 1 gets the first two. Each membership starts as visible as its supply. If
            // the id cannot be read, the set stays without members.
            for (const PowerSupplyPath& p : supplies) {
                if (p.redundancyGroupId != group)
                    continue;
                add(new KAV_MemberOfPowerRedundancy(_log, ns, p.element, set), p.visible);
                // The set keeps plain pointers to its members for powerSupplyIncluded. The cast
                // holds because supplies is filled with KAV_PowerSupply objects alone.
                set->_powerSupplies.push_back(static_cast<KAV_PowerSupply*>(p.element));
            }
        }
        redRec = PowerSupplyMRARedundancyDataObject(_log);
        st = _powerSupplyRedundancyMRA->getNextData(false, &redRec);
        if (st != MRA_STATUS_SUCCESS && st != MRA_STATUS_NO_NEXT)
            _log.error("failed to _powerSupplyMRARedundancy::getNextData()");
    }

    PowerSupplyMRASubsystemDataObject subRec(_log);
    std::string version;
    st = _powerSupplySubsystemMRA ? _powerSupplySubsystemMRA->getFirstData(false, &subRec) : MRA_STATUS_FAILED;
    if (st != MRA_STATUS_SUCCESS)
        _log.error("failed to _powerSupplySubsystemMRA::getFirstData()");
    else if (subRec.getPowerControllerPICFirmwareVersion(version) != MRA_STATUS_SUCCESS)
        version.clear();
    // An empty version covers a failed adapter, a failed read and a blank value alike; in these
    // cases no firmware instance or identity is made.
    if (!version.empty()) {
        std::unique_ptr<ComputerSystemMRA> cs(computerSystemMRAFactory(_log));
        ComputerSystemMRADataObject csRec(_log);
        if (!cs || cs->getFirstData(false, csRec) != MRA_STATUS_SUCCESS) {
            _log.error("failed to CS::getFirstData()");
        } else {
            csRec.getSystemProductName(_getSystemProductName);
            _getSystemProductName = powerControllerProductName(_getSystemProductName);
            auto* firmware = new KAV_PowerControllerFirmware(_log, ns, subRec, _getSystemProductName);
            add(firmware, true);
            add(new KAV_PowerControllerElementFirmwareIdentity(_log, ns, systemPath, firmware), true);
            add(new KAV_PowerControllerInstalledFirmwareIdentity(_log, ns, firmware, systemPath), true);
        }
    }

    // One supply or one redundancy set is enough for a collection. With neither, the store is not
    // opened and _filter stays null.
    if (createCollection) {
        auto* collection = new KAV_PowerCollection(_log, ns);
        add(collection, true);
        add(new KAV_HostedPowerCollection(_log, ns, collection, systemPath), true);
        _log.info("calling makeDataStore for powerCollection...");
        _filter.reset(openIncludedStore(_log, providerName));
        _log.info("Getting EV");
        int rc = KAVEVFilters::getPSEVFilter(&_filterEV);
        if (rc != 0) {
            // Drops whatever the failed call may have left, so that reconcileIncluded gets an
            // empty vector rather than partial bits.
            _filterEV.clear();
            _log.info("Getting EV for filter failed with %d", rc);
        } else {
            _log.info("Getting EV for filter worked size = %d", static_cast<int>(_filterEV.size()));
            for (size_t i = 0; i < _filterEV.size(); ++i)
                _log.info("EV filter value [%d] = %d", static_cast<int>(i), static_cast<int>(_filterEV[i]));
        }
        for (size_t z = 0; z < supplies.size(); ++z) {
            add(new KAV_MemberOfPowerCollection(_log, ns, supplies[z].element, collection), supplies[z].visible);
            // The index counts from 0 while supplies are numbered from 1, so supply 1 is passed as
            // 0. The store key is the supply's own path, the same key that updateStatusFilter and
            // the membership's modifyInstance use.
            reconcileIncluded(_log, _filter.get(), supplies[z].element->getPath().str(), _filterEV,
                              static_cast<unsigned>(z), powerSupplyFilterBits());
        }
        // Comes after the loop because it loads "Included" from the store that reconcileIncluded
        // has just worked on, and before a status roll-up, which clears the _firstState it depends
        // on.
        collection->updateStatusFilter(_managedCollection, _filter.get());
    }
}

void KAVPowerSupplyProvider::modifyInstance(const CmpiContext&, const CmpiObjectPath& path, const CmpiInstance& inst,
                                            const char** properties)
{
    _log.info("modifyInstance()");
    // Held to the end of the call, so a worker pass cannot see "Included" changed but the status
    // not yet recomputed.
    AutoMutex lock(&_mutex);
    std::string cls = inst.getClassName().str();
    bool collectionMember = CmpiName(cls) == CmpiName(KAV_MemberOfPowerCollection::_name);
    bool redundancyMember = CmpiName(cls) == CmpiName(KAV_MemberOfPowerRedundancy::_name);
    // Only "Included" of a membership can be written; anything else is
    // refused rather than dropped without a word.
    if (!collectionMember && !redundancyMember)
        throw CmpiStatus(CMPI_RC_ERR_NOT_SUPPORTED, cls);
    try {
        CmpiManagedInstance* mi = findMembership(_managedCollection, path);
        // A hidden membership, such as that of an absent supply, is answered like one that does
        // not exist.
        if (mi == nullptr || !mi->visible()) {
            _log.warn("instance not found");
            throw CmpiStatus(CMPI_RC_ERR_NOT_FOUND, "instance not found");
        }
        auto* member = dynamic_cast<PowerMembership*>(mi);
        // The path and the instance must agree on the class: a path to a collection membership
        // sent with a KAV_MemberOfPowerRedundancy instance is refused.
        if (member == nullptr || CmpiName(mi->getClassName()) != CmpiName(cls)) {
            _log.warn("instance not found");
            throw CmpiStatus(CMPI_RC_ERR_NOT_FOUND, "instance not found");
        }
        _log.info(collectionMember ? "Found KAV_MemberOfPowerCollection instance path in collection"
                                   : "Found KAV_MemberOfPowerRedundancy instance path in collection");
        bool modified = false;
        CmpiObjectPath groupPath = member->modifyInstance(inst, properties, _filter.get(), &_filterEV, modified);
        if (!modified)
            return;
        // The membership returns its group's path. For a collection membership that is the
        // collection itself; for a redundancy membership it is the set, so the collection has to
        // be searched for by type.
        KAV_PowerCollection* collection = nullptr;
        if (collectionMember) {
            CmpiManagedInstance* c = _managedCollection.getManagedInstance(groupPath);
            if (c == nullptr || !c->visible() || (collection = dynamic_cast<KAV_PowerCollection*>(c)) == nullptr)
                throw CmpiStatus(CMPI_RC_ERR_NOT_FOUND);
        } else {
            _log.info("ModifyInstance returns modified is true...");
            for (unsigned z = 0; z < _managedCollection.size() && collection == nullptr; ++z)
                collection = dynamic_cast<KAV_PowerCollection*>(_managedCollection.getManagedInstance(z));
            if (collection == nullptr)
                return;
            _log.info("Found powerCollection...");
        }
        // manageDynamic builds on the state held so far, so the state must be reset first;
        // otherwise a failed supply that was just excluded would still weigh on the result.
        // Passing true also raises the policy flag for the worker.
        collection->initPowerCollectionStatus();
        for (unsigned z = 0; z < _managedCollection.size(); ++z)
            collection->manageDynamic(_managedCollection.getManagedInstance(z), true);
    } catch (const CmpiStatus& s) {
        _log.error("::modifyInstance() exception: %s", s.str().c_str());
        throw;
    }
}

int KAVPowerSupplyProvider::_backgroundWorker(const CmpiContext& context)
{
    _log.info("::_backgroundWorker");
    KAV_PowerCollection* collection = nullptr;
    bool policyChanged = false;
    // Read once, so that the device pass and the indications below act on the same answer
    // throughout this run.
    bool ready = _readyToSendIndications;
    {
        // The inner block releases the lock before the heartbeat and policy indications are sent
        // and the status is posted.
        AutoMutex lock(&_mutex);
        _propagateVisibility(workerPass<KAV_PowerRedundancySet>(
            _managedCollection, ready, context, collection, [&](CmpiManagedInstance* mi, bool& visible) {
                // Refreshes the four device kinds and returns true for them; anything else, such
                // as an association, gets false. Supplies alone are also given ready and the
                // context.
                if (auto* supply = dynamic_cast<KAV_PowerSupply*>(mi))
                    supply->manageDynamic(visible, ready, context);
                else if (auto* module = dynamic_cast<KAV_PowerSupplyModule*>(mi))
                    module->manageDynamic(visible);
                else if (auto* meter = dynamic_cast<KAV_PowerMeter*>(mi))
                    meter->manageDynamic(visible);
                else if (auto* location = dynamic_cast<KAV_PowerSupplyLocation*>(mi))
                    location->manageDynamic(visible);
                else
                    return false;
                return true;
            }));
        if (collection != nullptr) {
            collection->initPowerCollectionStatus();
            // The flag is read and cleared under the lock that modifyInstance takes, so a change
            // cannot slip in between the two. The roll-up then passes false, which leaves the flag
            // down.
            policyChanged = collection->getPolicyChanged();
            collection->clearPolicyChanged();
            for (unsigned z = 0; z < _managedCollection.size(); ++z)
                collection->manageDynamic(_managedCollection.getManagedInstance(z), false);
        }
    }
    if (ready) {
        _log.info("Creating PowerSupplyIndication object");
        KAV_PowerSupplyIndication sender(_log, providerNameSpace);
        _log.info("Done creating PowerSupplyIndication object");
        _startOfDayIndicationsSent = true;
        if (_heartBeatIndicationEnabled)
            sender.sendIndication(KAV_PowerSupplyIndication::PowerSupplyHeartBeat, 0, "", context, nullptr);
        if (collection != nullptr && policyChanged)
            sender.sendIndication(KAV_PowerSupplyIndication::PowerCollectionPolicyChanged, 0,
                                  collection->getPath().str(), context, nullptr);
    }
    // Runs on each pass, whether or not indications may be sent.
    _postStatusOf(context, KAV_PowerCollection::_name);
    return 0;
}

} // namespace KAV

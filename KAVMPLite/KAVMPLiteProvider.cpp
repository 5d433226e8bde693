/*
 * Publishes the server's management processors with their controllers, firmware, collection and
 * status view, and keeps the collection's status current. The constructor builds the instances
 * once from the data source; afterwards getInstance, modifyInstance and the background worker
 * share _managedCollection and hold _mutex while they use it. The collection's status is rebuilt
 * the same way in each of them: initMPCollectionStatus first, then manageDynamic with every
 * managed instance. modifyInstance takes changes to a membership, and the worker sends the
 * indications and posts the status.
 */
#include "KAVMPLiteProvider.h"

#include "AutoMutex.h"
#include "IncludedFilter.h"
#include "KAVEVFilters.h"
#include "KAVUtil.h"
#include "KAV_MPCollection.h"
#include "KAV_MPIndication.h"
#include "KAV_ManagementProcessor.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAVMPLiteProvider::providerName = "KAVMPLite";
const std::string KAVMPLiteProvider::providerNameSpace = "root/qnz";

KAVMPLiteProvider::KAVMPLiteProvider(const CmpiBroker& broker, Logger& log)
    : HardwareProvider(broker, log, okToUnload, OtherMethodNotFoundNamed)
{
    // A failure here is only logged; the instances are still built.
    if (_filterReference.result() != 0)
        _log.info("Init EV for filter failed with %d", _filterReference.result());
    // The factory rethrows what it catches, so an exception there ends the construction and no
    // provider comes into being.
    _cmpiManagedInstanceFactory();
}

KAVMPLiteProvider::~KAVMPLiteProvider()
{
    _log.info("dxtor()");
    _filterEV.clear();
}

// Builds in order of need: the processors first, since the collection is constructed with their
// worst status, then the collection, then the memberships that link the two, and last the view and
// the first status pass over everything.
void KAVMPLiteProvider::_cmpiManagedInstanceFactory()
{
    _log.info("_cmpiManagedInstanceFactory");
    const std::string& ns = providerNameSpace;
    MPMRADataObject rec(_log);
    // _mpMRA keeps ownership of the data source; the instances below are handed the plain pointer,
    // so it must not be reset while they can still use it.
    _mpMRA.reset(mpMRAFactory(_log));
    if (!_mpMRA) {
        _log.error("failed to create MPMRA from factory!");
        // Leaves the provider without any of the instances below, the collection included; no
        // exception is raised.
        return;
    }
    try {
        operationalStatus status = statusUnknown;
        std::string description = "Unknown";
        std::vector<KAV_ManagementProcessor*> processors;
        auto add = [&](CmpiManagedInstance* mi) { _managedCollection.createInstance(mi); };
        // Numbers the processors from 1 in the order they are read. The processor, its controller
        // and its firmware share the number: the first three objects all get "1".
        int n = 1;
        MRAStatusEnum st = _mpMRA->getFirstData(&rec);
        for (; st == MRA_STATUS_SUCCESS; ++n) {
            std::string id = std::to_string(n);
            auto* mp = new KAV_ManagementProcessor(_log, ns, rec, id, _mpMRA.get());
            add(mp);
            processors.push_back(mp);
            auto* controller = new KAV_ManagementController(_log, ns, rec, id, _mpMRA.get());
            add(controller);
            add(new KAV_MPControllerMP(_log, ns, mp->getPath(), controller->getPath()));
            std::vector<MP_PCIData> functions;
            // A processor whose PCI data can't be read is still published, just without links to
            // PCI devices.
            if (rec.getPCIInfo(functions) == MRA_STATUS_SUCCESS)
                for (const MP_PCIData& f : functions)
                    add(new KAV_MPControllerPCIDevice(
                        _log, ns, controller->getPath(),
                        KAVUtil::getPCIDevicePath(f.domain, f.bus, f.device, f.function)));
            operationalStatus s = statusUnknown;
            std::string text;
            mp->getOpStatus(s, text);
            // The largest status value wins and brings its text along. On a tie the earlier
            // processor's text stays; with no processor at all the collection starts as
            // statusUnknown with "Unknown".
            if (s > status) {
                status = s;
                description = text;
            }
            auto* firmware = new KAV_MPFirmware(_log, ns, rec, id, _mpMRA.get());
            add(firmware);
            add(new KAV_MPElementFirmwareIdentity(_log, ns, firmware->getPath(), mp->getPath()));
            add(new KAV_MPInstalledFirmwareIdentity(_log, ns, firmware->getPath(), mp->getPath()));
            // Starts the next processor from a fresh record, so that nothing read for this one
            // carries over.
            rec = MPMRADataObject(_log);
            st = _mpMRA->getNextData(&rec);
        }
        // MRA_STATUS_NO_NEXT is the normal end of the walk. Any other status is logged, but the
        // processors read so far are kept and the collection is still built.
        if (st != MRA_STATUS_NO_NEXT)
            _log.error("MP MRA get data object failed!");

        auto* collection = new KAV_MPCollection(_log, ns, status, description);
        add(collection);
        add(new KAV_MPHostedCollection(_log, ns, KAVUtil::getComputerSystemPath(), collection->getPath()));
        _log.info("calling makeDataStore for MPLiteProvider...");
        _filter.reset(openIncludedStore(_log, providerName));
        _log.info("Getting EV");
        int r = KAVEVFilters::getMPEVFilter(&_filterEV);
        if (r != 0) {
            // Without the filter values the work goes on with an empty list, not with whatever a
            // failed call may have left in it.
            _filterEV.clear();
            _log.info("Getting EV for filter failed with %d", r);
        } else {
            _log.info("Getting EV for filter worked size = %d", static_cast<int>(_filterEV.size()));
            for (size_t i = 0; i < _filterEV.size(); ++i)
                _log.info("EV filter value [%d] = %d", static_cast<int>(i), static_cast<int>(_filterEV[i]));
        }
        for (KAV_ManagementProcessor* mp : processors) {
            add(new KAV_MPComponentCS(_log, ns, KAVUtil::getComputerSystemPath(), mp->getPath()));
            add(new KAV_MPMemberOfCollection(_log, ns, collection, mp));
            // Brings the store of "Included" settings in line with this processor, before
            // updateStatusFilter below is given the same store.
            reconcileIncluded(_log, _filter.get(), mp->getPath().str(), _filterEV, mp->getIndex(),
                              managementProcessorFilterBits());
        }
        auto* view = new KAV_MPConsolidatedStatusView(_log, ns, _managedCollection);
        add(view);
        add(new KAV_MPScopedConsolidatedStatusView(_log, ns, KAVUtil::getComputerSystemPath(), view->getPath()));
        // Must follow the loop above: it is handed the instances, memberships among them, and the
        // reconciled store. The status pass comes after it so that it runs with the filter in
        // place.
        collection->updateStatusFilter(_managedCollection, _filter.get());
        for (unsigned z = 0; z < _managedCollection.size(); ++z)
            collection->manageDynamic(_managedCollection.getManagedInstance(z), false);
    } catch (...) {
        _log.error("_cmpiManagedInstanceFactory failure!");
        throw;
    }
}

// Rebuilds the status of each visible collection from nothing. The reset has to come before the
// inner loop, which feeds in every instance again; policyChanged is passed on unaltered. It takes
// no lock itself.
void KAVMPLiteProvider::_recomputeCollection(bool policyChanged)
{
    for (unsigned z = 0; z < _managedCollection.size(); ++z) {
        auto* c = dynamic_cast<KAV_MPCollection*>(_managedCollection.getManagedInstance(z));
        if (c == nullptr || !c->visible())
            continue;
        c->initMPCollectionStatus();
        for (unsigned i = 0; i < _managedCollection.size(); ++i)
            c->manageDynamic(_managedCollection.getManagedInstance(i), policyChanged);
    }
}

void KAVMPLiteProvider::getInstance(const CmpiContext& context, const CmpiObjectPath& path, const char** properties,
                                    CmpiInstanceResult& result)
{
    // Held from the reset of the status to the answer, so that no other request sees a collection
    // whose status is only partly rebuilt.
    AutoMutex lock(&_mutex);
    if (CmpiName(path.getClassName()) == CmpiName(KAV_MPCollection::_name)) {
        CmpiObjectPath local(path);
        // Only the copy used for this lookup gets the present host name; the caller's path is left
        // as it came.
        local.setHost(KAVUtil::getHostName());
        CmpiManagedInstance* mi = _managedCollection.getManagedInstance(local);
        if (mi != nullptr && mi->visible()) {
            auto* c = dynamic_cast<KAV_MPCollection*>(mi);
            if (c == nullptr)
                throw CmpiStatus(CMPI_RC_ERR_NOT_FOUND);
            c->initMPCollectionStatus();
            for (unsigned z = 0; z < _managedCollection.size(); ++z)
                c->manageDynamic(_managedCollection.getManagedInstance(z), false);
        }
    }
    // The path is tried as given and, only if that finds nothing, with this host's name; not found
    // is reported when both fail.
    if (!_managedCollection.getInstance(result, context, path, properties) &&
        !_managedCollection.getInstance(result, context, pathOnThisHost(path), properties))
        throw CmpiStatus(CMPI_RC_ERR_NOT_FOUND);
}

void KAVMPLiteProvider::modifyInstance(const CmpiContext&, const CmpiObjectPath& path, const CmpiInstance& inst,
                                       const char** properties)
{
    _log.info("modifyInstance()");
    AutoMutex lock(&_mutex);
    std::string cls = inst.getClassName().str();
    // Only "Included" of a membership can be written; anything else is
    // refused rather than dropped without a word.
    if (CmpiName(cls) != CmpiName(KAV_MPMemberOfCollection::_name))
        throw CmpiStatus(CMPI_RC_ERR_NOT_SUPPORTED, cls);
    try {
        CmpiManagedInstance* mi = findMembership(_managedCollection, path);
        // The check above looked at the class of inst, while the object is found by path, so its
        // real type is tested here too.
        auto* member = dynamic_cast<MPMembership*>(mi);
        if (mi == nullptr || !mi->visible() || member == nullptr) {
            _log.warn("instance not found");
            throw CmpiStatus(CMPI_RC_ERR_NOT_FOUND, "instance not found");
        }
        _log.info("Found KAV_MPMemberOfCollection instance path in collection");
        bool modified = false;
        // Returns the path of the collection the membership belongs to and sets modified. A write
        // that changes nothing ends below without a recompute.
        CmpiObjectPath collectionPath = member->modifyInstance(inst, properties, _filter.get(), &_filterEV, modified);
        if (!modified)
            return;
        CmpiManagedInstance* c = _managedCollection.getManagedInstance(collectionPath);
        auto* collection = dynamic_cast<KAV_MPCollection*>(c);
        if (c == nullptr || !c->visible() || collection == nullptr)
            throw CmpiStatus(CMPI_RC_ERR_NOT_FOUND);
        collection->initMPCollectionStatus();
        // Passes true, unlike the status passes of getInstance and the worker, to tell the
        // collection that its policy and not just a status has changed.
        for (unsigned z = 0; z < _managedCollection.size(); ++z)
            collection->manageDynamic(_managedCollection.getManagedInstance(z), true);
    } catch (const CmpiStatus& s) {
        _log.error("::modifyInstance() exception: %s", s.str().c_str());
        throw;
    }
}

// One periodic run: refreshes each collection, lets processors and the view update themselves,
// then posts the collected status and the heartbeat.
int KAVMPLiteProvider::_backgroundWorker(const CmpiContext& context)
{
    _log.info("::_backgroundWorker");
    std::vector<CmpiInstance> posts;
    {
        AutoMutex lock(&_mutex);
        // Read once, so that all instances in this run are treated alike.
        bool ready = _readyToSendIndications;
        for (unsigned i = 0; i < _managedCollection.size(); ++i) {
            CmpiManagedInstance* mi = _managedCollection.getManagedInstance(i);
            if (auto* c = dynamic_cast<KAV_MPCollection*>(mi)) {
                c->initMPCollectionStatus();
                for (unsigned z = 0; z < _managedCollection.size(); ++z)
                    c->manageDynamic(_managedCollection.getManagedInstance(z), false);
                // Kept for posting after the lock is released, so that requests needn't wait for
                // the posts.
                posts.push_back(c->getInstance());
                // While indications aren't wanted the mark is left set, so the change is announced
                // by a later run; clearing it keeps the next run from announcing it again.
                if (ready && c->getPolicyChanged()) {
                    c->clearPolicyChanged();
                    _log.info("Create state propagation filtering policy changed indication");
                    KAV_MPIndication sender(_log, providerNameSpace);
                    sender.sendIndication(KAV_MPIndication::CollectionPolicyChanged, c->getPath().str(), "", context,
                                          0);
                    _log.info(" Done state propagation filtering policy changed indication");
                }
            } else if (auto* mp = dynamic_cast<KAV_ManagementProcessor*>(mi)) {
                mp->manageDynamic(ready, context);
            } else if (auto* view = dynamic_cast<KAV_MPConsolidatedStatusView*>(mi)) {
                bool visible = true;
                view->manageDynamic(visible, ready, context);
            }
        }
    }
    for (const CmpiInstance& inst : posts)
        KAVUtil::postStatus(_log, context, inst);
    // Sent on each run while enabled, whether or not anything changed, and with an empty path
    // since it concerns no single instance.
    if (_heartBeatIndicationEnabled) {
        _log.info("Creating MPIndication object for MPHeartBeat");
        KAV_MPIndication sender(_log, providerNameSpace);
        _log.info("Done creating MPIndication object for MPHeartBeat");
        sender.sendIndication(KAV_MPIndication::MPHeartBeat, "", "", context, 0);
    }
    return 0;
}

} // namespace KAV

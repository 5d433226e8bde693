/*
 * Builds the module's object model from the adapter library's records and refreshes it in a
 * periodic pass. The factory walks the adapters one at a time, creates the elements of each and
 * then the associations that join them, so both ends exist before their link; one collection over
 * the ports comes last. The background pass either rebuilds everything or updates the adapter data
 * in place and, on an event, has the ports report alerts and visibility. Model and adapter state
 * change under the provider mutex there, while what has to be sent is carried out of the locked
 * block in local lists.
 */
#include "KAVEthernetPortProvider.h"

#include <algorithm>

#include "AutoMutex.h"
#include "IncludedFilter.h"
#include "KAVEVFilters.h"
#include "KAVPhysloc.h"
#include "KAVUtil.h"
#include "KAV_EthEventSettings.h"
#include "KAV_EthernetAssociations.h"
#include "KAV_EthernetCollection.h"
#include "KAV_EthernetControllerLocation.h"
#include "KAV_EthernetIndication.h"
#include "KAV_EthernetLANEndpoint.h"
#include "KAV_EthernetMemberOfCollection.h"
#include "KAV_EthernetPort.h"
#include "KAV_EthernetPortController.h"
#include "KAV_EthernetPortControllerFirmwareIdentity.h"
#include "KAV_EthernetPortControllerPhysicalPackage.h"
#include "KAV_EthernetPortControllerSoftwareIdentity.h"
#include "KAV_EthernetRemoteServiceAccessPoint.h"
#include "KAV_EthernetStatistics.h"
#include "KAV_IPProtocolEndpoint.h"

using namespace CmpiCpp;

namespace KAV {

// Also names the store of inclusion flags that the constructor opens.
const std::string KAVEthernetPortProvider::providerName = "KAVEthernetPort";
const std::string KAVEthernetPortProvider::providerNameSpace = "root/qnz";

// Acquires the filter bits, the flag store and the location library, but builds no instances: that
// waits for _loadFactory. A filter step that fails is logged and construction goes on.
KAVEthernetPortProvider::KAVEthernetPortProvider(const CmpiBroker& broker, Logger& log)
    : HardwareProvider(broker, log, neverUnload, OtherMethodDeliversOne)
{
    _logRequests = true;
    int rc = KAVEVFilters::init();
    if (rc != 0)
        _log.info("Init EV for filter failed with %d", rc);
    _log.info("calling makeDataStore...");
    // A store that cannot be opened leaves the flags unkept, never the
    // provider unbuilt.
    _filter.reset(openIncludedStore(_log, providerName));
    _log.info("Getting EV");
    rc = KAVEVFilters::getEthEVFilter(&_filterEV);
    if (rc != 0) {
        _log.info("Getting EV for filter failed with %d", rc);
    } else {
        _log.info("Getting EV for filter worked size = %d", static_cast<int>(_filterEV.size()));
        for (size_t i = 0; i < _filterEV.size(); ++i)
            _log.info("EV filter value [%d] = %d", static_cast<int>(i), _filterEV[i] ? 1 : 0);
    }
    // The destructor's close must be given the same 255.
    KAVPhysloc::init(255);
}

// The members are released by hand because their own destructors would run only after this body,
// and so after the two close calls. The libraries are closed in the reverse of the order in which
// the constructor opened them.
KAVEthernetPortProvider::~KAVEthernetPortProvider()
{
    _log.info("dxtor() unloading provider");
    _filterEV.clear();
    _filter.reset();
    _ethMRA.reset();
    KAVPhysloc::close(255);
    KAVEVFilters::close();
}

// Only adds, and does not check what is already there: _loadFactory calls it with a new adapter
// object and only while the model is empty. A run over a filled model would create a second set of
// everything.
void KAVEthernetPortProvider::_cmpiManagedInstanceFactory()
{
    _log.info("_cmpiManagedInstanceFactory");
    const std::string& ns = providerNameSpace;
    // These counters run across the whole host and start again at 1 with each build. Two adapters
    // of two ports each give controllers 1 and 2 and ports 1 to 4, while the port index i passed
    // beside them goes 0, 1 and again 0, 1. The numbers follow the library's order, so after a
    // reload a port may get another one.
    int controllerNumber = 1, ethPortNumber = 1;
    uint16_t numLANEndPts = 1, numIPEndPts = 1;
    CmpiObjectPath system = KAVUtil::getComputerSystemPath();
    std::vector<EthernetPortPath> published;
    // Hands the instance to the collection and returns the same pointer, which stays in use as an
    // association end; nothing here deletes it. The return type is the base class, so the compiler
    // cannot tell a controller from a port when ends are passed in the wrong order.
    auto add = [this](CmpiManagedInstance* mi) {
        _managedCollection.createInstance(mi);
        mi->setVisible(true);
        return mi;
    };

    EthernetAdapterDataObject adapter(_log);
    // Without an adapter object the status starts as failed, the loop is skipped and the model
    // stays empty, so the next _loadFactory tries again.
    MRAStatusEnum rc = _ethMRA ? _ethMRA->getFirstData(false, adapter) : MRA_STATUS_FAILED;
    if (rc != MRA_STATUS_SUCCESS)
        _log.error("failed to _ethMRA::getFirstData()");
    while (rc == MRA_STATUS_SUCCESS) {
        int c = controllerNumber;
        auto* ctrl = add(new KAV_EthernetPortController(_log, ns, c, adapter));
        auto* fw = add(new KAV_EthernetPortControllerFirmwareIdentity(_log, ns, c, adapter));
        add(new KAV_EthernetElementFirmwareIdentity(_log, ns, ctrl, fw));
        auto* sw = add(new KAV_EthernetPortControllerSoftwareIdentity(_log, ns, c, adapter));
        add(new KAV_EthernetElementSoftwareIdentity(_log, ns, ctrl, sw));
        auto* loc = add(new KAV_EthernetControllerLocation(_log, ns, c, adapter));
        auto* pkg = add(new KAV_EthernetPortControllerPhysicalPackage(_log, ns, c, adapter));
        add(new KAV_EthernetControllerPhysicalPackageEthernetControllerLocation(_log, ns, pkg, loc));
        add(new KAV_EthernetControllerPhysicalPackageEthernetController(_log, ns, pkg, ctrl));

        // Two ports of one PCI function (a dual-port card the NIC library
        // lists twice) link their controller to that function once.
        std::vector<std::string> linkedFunctions;
        for (size_t i = 0; i < adapter.ports.size(); ++i) {
            EthernetPort& rec = adapter.ports[i];
            pcidev_t pci;
            // A port whose PCI data cannot be read gets no link to a PCI function but is otherwise
            // built in full. Ports on functions 0 and 1 give two links, two ports both on function
            // 0 give one.
            if (rec.getPortPciInfo(pci) == MRA_STATUS_SUCCESS) {
                CmpiObjectPath function = KAVUtil::getPCIDevicePath(pci.domain, pci.bus, pci.dev, pci.func);
                std::string text = function.str();
                if (std::find(linkedFunctions.begin(), linkedFunctions.end(), text) == linkedFunctions.end()) {
                    linkedFunctions.push_back(text);
                    add(new KAV_EthernetPortControllerPCIDevice(_log, ns, ctrl, function));
                }
            }
            auto* port =
                add(new KAV_EthernetPort(_log, ns, ethPortNumber, c, static_cast<int>(i), adapter));
            add(new KAV_EthernetPortControllerEthernetPort(_log, ns, ctrl, port));
            // Keeps a copy of the record, since adapter is refilled for the next round. The
            // entry's visible flag stays at its default, true.
            EthernetPortPath p;
            p.ethPort = port;
            p.ethPortDo = rec;
            published.push_back(p);
            // IP endpoints are made inside this loop, so a port with no network address gets none.
            // With one network address, two IPv4 and one IPv6 address, the first port gets IP
            // endpoints 1, 2 and 3 with the per-family indexes 0, 1 and 0.
            for (size_t a = 0; a < rec.networkAddresses.size(); ++a) {
                auto* lan = add(new KAV_EthernetLANEndpoint(_log, ns, numLANEndPts++, rec));
                add(new KAV_EthernetLANHostedAccessPoint(_log, ns, system, lan));
                add(new KAV_EthernetPortToLANEndpoint(_log, ns, port, lan));
                int numGateways = 0;
                size_t v4 = rec.getIPv4Addresses().size();
                size_t v6 = rec.getIPv6Addresses().size();
                for (int family = 0; family < 2; ++family) {
                    bool ipv4 = family == 0;
                    for (size_t k = 0; k < (ipv4 ? v4 : v6); ++k) {
                        auto* ip = add(
                            new KAV_IPProtocolEndpoint(_log, ns, ipv4, numIPEndPts++, static_cast<int>(k), rec));
                        add(new KAV_EthIPHostedAccessPoint(_log, ns, system, ip));
                        route_t route;
                        // A gateway is linked only to endpoints of its own family: with an IPv4
                        // default route, the IPv6 endpoints of the port get no gateway.
                        if (rec.getDefaultGateway(route) == MRA_STATUS_SUCCESS &&
                            route.type == (ipv4 ? "ipv4" : "ipv6")) {
                            auto* sap = add(new KAV_EthernetRemoteServiceAccessPoint(_log, ns, numGateways, rec));
                            add(new KAV_EthernetRemoteAccessAvailableToIPEndpoint(_log, ns, sap, ip));
                            add(new KAV_EthernetRemoteServiceHostedAccessPoint(_log, ns, system, sap));
                        }
                    }
                }
            }
            add(new KAV_EthernetDevice(_log, ns, system, port));
            if (rec._ethStats.available != 0) {
                auto* stats = add(new KAV_EthernetStatistics(_log, ns, ethPortNumber, c, rec));
                add(new KAV_EthernetPortStatisticalData(_log, ns, port, stats));
            }
            // Raised only here, so that a port and its statistics carry the same number.
            ++ethPortNumber;
        }
        // MRA_STATUS_NO_NEXT is the normal end. Any other failure is logged and ends the walk too,
        // but the adapters already built stay in the model.
        rc = _ethMRA->getNextData(false, adapter);
        if (rc != MRA_STATUS_SUCCESS && rc != MRA_STATUS_NO_NEXT)
            _log.error("failed to _ethMRA::getNextData()");
        ++controllerNumber;
    }
    // Controllers without a port remain in the model, but no collection is made, so code that
    // looks for one must cope with finding none.
    if (published.empty())
        return;

    // The collection and its hosting association bypass add, so their visibility is not set here.
    auto* collection = new KAV_EthernetCollection(_log, ns);
    _managedCollection.createInstance(collection);
    _managedCollection.createInstance(new KAV_EthernetGroupHostedCollection(_log, ns, collection, system));
    for (unsigned z = 0; z < published.size(); ++z) {
        auto* member = new KAV_EthernetMemberOfCollection(_log, ns, published[z].ethPort, collection);
        _managedCollection.createInstance(member);
        member->setVisible(published[z].visible);
        // Every port's flag is reconciled with the store before the collection is given that same
        // store below.
        reconcileIncluded(_log, _filter.get(), inclusionKey(published[z].ethPort), _filterEV, z, ethernetFilterBits());
    }
    collection->updateStatusFilter(_managedCollection, _filter.get());
    // Passes every instance to the collection, not just its members. The flag is false here and in
    // the status pass, and true after a client's write.
    for (unsigned z = 0; z < _managedCollection.size(); ++z)
        collection->manageDynamic(_managedCollection.getManagedInstance(z), false);
}

int KAVEthernetPortProvider::_processIndications(const CmpiContext& context, std::vector<EthernetPortAlert>& alerts)
{
    _log.info("_processIndications");
    std::vector<EthernetPortPath> changed;
    KAV_EthernetCollection* collection = nullptr;
    for (unsigned z = 0; z < _managedCollection.size(); ++z) {
        CmpiManagedInstance* mi = _managedCollection.getManagedInstance(z);
        if (auto* port = dynamic_cast<KAV_EthernetPort*>(mi)) {
            // Set afresh for each port, so a port that leaves it untouched becomes or stays
            // visible.
            bool visible = true;
            port->manageDynamic(visible, _readyToSendIndications, true, context, &alerts);
            if (visible != port->visible()) {
                port->setVisible(visible);
                EthernetPortPath p;
                p.visible = visible;
                p.ethPort = port;
                changed.push_back(p);
            }
        }
        if (collection == nullptr)
            collection = dynamic_cast<KAV_EthernetCollection*>(mi);
    }
    // The state is reset before all instances are passed in again, so that this pass does not
    // build on the result of the last one. modifyInstance keeps the same order.
    if (collection != nullptr) {
        collection->resetCollectionState();
        for (unsigned z = 0; z < _managedCollection.size(); ++z)
            collection->manageDynamic(_managedCollection.getManagedInstance(z), false);
    }
    return 0;
}

int KAVEthernetPortProvider::_backgroundWorker(const CmpiContext& context)
{
    _log.info("::_backgroundWorker");
    // What changes instance or adapter state runs under the provider
    // mutex, as every request does; alerts go out once it is released,
    // since sending makes up-calls.
    std::vector<std::string> policyChanged;
    bool ethernetEvent = false;
    std::vector<EthernetPortAlert> alerts;
    {
        AutoMutex lock(&_mutex);
        // Must come before the reload below, which discards the collection and its flag with it.
        // The flag is cleared only when indications can be sent, so until then a change waits for
        // a later pass. The path is kept as text and outlives the collection.
        for (unsigned z = 0; z < _managedCollection.size(); ++z) {
            auto* c = dynamic_cast<KAV_EthernetCollection*>(_managedCollection.getManagedInstance(z));
            if (c != nullptr && _readyToSendIndications && c->getPolicyChanged()) {
                c->clearPolicyChanged();
                policyChanged.push_back(c->getPath().str());
            }
        }
        if (_ethMRA) {
            if (_ethMRA->forceReload()) {
                // The model has to be emptied first: _loadFactory returns at once while it holds
                // anything.
                _managedCollection.clear();
                _ethMRA.reset();
                _loadFactory(context);
                // A new adapter object has seen no change yet.
                ethernetEvent = false;
            } else {
                _ethMRA->updateAll();
                ethernetEvent = _ethMRA->ethEventDetected();
            }
        }
        _log.info("readyToSendIndications %d,  ethernetEvent %d", _readyToSendIndications ? 1 : 0,
                  ethernetEvent ? 1 : 0);
        // Does not wait for _readyToSendIndications: visibility and collection state follow an
        // event even while nothing can be sent.
        if (ethernetEvent)
            _processIndications(context, alerts);
    }
    for (const std::string& element : policyChanged) {
        _log.info("Creating EthernetIndication object");
        KAV_EthernetIndication sender(_log, providerNameSpace);
        _log.info("Done creating EthernetIndication object");
        sender.sendIndication(KAV_EthernetIndication::EthernetCollectionPolicyChanged, element, "", 0, context,
                              nullptr, 0, nullptr, nullptr);
    }
    for (EthernetPortAlert& a : alerts)
        sendEthernetPortAlert(a, _log, context);
    if (_readyToSendIndications) {
        _log.info("::_readyToSendIndications");
        // Set by the first pass that finds indications ready, whether or not the heartbeat is
        // enabled.
        _startOfDayIndicationsSent = true;
        if (_heartBeatIndicationEnabled) {
            _log.info("Creating EthernetIndication object");
            KAV_EthernetIndication sender(_log, providerNameSpace);
            _log.info("Done creating EthernetIndication object");
            sender.sendIndication(KAV_EthernetIndication::EthernetHeartBeat, "", "heartbeat baby", 0, context,
                                  nullptr, 0, nullptr, nullptr);
        }
    }
    // Comes last, so the posted status reflects this pass's changes, and is reached whether or not
    // indications can be sent.
    _postStatusOf(context, KAV_EthernetCollection::_name);
    return KAVUtil::WorkerMethodPass;
}

} // namespace KAV

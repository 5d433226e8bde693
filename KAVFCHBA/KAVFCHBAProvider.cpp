#include "KAVFCHBAProvider.h"

#include <exception>
#include <stdexcept>

#include "AutoMutex.h"
#include "IncludedFilter.h"
#include "FCHBAAssociations.h"
#include "KAVEVFilters.h"
#include "KAVPhysloc.h"
#include "KAVUtil.h"
#include "KAV_FCHBAAdapterElements.h"
#include "KAV_FCHBAComputerSystem.h"
#include "KAV_FCHBAFCPort.h"
#include "KAV_FCHBAFCPortGroupSystemSpecific.h"
#include "KAV_FCHBAFCPortIndication.h"
#include "KAV_FCHBAPortElements.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAVFCHBAProvider::providerName = "KAVFCHBA";
const std::string KAVFCHBAProvider::providerNameSpace = "root/qnz";

KAVFCHBAProvider::Resources::Resources(Logger& l) : log(l)
{
    log.info("calling makeDataStore...");
    filter.reset(openIncludedStore(log, providerName));
    KAVEVFilters::init();
    KAVPhysloc::init(255);
}

KAVFCHBAProvider::Resources::~Resources()
{
    adapters.clear();
    filter.reset();
    KAVPhysloc::close(255);
    KAVEVFilters::close();
}

KAVFCHBAProvider::KAVFCHBAProvider(const CmpiBroker& broker, Logger& log)
    : HardwareProvider(broker, log, neverUnload, OtherMethodDeliversOne), _filter(nullptr)
{
    _log.info("cxtor() loading provider");
    _held.reset(new Resources(_log));
    _filter = _held->filter.get();
    _log.info("Getting EV");
    int rc = KAVEVFilters::getFcEVFilter(&_filterEV);
    if (rc != 0) {
        _log.info("Getting EV for filter failed with %d", rc);
    } else {
        _log.info("Getting EV for filter worked size = %d", static_cast<int>(_filterEV.size()));
        for (size_t i = 0; i < _filterEV.size(); ++i)
            _log.info("EV filter value [%d] = %d", static_cast<int>(i), _filterEV[i] ? 1 : 0);
    }
    try {
        _cmpiManagedInstanceFactory();
    } catch (const std::exception& e) {
        _log.error(":_cmpiManagedInstanceFactory() has raised exception: %s", e.what());
        throw std::runtime_error("the Fibre Channel provider could not build its instances");
    }
}

KAVFCHBAProvider::~KAVFCHBAProvider()
{
    _log.info("dxtor() unloading provider");
    _filterEV.clear();
    _filter = nullptr;
    _held.reset();
}

// ---- the graph ------------------------------------------------------------------

void KAVFCHBAProvider::_cmpiManagedInstanceFactory()
{
    _log.info("_cmpiManagedInstanceFactory");
    const std::string& ns = providerNameSpace;
    bool foundAdapters = false;
    int fcPortControllerNum = 1;
    std::string prevNodeWWN = " ", prevSerialNum = " ";
    KAV_FCHBAGroupSystemSpecificCollection* consolStatus = nullptr;
    KAV_FCHBALogicalPortGroup* logicalPortGroup = nullptr;
    std::vector<KAV_FCHBAFCPort*> consolStatusPorts;

    auto* system = new KAV_FCHBAComputerSystem(_log, ns);
    _managedCollection.createInstance(system);

    FcHbaMRA mra(_log);
    FcHbaAdapterStatusEnum status = FcHbaAdapterStatusOK;
    FcHbaAdapter* adapter = mra.getFirstData(status);
    if (status != FcHbaAdapterStatusOK)
        _log.error("FcHbaMRA returned status: %d", static_cast<int>(status));
    while (adapter != nullptr) {
        _held->adapters.emplace_back(adapter);
        if (!foundAdapters) {
            consolStatus = new KAV_FCHBAGroupSystemSpecificCollection(_log, ns);
            _managedCollection.createInstance(consolStatus);
            CmpiObjectPath central = KAVUtil::getComputerSystemPath();
            _managedCollection.createInstance(new KAV_FCHBAGroupHostedCollection(_log, ns, central, consolStatus));
            _managedCollection.createInstance(new KAV_FCHBAConcreteIdentity(_log, ns, central, system));
            foundAdapters = true;
        }
        std::string currSerialNum = adapter->getSerialNumber();
        if (currSerialNum != prevSerialNum)
            fcPortControllerNum = 1;
        prevSerialNum = currSerialNum;

        KAV_FCHBAPortController* controller = _makePortController(adapter, fcPortControllerNum, system);
        _makeSWIDs(adapter, controller, fcPortControllerNum, system);
        std::string currNodeWWN = adapter->nodeWWNtoString();
        if (currNodeWWN != prevNodeWWN) {
            prevNodeWWN = currNodeWWN;
            logicalPortGroup = _makeLogicalPortGroup(adapter, system);
        }
        size_t ports = adapter->ports.size();
        for (uint32_t n = 0; n < ports; ++n)
            consolStatusPorts.push_back(_makePort(adapter, n, fcPortControllerNum, system, controller,
                                                  logicalPortGroup, consolStatus));
        ++fcPortControllerNum;
        adapter = mra.getNextData(adapter, status);
        if (status != FcHbaAdapterStatusOK)
            _log.error("FcHbaMRA returned status: %d", static_cast<int>(status));
    }
    if (foundAdapters)
        system->setConsolStatusPorts(consolStatusPorts);
    _reconcileInclusion();
    if (foundAdapters) {
        consolStatus->updateStatusFilter(_managedCollection, _filter);
        for (unsigned z = 0; z < _managedCollection.size(); ++z)
            consolStatus->manageDynamic(_managedCollection.getManagedInstance(z), false);
    }
}

KAV_FCHBAPortController* KAVFCHBAProvider::_makePortController(FcHbaAdapter* adapter, int number,
                                                               KAV_FCHBAComputerSystem* system)
{
    const std::string& ns = providerNameSpace;
    auto* controller = new KAV_FCHBAPortController(_log, ns, number, adapter);
    _managedCollection.createInstance(controller);
    _managedCollection.createInstance(new KAV_FCHBAComputerSystemPortController(_log, ns, system, controller));
    pcidev_t pci{};
    if (adapter->getPCIInfo(pci) == 0)
        _managedCollection.createInstance(new KAV_FCHBAPortControllerPCIDevice(
            _log, ns, controller, KAVUtil::getPCIDevicePath(pci.domain, pci.bus, pci.dev, pci.func)));
    auto* package = new KAV_FCHBAPhysicalPackage(_log, ns, number, adapter);
    _managedCollection.createInstance(package);
    _managedCollection.createInstance(new KAV_FCHBAPhysicalPackagePortController(_log, ns, controller, package));
    _managedCollection.createInstance(new KAV_FCHBASystemPackaging(_log, ns, system, package));
    auto* product = new KAV_FCHBAProduct(_log, ns, number, adapter);
    _managedCollection.createInstance(product);
    _managedCollection.createInstance(new KAV_FCHBAProductPhysicalComponent(_log, ns, package, product));
    auto* location = new KAV_FCHBALocation(_log, ns, number, adapter);
    _managedCollection.createInstance(location);
    _managedCollection.createInstance(new KAV_FCHBAPhysicalElementLocation(_log, ns, package, location));
    return controller;
}

void KAVFCHBAProvider::_makeSWIDs(FcHbaAdapter* adapter, KAV_FCHBAPortController* controller, int number,
                                  KAV_FCHBAComputerSystem* system)
{
    const std::string& ns = providerNameSpace;
    auto* driver = new KAV_FCHBASoftwareIdentityDrv(_log, ns, number, adapter);
    _managedCollection.createInstance(driver);
    _managedCollection.createInstance(new KAV_FCHBASoftwareIdentityDrvPortController(_log, ns, controller, driver));
    _managedCollection.createInstance(new KAV_FCHBAComputerSystemSoftwareIdentityDrv(_log, ns, driver, system));
    auto* firmware = new KAV_FCHBAFirmwareIdentityFW(_log, ns, number, adapter);
    _managedCollection.createInstance(firmware);
    _managedCollection.createInstance(new KAV_FCHBAPortControllerFirmwareIdentityFW(_log, ns, controller, firmware));
    auto* rom = new KAV_FCHBAFirmwareIdentityBIOS(_log, ns, number, adapter);
    _managedCollection.createInstance(rom);
    _managedCollection.createInstance(new KAV_FCHBAPortControllerFirmwareIdentityBIOS(_log, ns, controller, rom));
}

KAV_FCHBALogicalPortGroup* KAVFCHBAProvider::_makeLogicalPortGroup(FcHbaAdapter* adapter,
                                                                   KAV_FCHBAComputerSystem* system)
{
    auto* group = new KAV_FCHBALogicalPortGroup(_log, providerNameSpace, adapter);
    _managedCollection.createInstance(group);
    _managedCollection.createInstance(new KAV_FCHBAComputerSystemLogicalPortGroup(_log, providerNameSpace, system, group));
    return group;
}

KAV_FCHBAFCPort* KAVFCHBAProvider::_makePort(FcHbaAdapter* adapter, uint32_t portNumber, int number,
                                             KAV_FCHBAComputerSystem* system, KAV_FCHBAPortController* controller,
                                             KAV_FCHBALogicalPortGroup* group,
                                             KAV_FCHBAGroupSystemSpecificCollection* collection)
{
    const std::string& ns = providerNameSpace;
    auto* port = new KAV_FCHBAFCPort(_log, ns, adapter, number, portNumber);
    _managedCollection.createInstance(port);
    _managedCollection.createInstance(new KAV_FCHBAPortControllerFCPort(_log, ns, controller, port));
    _managedCollection.createInstance(new KAV_FCHBAComputerSystemFCPort(_log, ns, system, port));
    auto* stats = new KAV_FCHBAFCPortStatistics(_log, ns, adapter, portNumber);
    _managedCollection.createInstance(stats);
    _managedCollection.createInstance(new KAV_FCHBAFCPortFCPortStatistics(_log, ns, port, stats));
    _managedCollection.createInstance(new KAV_FCHBAFCPortLogicalPortGroup(_log, ns, group, port));
    _managedCollection.createInstance(new KAV_FCHBAFCPortGroupSystemSpecific(_log, ns, collection, port));
    auto* scsiController = new KAV_FCHBASCSIProtocolController(_log, ns, number, portNumber, adapter);
    _managedCollection.createInstance(scsiController);
    _managedCollection.createInstance(
        new KAV_FCHBAComputerSystemSCSIProtocolController(_log, ns, system, scsiController));
    auto* endpoint = new KAV_FCHBASCSIProtocolEndpoint(_log, ns, adapter, number, portNumber);
    _managedCollection.createInstance(endpoint);
    _managedCollection.createInstance(new KAV_FCHBASCSIProtocolControllerFCPort(_log, ns, scsiController, port));
    _managedCollection.createInstance(new KAV_FCHBAFCPortSCSIProtocolEndpoint(_log, ns, endpoint, port));
    _managedCollection.createInstance(new KAV_FCHBASystemServiceAccessPoint(_log, ns, system, endpoint));
    return port;
}

// The stored value wins over the processor's bit; a port seen for the
// first time takes the bit, or stays included when it has none.
void KAVFCHBAProvider::_reconcileInclusion()
{
    for (unsigned z = 0; z < _managedCollection.size(); ++z) {
        auto* port = dynamic_cast<KAV_FCHBAFCPort*>(_managedCollection.getManagedInstance(z));
        if (port != nullptr)
            reconcileIncluded(_log, _filter, port->getPath().str(), _filterEV, static_cast<unsigned>(port->getIndex()),
                              fibreChannelFilterBits());
    }
}

void KAVFCHBAProvider::_rollUp(KAV_FCHBAGroupSystemSpecificCollection* collection, bool policyChanged)
{
    collection->resetCollectionState();
    for (unsigned z = 0; z < _managedCollection.size(); ++z)
        collection->manageDynamic(_managedCollection.getManagedInstance(z), policyChanged);
}

// ---- requests ---------------------------------------------------------------------

void KAVFCHBAProvider::modifyInstance(const CmpiContext&, const CmpiObjectPath& path, const CmpiInstance& instance,
                                      const char** properties)
{
    AutoMutex lock(&_mutex);
    _log.info("modifyInstance()");
    if (instance.getClassName().str() != KAV_FCHBAFCPortGroupSystemSpecific::_name)
        return;
    try {
        CmpiObjectPath local(path);
        local.setHost(KAVUtil::getHostName());
        auto* link = dynamic_cast<KAV_FCHBAFCPortGroupSystemSpecific*>(_managedCollection.getManagedInstance(local));
        _log.info("Found KAV_FCHBAFCPortGroupSystemSpecific instance path in collection");
        if (link == nullptr)
            return;
        bool modified = false;
        CmpiObjectPath collectionPath = link->modifyInstance(instance, properties, _filter, _filterEV, modified);
        if (!modified)
            return;
        auto* collection =
            dynamic_cast<KAV_FCHBAGroupSystemSpecificCollection*>(_managedCollection.getManagedInstance(collectionPath));
        if (collection == nullptr)
            throw CmpiStatus(CMPI_RC_ERR_NOT_FOUND);
        _rollUp(collection, true);
    } catch (const CmpiStatus& st) {
        _log.error("::modifyInstance() exception: %s", st.str().c_str());
        throw;
    }
}

// ---- the worker ---------------------------------------------------------------------

int KAVFCHBAProvider::_backgroundWorker(const CmpiContext& context)
{
    AutoMutex lock(&_mutex);
    _log.info("::_backgroundWorker");
    KAV_FCHBAFCPortIndication sender(_log, providerNameSpace);
    const bool ready = _readyToSendIndications;
    std::vector<KAV_FCHBAGroupSystemSpecificCollection*> collections;
    for (unsigned z = 0; z < _managedCollection.size(); ++z)
        if (auto* c = dynamic_cast<KAV_FCHBAGroupSystemSpecificCollection*>(_managedCollection.getManagedInstance(z)))
            collections.push_back(c);
    for (KAV_FCHBAGroupSystemSpecificCollection* c : collections) {
        if (ready && c->getPolicyChanged()) {
            c->clearPolicyChanged();
            _log.info("Creating FCIndication object");
            _log.info("Done creating FCIndication object");
            FcEventData d;
            d.collectionElement = c->getPath().str();
            sender.sendIndication(KAV_FCHBAFCPortIndication::FcCollectionPolicyChanged, d, context);
        }
    }
    if (ready) {
        _log.info("_readyToSendIndications is true");
        for (unsigned z = 0; z < _managedCollection.size(); ++z) {
            if (auto* port = dynamic_cast<KAV_FCHBAFCPort*>(_managedCollection.getManagedInstance(z))) {
                _log.info("Calling FCHBAFCPort ManageDynamic");
                port->manageDynamic(ready, context);
            }
        }
        if (!collections.empty())
            _rollUp(collections.front(), false);
        if (_heartBeatIndicationEnabled)
            sender.sendIndication(KAV_FCHBAFCPortIndication::FCHBAHeartBeat, FcEventData(), context);
    }
    for (KAV_FCHBAGroupSystemSpecificCollection* c : collections)
        KAVUtil::postStatus(_log, context, c->getInstance());
    return 0;
}

} // namespace KAV

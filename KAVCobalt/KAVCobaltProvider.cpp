#include "KAVCobaltProvider.h"

#include <vector>

#include "AutoMutex.h"
#include "CBArrayInstance.h"
#include "KAVPhysloc.h"
#include "KAVUtil.h"
#include "KAV_CBArrayController.h"
#include "KAV_CBArraySystem.h"
#include "KAV_CBAssociations.h"
#include "KAV_CobaltIndication.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAVCobaltProvider::providerName = "KAVCobalt";
const std::string KAVCobaltProvider::providerNameSpace = "root/qnz";
const std::string KAVCobaltProvider::viewclassProviderNameSpace = "root/cimv2";

namespace {

// The classes whose extrinsic method ("Identify") the provider passes on.
const char* const methodClasses[] = {"KAV_CBDiskDrive", "KAV_CBStorageVolume", "KAV_CBArraySystem"};

} // namespace

KAVCobaltProvider::KAVCobaltProvider(const CmpiBroker& broker, Logger& log)
    : HardwareProvider(broker, log, neverUnload, OtherMethodDeliversOne)
{
    KAVPhysloc::init(255);
    _internalCBControllerMRA.reset(internalCobaltControllerMRAFactory(_log));
    try {
        _cmpiManagedInstanceFactory();
    } catch (...) {
        _internalCBControllerMRA.reset();
        KAVPhysloc::close(255);
        throw;
    }
}

KAVCobaltProvider::~KAVCobaltProvider()
{
    _log.info("dxtor() unloading provider");
    // The controllers go before the instances that point at them; no
    // instance's destructor touches its controller.
    _internalCBControllerMRA.reset();
    KAVPhysloc::close(255);
}

void KAVCobaltProvider::_recordLastSeen(CobaltController* cb)
{
    // The counts are read before the data, so that a refresh completing
    // meanwhile is compared on the first run instead of being lost.
    uint32_t diskVectorCount = cb->getDiskVectorCount();
    uint32_t controllerDataCount = cb->getControllerDataCount();
    std::vector<CobaltPhysicalDisk> drives = cb->getAllPhysicalDisks();
    std::vector<CobaltLogicalDisk> volumes = cb->getAllLogicalDisks();
    _log.info("number of physical disks %d:", static_cast<int>(drives.size()));
    _log.info("number of logical disks %d:", static_cast<int>(volumes.size()));
    for (CobaltPhysicalDisk& d : drives) {
        std::vector<CobaltPhysicalPath> paths = d.getPaths();
        d.setLastAllPhysicalPaths(paths);
    }
    cb->setLastAllPhysicalDisks(drives);
    for (CobaltLogicalDisk& v : volumes) {
        std::vector<CobaltPhysicalDisk> members = v.logicalToAllPhysicals(drives);
        v.setLastAllPhysicalDisks(members);
    }
    cb->setLastLogicalDisks(volumes);
    std::vector<CobaltEnclosure> boxes = cb->getAllEnclosures();
    for (CobaltEnclosure& e : boxes) {
        std::vector<CobaltPhysicalPath> paths = e.getPaths();
        e.setLastAllPhysicalPaths(paths);
    }
    cb->setLastAllEnclosures(boxes);
    cb->setConsumedDiskVectorCount(diskVectorCount);
    cb->setLastCBData(cb->getCBData());
    cb->setConsumedControllerDataCount(controllerDataCount);
}

void KAVCobaltProvider::_cmpiManagedInstanceFactory()
{
    _log.info("_cmpiManagedInstanceFactory");
    int internalCBControllerNumber = 1;
    CmpiObjectPath computerSystem = KAVUtil::getComputerSystemPath();
    CobaltController* cb = _internalCBControllerMRA ? _internalCBControllerMRA->getFirstData() : nullptr;
    if (cb == nullptr)
        _log.error("failed to _internalCBControllerMRA::getFirstData()");
    for (; cb != nullptr; cb = _internalCBControllerMRA->getNextData(cb), ++internalCBControllerNumber) {
        _recordLastSeen(cb);
        const std::string& ns = providerNameSpace;
        auto* array = new KAV_CBArraySystem(_log, ns, internalCBControllerNumber, cb);
        _managedCollection.createInstance(array);
        _managedCollection.createInstance(new KAV_CBComputerSystemArraySystem(_log, ns, computerSystem, array));
        auto* controller = new KAV_CBArrayController(_log, ns, internalCBControllerNumber, cb);
        _managedCollection.createInstance(controller);
        _managedCollection.createInstance(new KAV_CBArraySystemArrayController(_log, ns, array, controller));
        _createViewClassInstances(internalCBControllerNumber, cb);
    }
}

void KAVCobaltProvider::invokeMethod(const CmpiContext& context, const CmpiObjectPath& path,
                                     const CmpiName& methodName, const CmpiArgs& in, CmpiMethodResult& result)
{
    if (methodName == CmpiName(WorkerMethodName)) {
        HardwareProvider::invokeMethod(context, path, methodName, in, result);
        return;
    }
    result.deliver(_invokeClassMethod(path, methodName, in));
}

CMPIUint32 KAVCobaltProvider::_invokeClassMethod(const CmpiObjectPath& path, const CmpiName& methodName,
                                                 const CmpiArgs& in)
{
    CmpiName cls = path.getClassName();
    bool target = false;
    for (const char* name : methodClasses)
        target = target || cls == CmpiName(name);
    if (!target)
        return 17;
    AutoMutex lock(&_mutex);
    CmpiManagedInstance* mi = _managedCollection.getManagedInstance(path);
    if (mi == nullptr)
        return 17;
    auto* method = dynamic_cast<CBMethodTarget*>(mi);
    if (method == nullptr || !(mi->getClassName() == cls))
        throw CmpiStatus(CMPI_RC_ERR_NOT_FOUND);
    return static_cast<CMPIUint32>(method->invokeExtrinsic(methodName, in));
}

void KAVCobaltProvider::_handleController(KAV_CBArrayController* controller, const CmpiContext& context)
{
    _log.info("handling controller");
    CBChangeLists lists;
    controller->manageDynamic(_readyToSendIndications, context, lists);
    _log.info("returned from manage dynamic");
    const std::pair<const char*, size_t> counts[] = {
        {"number of current enclosures %d:", lists.currentEnclosures.size()},
        {"number of new enclosures %d:", lists.newEnclosures.size()},
        {"number of removed enclosures %d:", lists.removedEnclosures.size()},
        {"number of path change enclosures %d:", lists.pathChangeEnclosures.size()},
        {"number of current logical disks %d:", lists.currentLogicalDisks.size()},
        {"number of new logical disks %d:", lists.newLogicalDisks.size()},
        {"number of removed logical disks %d:", lists.removedLogicalDisks.size()},
        {"number of current physical disks %d:", lists.currentPhysicalDisks.size()},
        {"number of new physical disks %d:", lists.newPhysicalDisks.size()},
        {"number of removed physical disks %d:", lists.removedPhysicalDisks.size()},
        {"number of config changed physical disks %d:", lists.configChangePhysicalDisks.size()},
        {"number of spare state change physical disks %d:", lists.spareChangePhysicalDisks.size()},
        {"number of path change physical disks %d:", lists.pathChangePhysicalDisks.size()},
    };
    for (const auto& c : counts)
        _log.info(c.first, static_cast<int>(c.second));
}

int KAVCobaltProvider::_backgroundWorker(const CmpiContext& context)
{
    _log.info("::_backgroundWorker");
    if (_readyToSendIndications) {
        if (!_startOfDayIndicationsSent)
            _startOfDayIndicationsSent = true;
        if (_heartBeatIndicationEnabled) {
            _log.info("Send heartbeat indication");
            KAV_CobaltIndication heartbeat(_log, providerNameSpace);
            heartbeat.sendIndication(KAV_CobaltIndication::CobaltHeartBeat, 0, 0, "", "", "", "", "", "", 0, "", "",
                                     context);
        }
    }
    pthread_mutex_lock(&_mutex);
    bool locked = true;
    try {
        for (unsigned z = 0; z < _managedCollection.size(); ++z) {
            auto* controller = dynamic_cast<KAV_CBArrayController*>(_managedCollection.getManagedInstance(z));
            if (controller != nullptr)
                _handleController(controller, context);
        }
        _log.info("starting array system manage dynamic");
        for (unsigned z = 0; z < _managedCollection.size(); ++z) {
            auto* array = dynamic_cast<KAV_CBArraySystem*>(_managedCollection.getManagedInstance(z));
            if (array != nullptr)
                array->manageDynamic(_readyToSendIndications, context);
        }
        // The views are built again under the mutex too, so that no
        // request walks them while they are replaced.
        _updateViewClassInstances();
        locked = false;
        pthread_mutex_unlock(&_mutex);
    } catch (...) {
        _log.info("caught exception in manageDynamic");
        if (locked)
            pthread_mutex_unlock(&_mutex);
        throw;
    }
    return 0;
}

} // namespace KAV

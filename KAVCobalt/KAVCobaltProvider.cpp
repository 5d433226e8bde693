#include "KAVCobaltProvider.h"

#include <vector>

#include "AutoMutex.h"
#include "CBArrayInstance.h"
#include "KAVPhysloc.h"
#include "KAVUtil.h"
#include "KAV_CBArrayController.h"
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
    cb->setConsumedDiskVectorCount(cb->getDiskVectorCount());
    cb->setLastCBData(cb->getCBData());
    cb->setConsumedControllerDataCount(cb->getControllerDataCount());
}

void KAVCobaltProvider::_cmpiManagedInstanceFactory()
{
    _log.info("_cmpiManagedInstanceFactory");
    int internalCBControllerNumber = 1;
    CobaltController* cb = _internalCBControllerMRA ? _internalCBControllerMRA->getFirstData() : nullptr;
    if (cb == nullptr)
        _log.error("failed to _internalCBControllerMRA::getFirstData()");
    for (; cb != nullptr; cb = _internalCBControllerMRA->getNextData(cb), ++internalCBControllerNumber) {
        _recordLastSeen(cb);
        _managedCollection.createInstance(
            new KAV_CBArrayController(_log, providerNameSpace, internalCBControllerNumber, cb));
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
    AutoMutex lock(&_mutex);
    for (unsigned z = 0; z < _managedCollection.size(); ++z) {
        auto* controller = dynamic_cast<KAV_CBArrayController*>(_managedCollection.getManagedInstance(z));
        if (controller == nullptr)
            continue;
        _log.info("handling controller");
    }
    return 0;
}

} // namespace KAV

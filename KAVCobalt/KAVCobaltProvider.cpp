/*
 * Starts and stops the provider and passes method calls on to its instances. Construction sets up
 * the location support and the controller access, then builds the whole instance tree from them. A
 * method call is either the worker method, left to the base class, or is matched by object path to
 * an instance in the managed collection, which runs it under the mutex.
 */
#include "KAVCobaltProvider.h"

#include <vector>

#include "AutoMutex.h"
#include "CBArrayInstance.h"
#include "KAVPhysloc.h"
#include "KAVUtil.h"
#include "KAV_CBArrayController.h"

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
        // The destructor doesn't run for an object whose constructor throws, so its two clean-up
        // steps are repeated here, in the same order, before the exception goes on.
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
    // Taken after the class check, so a call for another class returns 17 without waiting. It is
    // held until the method returns, as mi points into the shared collection.
    AutoMutex lock(&_mutex);
    CmpiManagedInstance* mi = findMembership(_managedCollection, path); // as the client names it
    if (mi == nullptr)
        return 17;
    auto* method = dynamic_cast<CBMethodTarget*>(mi);
    if (method == nullptr || !(mi->getClassName() == cls))
        throw CmpiStatus(CMPI_RC_ERR_NOT_FOUND);
    return static_cast<CMPIUint32>(method->invokeExtrinsic(methodName, in));
}

} // namespace KAV

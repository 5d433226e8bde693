#include "KAV_ExecutiveStatus.h"

#include <vector>

#include "KAVExecutiveProvider.h"
#include "KAVUtil.h"
#include "ProviderClass.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_ExecutiveStatus::_name = "KAV_ExecutiveStatus";

KAV_ExecutiveStatus::KAV_ExecutiveStatus(Logger& log, const std::string& nameSpace,
                                         KAVExecutiveProvider* execProvider)
    : _nameSpace(nameSpace), _log(classLogger(log, _name)), _execProvider(execProvider)
{
    _log.info("cxtor()");
}

KAV_ExecutiveStatus::~KAV_ExecutiveStatus()
{
    _log.info("dxtor()");
}

CmpiName KAV_ExecutiveStatus::getClassName()
{
    return CmpiName(_name);
}

CmpiObjectPath KAV_ExecutiveStatus::getPath()
{
    CmpiObjectPath path = classPath(_nameSpace, _name);
    path.addKey("InstanceID", _name);
    return path;
}

namespace {

template <typename T, typename F>
CmpiArray column(const CmpiBroker& broker, const std::vector<KAVPolledWorker>& workers, CMPIType type, F field)
{
    CmpiArray a = makeCmpiArray(broker, static_cast<unsigned>(workers.size()), type);
    for (unsigned i = 0; i < workers.size(); i++)
        a.setElementAt(i, static_cast<T>(field(workers[i])));
    return a;
}

} // namespace

CmpiInstance KAV_ExecutiveStatus::getInstance()
{
    CmpiBroker broker(KAVUtil::getBroker());
    CmpiInstance inst = makeCmpiInstance(broker, getPath());
    // One consistent copy: the executive thread may be updating the workers.
    KAVExecutiveProvider::Snapshot s = _execProvider->snapshot();
    const std::vector<KAVPolledWorker>& w = s.workers;
    inst.addProperty("InstanceID", _name);
    inst.addProperty("IsRunning", s.running);
    inst.addProperty("StartupStatus", s.startupStatus);
    inst.addProperty("StartupTime", static_cast<CMPIUint64>(s.startupTimeMs));
    inst.addProperty("ElapsedTimeRunning", static_cast<CMPIUint64>(s.elapsedTimeRunning));
    inst.addProperty("RestartStatus", s.restartStatus);
    typedef const KAVPolledWorker& W;
    inst.addProperty("WorkerProviderName", column<std::string>(broker, w, CMPI_string, [](W x) { return x.providerName; }));
    inst.addProperty("WorkerClassName", column<std::string>(broker, w, CMPI_string, [](W x) { return x.className; }));
    inst.addProperty("WorkerNameSpace", column<std::string>(broker, w, CMPI_string, [](W x) { return x.nameSpace; }));
    inst.addProperty("WorkerPollInterval", column<CMPIUint32>(broker, w, CMPI_uint32, [](W x) { return x.pollInterval; }));
    inst.addProperty("WorkerLastCall", column<CMPIUint32>(broker, w, CMPI_uint32, [](W x) { return x.lastCall; }));
    inst.addProperty("WorkerPassStatusCount",
                     column<CMPIUint32>(broker, w, CMPI_uint32, [](W x) { return x.passStatusCount; }));
    inst.addProperty("WorkerFailStatusCount",
                     column<CMPIUint32>(broker, w, CMPI_uint32, [](W x) { return x.failStatusCount; }));
    inst.addProperty("WorkerExceptionCount",
                     column<CMPIUint32>(broker, w, CMPI_uint32, [](W x) { return x.exceptionCount; }));
    inst.addProperty("WorkerLastTime", column<CMPIUint64>(broker, w, CMPI_uint64, [](W x) { return x.lastWorkerTime; }));
    inst.addProperty("WorkerMaxTime", column<CMPIUint64>(broker, w, CMPI_uint64, [](W x) { return x.maxWorkerTime; }));
    return inst;
}

} // namespace KAV

#include "KAVAutoStart.h"

#include "KAVUtil.h"
#include "ProviderClass.h"

using namespace CmpiCpp;

namespace KAV {

namespace {

const char* const autostartNameSpace = "root/qnz";

} // namespace

KAVAutoStart::KAVAutoStart(Logger& log, const std::string& nameSpace, const std::string& className,
                           const std::string& providerName, uint16_t pollInterval, uint16_t pollIntervalStagger)
    : _name(className), _nameSpace(nameSpace), _log(classLogger(log, className)),
      _savedHostName(KAVUtil::getHostName()), _providerName(providerName), _pollInterval(pollInterval),
      _pollIntervalStagger(pollIntervalStagger)
{
    _log.info("cxtor()");
}

KAVAutoStart::~KAVAutoStart()
{
    _log.info("dxtor()");
}

CmpiName KAVAutoStart::getClassName()
{
    return CmpiName(_name);
}

CmpiObjectPath KAVAutoStart::getPath()
{
    CmpiObjectPath path = classPath(autostartNameSpace, _name);
    path.addKey("ProviderName", _providerName);
    return path;
}

CmpiInstance KAVAutoStart::getInstance()
{
    CmpiInstance inst = makeCmpiInstance(CmpiBroker(KAVUtil::getBroker()), getPath());
    inst.addProperty("ProviderName", _providerName);
    inst.addProperty("WorkerMethodNameSpace", autostartNameSpace);
    inst.addProperty("WorkerPollInterval", static_cast<CMPIUint16>(_pollInterval));
    inst.addProperty("WorkerPollIntervalStagger", static_cast<CMPIUint16>(_pollIntervalStagger));
    inst.addProperty("ProviderStartedHostname", _savedHostName);
    return inst;
}

} // namespace KAV

#include "CBArrayInstance.h"

#include <cstdint>

#include "KAVUtil.h"
#include "ProviderClass.h"

using namespace CmpiCpp;

namespace KAV {

CBArrayInstance::CBArrayInstance(Logger& log, const std::string& nameSpace, const std::string& className,
                                 int controllerID, CobaltController* cb)
    : _nameSpace(nameSpace), _log(classLogger(log, className)), _className(className), _id(controllerID), _cb(cb)
{
    _log.info("cxtor()");
}

CBArrayInstance::~CBArrayInstance()
{
    _log.info("dxtor()");
}

void CBArrayInstance::manageDynamic(bool indicationsEnabled, const CmpiContext&)
{
    _log.info("manageDynamic()");
    if (indicationsEnabled)
        _log.info("indications enabled");
}

CmpiObjectPath CBArrayInstance::classPath() const
{
    return KAV::classPath(_nameSpace, _className);
}

CmpiInstance CBArrayInstance::newInstance()
{
    return makeCmpiInstance(CmpiBroker(KAVUtil::getBroker()), getPath());
}

DurationArg identifyDuration(const CmpiArgs& in, uint32_t& tenths)
{
    CmpiData d;
    try {
        d = in.getArg("Duration");
    } catch (const CmpiStatus&) {
        return DurationMissing;
    }
    if (d.getType() != CMPI_uint32 || d.isArray() || d.isNull())
        return DurationRefused;
    uint32_t seconds = d.toCMPI().value.uint32;
    if (seconds > UINT32_MAX / 10)
        return DurationRefused;
    tenths = seconds * 10;
    return DurationOK;
}

CmpiArray cbUint16Array(std::initializer_list<unsigned> values)
{
    CmpiArray a = makeCmpiArray(CmpiBroker(KAVUtil::getBroker()), static_cast<unsigned>(values.size()), CMPI_uint16);
    unsigned i = 0;
    for (unsigned v : values)
        a.setElementAt(i++, static_cast<CMPIUint16>(v));
    return a;
}

CmpiArray cbStringArray(std::initializer_list<std::string> values)
{
    CmpiArray a = makeCmpiArray(CmpiBroker(KAVUtil::getBroker()), static_cast<unsigned>(values.size()), CMPI_string);
    unsigned i = 0;
    for (const std::string& v : values)
        a.setElementAt(i++, v);
    return a;
}

} // namespace KAV

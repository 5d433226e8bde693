/*
 * Gives the array classes their common way of building paths, instances and status properties. A
 * concrete class supplies its keys through getPath(), which newInstance() calls to make the
 * instance that the class then fills. For classes scoped by the array system, getPath() and
 * addKeyProperties() build the same four keys separately, so a change to one must be made in the
 * other. The free functions convert the Identify duration and build the small arrays that status
 * properties need.
 */
#include "CBArrayInstance.h"

#include <cstdint>

#include "KAVUtil.h"
#include "KAV_CBUtil.h"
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

// getPath() is virtual, so the instance gets the keys of the concrete class; whatever makes that
// path throw also ends this call.
CmpiInstance CBArrayInstance::newInstance()
{
    return makeCmpiInstance(CmpiBroker(KAVUtil::getBroker()), getPath());
}

CBSystemScopedInstance::CBSystemScopedInstance(Logger& log, const std::string& nameSpace,
                                               const std::string& className, int controllerID, CobaltController* cb,
                                               const char* idKey)
    : CBArrayInstance(log, nameSpace, className, controllerID, cb), _idKey(idKey)
{
}

CmpiObjectPath CBSystemScopedInstance::getPath()
{
    // The system name and the identifier are taken from this one record, so the keys of a path
    // cannot mix two reads.
    CobaltControllerData cd = lastRecord();
    CmpiObjectPath p = classPath();
    p.addKey("CreationClassName", _className);
    p.addKey("SystemCreationClassName", CBScopedCentralClassName);
    p.addKey("SystemName", KAVCBUtil::getCBArraySystemName(cd, _id));
    p.addKey(_idKey, identifier(cd));
    return p;
}

void CBSystemScopedInstance::addKeyProperties(CmpiInstance& inst, const CobaltControllerData& cd) const
{
    inst.addProperty("CreationClassName", _className);
    inst.addProperty("SystemCreationClassName", CBScopedCentralClassName);
    inst.addProperty("SystemName", KAVCBUtil::getCBArraySystemName(cd, _id));
    inst.addProperty(_idKey, identifier(cd));
}

DurationArg identifyDuration(const CmpiArgs& in, uint32_t& tenths)
{
    CmpiData d;
    try {
        d = in.getArg("Duration");
    } catch (const CmpiStatus&) {
        return DurationMissing;
    }
    // The type is tested before the value is read because CMPI keeps values in a union, where
    // uint32 means something only for that type.
    if (d.getType() != CMPI_uint32 || d.isArray() || d.isNull())
        return DurationRefused;
    uint32_t seconds = d.toCMPI().value.uint32;
    // The limit is 429496729, whose tenths, 4294967290, still fit. One second more would wrap
    // around to 4. tenths is written only when DurationOK is returned.
    if (seconds > UINT32_MAX / 10)
        return DurationRefused;
    tenths = seconds * 10;
    return DurationOK;
}

// Values are narrowed to 16 bits, so anything above 65535 would lose its high part.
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

void addEnabledStates(CmpiInstance& inst)
{
    inst.addProperty("EnabledDefault", static_cast<CMPIUint16>(2));
    inst.addProperty("EnabledState", static_cast<CMPIUint16>(5));
    inst.addProperty("RequestedState", static_cast<CMPIUint16>(12));
}

// The two arrays are parallel: the description explains the operational status at the same index.
void addDeviceStatus(CmpiInstance& inst, unsigned health, unsigned operational, const std::string& description)
{
    inst.addProperty("HealthState", static_cast<CMPIUint16>(health));
    inst.addProperty("OperationalStatus", cbUint16Array({operational}));
    inst.addProperty("StatusDescriptions", cbStringArray({description}));
    addEnabledStates(inst);
}

} // namespace KAV

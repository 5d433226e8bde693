#ifndef KAV_KAV_SASELEMENT_H
#define KAV_KAV_SASELEMENT_H
// The shape of every instance class of the SAS module: its class name,
// namespace and logger (the module's, with ":" and the class name
// appended; "cxtor()" and "dxtor()" logged), a path in its namespace under
// the local host with the keys the class adds, and an instance on that
// path with the properties the class adds, in its order. Values are read
// from the SAS library's records at every call.

#include <string>
#include <vector>

#include "CmpiCpp.h"
#include "CmpiManagedInstance.h"
#include "KAVUtil.h"
#include "Logger.h"
#include "ProviderClass.h"

namespace KAV {

class KAV_SASElement : public CmpiManagedInstance {
public:
    // logCalls: getPath and getInstance log their names.
    KAV_SASElement(const std::string& className, Logger& log, const std::string& nameSpace, bool logCalls = true,
                   const char* constructed = "cxtor()")
        : _className(className), _nameSpace(nameSpace), _log(classLogger(log, className)), _logCalls(logCalls)
    {
        _log.info("%s", constructed);
    }
    ~KAV_SASElement() override { _log.info("dxtor()"); }

    CmpiCpp::CmpiObjectPath getPath() override
    {
        if (_logCalls)
            _log.info("getPath()");
        CmpiCpp::CmpiObjectPath path = classPath(_nameSpace, _className);
        addKeys(path);
        return path;
    }
    CmpiCpp::CmpiInstance getInstance() override
    {
        if (_logCalls)
            _log.info("getInstance()");
        CmpiCpp::CmpiInstance inst = CmpiCpp::makeCmpiInstance(CmpiCpp::CmpiBroker(KAVUtil::getBroker()), getPath());
        addProperties(inst);
        return inst;
    }
    CmpiCpp::CmpiName getClassName() override { return CmpiCpp::CmpiName(_className); }

protected:
    virtual void addKeys(CmpiCpp::CmpiObjectPath& path) = 0;
    virtual void addProperties(CmpiCpp::CmpiInstance& inst) = 0;

    const std::string _className;
    const std::string _nameSpace;
    Logger _log;
    const bool _logCalls;
};

// The three standard "not applicable" state properties of the devices.
inline void addEnabledStates(CmpiCpp::CmpiInstance& inst)
{
    inst.addProperty("EnabledDefault", static_cast<CMPIUint16>(2));
    inst.addProperty("EnabledState", static_cast<CMPIUint16>(5));
    inst.addProperty("RequestedState", static_cast<CMPIUint16>(12));
}

// What a drive's or box's firmware identity opens with: its model (when
// known) as the element name and software family, and its text as name,
// caption, description and classification (firmware).
inline void addStorageFirmwareTexts(CmpiCpp::CmpiInstance& inst, const std::string& model, const char* text)
{
    if (!model.empty()) {
        inst.addProperty("ElementName", model);
        inst.addProperty("IdentityInfoValue", stringArray({"QNZ:" + model, "Storage Device"}));
        inst.addProperty("IdentityInfoType", stringArray({"CIM:SoftwareFamily", "QNZ:SoftwareCategory"}));
    }
    inst.addProperty("Name", text);
    inst.addProperty("Caption", text);
    inst.addProperty("Description", text);
    inst.addProperty("ClassificationDescriptions", stringArray({text}));
    inst.addProperty("Classifications", uint16Array({10}));
}

inline void addOperationalStatus(CmpiCpp::CmpiInstance& inst, std::vector<CMPIUint16> values)
{
    inst.addProperty("OperationalStatus", uint16Array(values));
}

} // namespace KAV

#endif

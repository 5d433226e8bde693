#ifndef KAV_ETHERNETELEMENT_H
#define KAV_ETHERNETELEMENT_H
// What the Ethernet module's classes share: their namespace, their own
// logger (the class name appended), their number, the "cxtor()" and
// "dxtor()" lines, and the two path shapes of the module: scoped to the
// central system (CreationClassName, SystemCreationClassName, SystemName
// and one more key) or with one key of its own.

#include <string>

#include "CmpiCpp.h"
#include "CmpiManagedInstance.h"
#include "KAVUtil.h"
#include "Logger.h"
#include "ProviderClass.h"

namespace KAV {

class EthernetElement : public CmpiManagedInstance {
public:
    ~EthernetElement() override { _log.info("dxtor()"); }
    CmpiCpp::CmpiName getClassName() override { return CmpiCpp::CmpiName(_className); }

protected:
    EthernetElement(const std::string& className, Logger& log, const std::string& nameSpace, int id)
        : _className(className), _nameSpace(nameSpace), _log(classLogger(log, className)), _id(id)
    {
        _log.info("cxtor()");
    }
    // "QNZ:", the class name, ":" and the number.
    std::string uniqueId() const { return "QNZ:" + _className + ":" + std::to_string(_id); }
    CmpiCpp::CmpiObjectPath scopedPath(const char* key, const std::string& value) const
    {
        CmpiCpp::CmpiObjectPath path = classPath(_nameSpace, _className);
        path.addKey("CreationClassName", _className);
        path.addKey("SystemCreationClassName", ScopedCentralClassName);
        path.addKey("SystemName", KAVUtil::getHostName());
        path.addKey(key, value);
        return path;
    }
    CmpiCpp::CmpiObjectPath keyPath(const char* key, const std::string& value) const
    {
        CmpiCpp::CmpiObjectPath path = classPath(_nameSpace, _className);
        path.addKey(key, value);
        return path;
    }
    CmpiCpp::CmpiInstance newInstance() { return CmpiCpp::makeCmpiInstance(broker(), getPath()); }
    // The scoped keys again as the instance's first four properties.
    void addScopedKeys(CmpiCpp::CmpiInstance& inst, const char* key, const std::string& value) const
    {
        inst.addProperty("CreationClassName", _className);
        inst.addProperty("SystemName", KAVUtil::getHostName());
        inst.addProperty("SystemCreationClassName", ScopedCentralClassName);
        inst.addProperty(key, value);
    }
    static CmpiCpp::CmpiBroker broker() { return CmpiCpp::CmpiBroker(KAVUtil::getBroker()); }

    const std::string& _className;
    const std::string _nameSpace;
    Logger _log;
    const int _id;
};

// A text with every ":" removed (MAC addresses).
inline std::string withoutColons(std::string text)
{
    std::string out;
    for (char c : text)
        if (c != ':')
            out += c;
    return out;
}

} // namespace KAV

#endif

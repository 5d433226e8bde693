#ifndef KAV_BASESERVERCLASS_H
#define KAV_BASESERVERCLASS_H
// What every class of the base server shares: its own copy of the
// provider's logger with ":" and the class name appended, the path of its
// class under the local host name, and the two-ended associations whose
// ends are either managed instances (read through their getPath() at every
// call) or paths copied at construction.
#include <memory>
#include <string>
#include <vector>

#include "CmpiCpp.h"
#include "CmpiManagedInstance.h"
#include "KAVUtil.h"
#include "Logger.h"

namespace KAV {

inline Logger baseServerLogger(Logger& log, const std::string& className)
{
    Logger l(log);
    l.appendLogSource(":" + className);
    return l;
}

inline CmpiCpp::CmpiBroker baseServerBroker()
{
    return CmpiCpp::CmpiBroker(KAVUtil::getBroker());
}

inline CmpiCpp::CmpiObjectPath baseServerPath(const std::string& nameSpace, const std::string& className)
{
    CmpiCpp::CmpiObjectPath path = CmpiCpp::makeCmpiObjectPath(baseServerBroker(), nameSpace, className);
    path.setHost(KAVUtil::getHostName());
    return path;
}

inline CmpiCpp::CmpiArray baseServerStrings(const std::vector<std::string>& values)
{
    CmpiCpp::CmpiArray a =
        CmpiCpp::makeCmpiArray(baseServerBroker(), static_cast<unsigned>(values.size()), CMPI_string);
    for (unsigned i = 0; i < values.size(); i++)
        a.setElementAt(i, values[i]);
    return a;
}

inline CmpiCpp::CmpiArray baseServerUint16s(const std::vector<CMPIUint16>& values)
{
    CmpiCpp::CmpiArray a =
        CmpiCpp::makeCmpiArray(baseServerBroker(), static_cast<unsigned>(values.size()), CMPI_uint16);
    for (unsigned i = 0; i < values.size(); i++)
        a.setElementAt(i, values[i]);
    return a;
}

// One end of an association.
class AssociationEnd {
public:
    AssociationEnd(CmpiManagedInstance* instance) : _instance(instance) {}
    AssociationEnd(const CmpiCpp::CmpiObjectPath& path) : _instance(nullptr), _path(new CmpiCpp::CmpiObjectPath(path)) {}
    CmpiCpp::CmpiObjectPath path() const { return _instance ? _instance->getPath() : *_path; }

private:
    CmpiManagedInstance* _instance; // not owned
    std::shared_ptr<CmpiCpp::CmpiObjectPath> _path;
};

// An association of two ends named by two reference keys, which are also
// its first two properties.
class PairAssociation : public CmpiManagedInstanceAssociation {
public:
    PairAssociation(Logger& log, const std::string& nameSpace, const std::string& className, const char* firstKey,
                    const AssociationEnd& first, const char* secondKey, const AssociationEnd& second)
        : _nameSpace(nameSpace), _log(baseServerLogger(log, className)), _className(className), _firstKey(firstKey),
          _secondKey(secondKey), _first(first), _second(second)
    {
        _log.info("cxtor()");
    }
    ~PairAssociation() override { _log.info("dxtor()"); }

    CmpiCpp::CmpiObjectPath getPath() override
    {
        CmpiCpp::CmpiObjectPath path = baseServerPath(_nameSpace, _className);
        path.addKey(_firstKey, _first.path());
        path.addKey(_secondKey, _second.path());
        return path;
    }
    CmpiCpp::CmpiInstance getInstance() override
    {
        CmpiCpp::CmpiInstance inst = CmpiCpp::makeCmpiInstance(baseServerBroker(), getPath());
        inst.addProperty(_firstKey, _first.path());
        inst.addProperty(_secondKey, _second.path());
        addProperties(inst);
        return inst;
    }
    CmpiCpp::CmpiName getClassName() override { return CmpiCpp::CmpiName(_className); }
    // The other end, or an empty path when path is neither end.
    CmpiCpp::CmpiObjectPath getAssociatedPath(const CmpiCpp::CmpiObjectPath& path) override
    {
        CmpiCpp::CmpiObjectPath a = _first.path(), b = _second.path();
        if (path == a)
            return b;
        if (path == b)
            return a;
        return CmpiCpp::makeCmpiObjectPath(baseServerBroker());
    }

protected:
    // Class-specific properties after the two references.
    virtual void addProperties(CmpiCpp::CmpiInstance&) {}

    const std::string _nameSpace;
    Logger _log;

private:
    std::string _className;
    const char* _firstKey;
    const char* _secondKey;
    AssociationEnd _first, _second;
};

} // namespace KAV

#endif

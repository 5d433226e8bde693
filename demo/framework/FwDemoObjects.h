#ifndef FWDEMO_OBJECTS_H
#define FWDEMO_OBJECTS_H
// The managed instances of the demonstration modules built on the
// provider framework: plain elements with string keys and a few
// properties, two-ended associations between paths, and a provider that
// answers every request from its collection.

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "CmpiManagedInstance.h"
#include "KAVUtil.h"
#include "ManagedCollectionProvider.h"

namespace FwDemo {

const char* const NameSpace = "root/qnz";

using Keys = std::vector<std::pair<std::string, std::string>>;

// The path of an element: the namespace, the class, the local host name
// and the keys.
CmpiCpp::CmpiObjectPath elementPath(const std::string& cls, const Keys& keys, bool withHost = true);

class Element : public KAV::CmpiManagedInstance {
public:
    Element(const std::string& cls, Keys keys) : _cls(cls), _keys(std::move(keys)) {}
    CmpiCpp::CmpiObjectPath getPath() override { return elementPath(_cls, _keys); }
    CmpiCpp::CmpiInstance getInstance() override;
    CmpiCpp::CmpiName getClassName() override { return CmpiCpp::CmpiName(_cls); }
    void set(const std::string& name, const std::string& value) { _text[name] = value; }
    void set(const std::string& name, CMPIUint32 value) { _numbers[name] = value; }

protected:
    std::string _cls;
    Keys _keys;
    std::map<std::string, std::string> _text;
    std::map<std::string, CMPIUint32> _numbers;
};

// An association between two ends, each given by a function that makes
// its path (an end owned by another module is named by its path alone).
class Association : public KAV::CmpiManagedInstanceAssociation {
public:
    using End = std::function<CmpiCpp::CmpiObjectPath()>;
    Association(const std::string& cls, const std::string& roleA, End a, const std::string& roleB, End b)
        : _cls(cls), _roleA(roleA), _roleB(roleB), _a(std::move(a)), _b(std::move(b))
    {
    }
    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
    CmpiCpp::CmpiName getClassName() override { return CmpiCpp::CmpiName(_cls); }
    CmpiCpp::CmpiObjectPath getAssociatedPath(const CmpiCpp::CmpiObjectPath& path) override;

private:
    std::string _cls, _roleA, _roleB;
    End _a, _b;
};

// A provider that answers every request from its collection; the module
// adds its objects and its methods.
class CollectionProvider : public KAV::ManagedCollectionProvider, public CmpiCpp::CmpiIndicationProvider {
public:
    CollectionProvider(const CmpiCpp::CmpiBroker& broker, Logger& log)
        : KAV::ManagedCollectionProvider(log, okToUnload), _broker(broker)
    {
    }
    const CMPIBroker* getBroker() override { return _broker.toCMPI(); }
    // "PerformWork" runs the module's worker pass; other methods go to the
    // instance the path names.
    void invokeMethod(const CmpiCpp::CmpiContext& context, const CmpiCpp::CmpiObjectPath& path,
                      const CmpiCpp::CmpiName& methodName, const CmpiCpp::CmpiArgs& in,
                      CmpiCpp::CmpiMethodResult& result) override;

protected:
    virtual void work() {}
    CmpiCpp::CmpiBroker _broker;
};

} // namespace FwDemo

#endif

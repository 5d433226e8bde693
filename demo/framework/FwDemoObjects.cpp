#include "FwDemoObjects.h"

using namespace CmpiCpp;
using KAV::KAVUtil;

namespace FwDemo {

CmpiObjectPath elementPath(const std::string& cls, const Keys& keys, bool withHost)
{
    CmpiObjectPath p = makeCmpiObjectPath(CmpiBroker(KAVUtil::getBroker()), NameSpace, cls);
    if (withHost)
        p.setHost(KAVUtil::getHostName());
    for (const auto& k : keys)
        p.addKey(k.first, k.second);
    return p;
}

CmpiInstance Element::getInstance()
{
    CmpiInstance inst = makeCmpiInstance(CmpiBroker(KAVUtil::getBroker()), getPath());
    for (const auto& k : _keys)
        inst.addProperty(k.first, k.second);
    for (const auto& t : _text)
        inst.addProperty(t.first, t.second);
    for (const auto& n : _numbers)
        inst.addProperty(n.first, n.second);
    return inst;
}

CmpiObjectPath Association::getPath()
{
    CmpiObjectPath p = elementPath(_cls, {});
    p.addKey(_roleA, _a());
    p.addKey(_roleB, _b());
    return p;
}

CmpiInstance Association::getInstance()
{
    CmpiInstance inst = makeCmpiInstance(CmpiBroker(KAVUtil::getBroker()), getPath());
    inst.addProperty(_roleA, _a());
    inst.addProperty(_roleB, _b());
    return inst;
}

CmpiObjectPath Association::getAssociatedPath(const CmpiObjectPath& path)
{
    if (path == _a())
        return _b();
    if (path == _b())
        return _a();
    return makeCmpiObjectPath(CmpiBroker(KAVUtil::getBroker()));
}

// ---- the provider: every request is the collection's ----------------------

void CollectionProvider::enumInstanceNames(const CmpiContext& context, const CmpiObjectPath& path,
                                           CmpiObjectPathResult& result)
{
    _managedCollection.enumInstanceNames(result, context, path);
}

void CollectionProvider::enumInstances(const CmpiContext& context, const CmpiObjectPath& path,
                                       const char** properties, CmpiInstanceResult& result)
{
    _managedCollection.enumInstances(result, context, path, properties);
}

void CollectionProvider::getInstance(const CmpiContext& context, const CmpiObjectPath& path, const char** properties,
                                     CmpiInstanceResult& result)
{
    if (!_managedCollection.getInstance(result, context, path, properties))
        throw CmpiStatus(CMPI_RC_ERR_NOT_FOUND);
}

void CollectionProvider::invokeMethod(const CmpiContext&, const CmpiObjectPath& path, const CmpiName& methodName,
                                      const CmpiArgs& in, CmpiMethodResult& result)
{
    if (methodName == CmpiName(KAV::WorkerMethodName)) {
        work();
        result.deliver(static_cast<CMPIUint32>(KAVUtil::WorkerMethodPass));
        return;
    }
    CmpiObjectPath local(path);
    local.setHost(KAVUtil::getHostName());
    KAV::CmpiManagedInstance* target = _managedCollection.getManagedInstance(local);
    if (target == nullptr || !target->visible())
        throw CmpiStatus(CMPI_RC_ERR_NOT_FOUND, "no instance " + path.str());
    target->invokeMethod(methodName, in, result);
}

void CollectionProvider::associators(const CmpiContext& context, const CmpiObjectPath& path,
                                     const CmpiName& assocClass, const CmpiName& resultClass, const CmpiName& role,
                                     const CmpiName& resultRole, const char** properties, CmpiInstanceResult& result)
{
    _managedCollection.associators(result, context, path, assocClass, resultClass, role, resultRole, properties);
}

void CollectionProvider::associatorNames(const CmpiContext& context, const CmpiObjectPath& path,
                                         const CmpiName& assocClass, const CmpiName& resultClass,
                                         const CmpiName& role, const CmpiName& resultRole,
                                         CmpiObjectPathResult& result)
{
    _managedCollection.associatorNames(result, context, path, assocClass, resultClass, role, resultRole);
}

void CollectionProvider::references(const CmpiContext& context, const CmpiObjectPath& path,
                                    const CmpiName& resultClass, const CmpiName& role, const char** properties,
                                    CmpiInstanceResult& result)
{
    _managedCollection.references(result, context, path, resultClass, role, properties);
}

void CollectionProvider::referenceNames(const CmpiContext& context, const CmpiObjectPath& path,
                                        const CmpiName& resultClass, const CmpiName& role,
                                        CmpiObjectPathResult& result)
{
    _managedCollection.referenceNames(result, context, path, resultClass, role);
}

} // namespace FwDemo

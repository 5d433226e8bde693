/*
 * Builds CMPI paths and instances from the names, keys and values the demonstration objects hold,
 * and routes method calls to them. Elements and associations both start their paths from
 * elementPath, and their instances from those paths. A method call either runs the worker pass or
 * goes to the visible managed instance its path names.
 */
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
    // Both ends are asked for their paths on each call, so nothing about them is kept here.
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
    // A path that is neither end gets one made from the broker alone, for which empty() is true.
    return makeCmpiObjectPath(CmpiBroker(KAVUtil::getBroker()));
}

// ---- the provider's methods (the requests are the collection's) ----------

void CollectionProvider::invokeMethod(const CmpiContext&, const CmpiObjectPath& path, const CmpiName& methodName,
                                      const CmpiArgs& in, CmpiMethodResult& result)
{
    if (methodName == CmpiName(KAV::WorkerMethodName)) {
        work();
        result.deliver(static_cast<CMPIUint32>(KAVUtil::WorkerMethodPass));
        return;
    }
    CmpiObjectPath local(path);
    // The host counts in path equality, so the local name is set here as elementPath sets it.
    local.setHost(KAVUtil::getHostName());
    KAV::CmpiManagedInstance* target = _managedCollection.getManagedInstance(local);
    if (target == nullptr || !target->visible())
        throw CmpiStatus(CMPI_RC_ERR_NOT_FOUND, "no instance " + path.str());
    target->invokeMethod(methodName, in, result);
}

} // namespace FwDemo

#ifndef FWTEST_FRAMEWORKFAKES_H
#define FWTEST_FRAMEWORKFAKES_H
// Small fixtures for the framework's own tests: managed instances with
// string keys, result sinks that record (and can fail at the Nth item), a
// provider of all four kinds that records what reaches it, and a fixture
// with the stand-in object manager's broker and a captured log source.

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CmpiManagedInstance.h"
#include "KAVUtil.h"
#include "Logger.h"
#include "OmHarness.h"

namespace FwTest {

using namespace CmpiCpp;

inline CmpiBroker broker()
{
    return CmpiBroker(KAV::KAVUtil::getBroker());
}

inline CmpiObjectPath makePath(const std::string& ns, const std::string& cls, const std::string& id,
                               const std::string& host)
{
    CmpiObjectPath p = makeCmpiObjectPath(broker(), ns, cls);
    if (!host.empty())
        p.setHost(host);
    p.addKey("Id", id);
    return p;
}

// An element whose path carries the local host; counts its deletions.
class Thing : public KAV::CmpiManagedInstance {
public:
    Thing(const std::string& cls, const std::string& id, const std::string& ns = "root/qnz",
          std::vector<std::string>* deleted = nullptr)
        : _cls(cls), _id(id), _ns(ns), _deleted(deleted)
    {
    }
    ~Thing() override
    {
        if (_deleted)
            _deleted->push_back(_id);
    }
    CmpiObjectPath getPath() override { return makePath(_ns, _cls, _id, KAV::KAVUtil::getHostName()); }
    CmpiInstance getInstance() override
    {
        if (failGetInstance)
            throw CmpiStatus(CMPI_RC_ERR_FAILED, "device gone");
        CmpiInstance i = makeCmpiInstance(broker(), getPath());
        i.addProperty("Id", _id);
        i.addProperty("ElementName", "thing " + _id);
        return i;
    }
    CmpiName getClassName() override { return CmpiName(_cls); }
    bool failGetInstance = false;

private:
    std::string _cls, _id, _ns;
    std::vector<std::string>* _deleted;
};

// A two-ended association between two paths.
class Link : public KAV::CmpiManagedInstanceAssociation {
public:
    Link(const std::string& cls, const std::string& id, std::function<CmpiObjectPath()> a,
         std::function<CmpiObjectPath()> b, const std::string& ns = "root/qnz")
        : _thing(cls, id, ns), _a(std::move(a)), _b(std::move(b))
    {
    }
    CmpiObjectPath getPath() override { return _thing.getPath(); }
    CmpiInstance getInstance() override { return _thing.getInstance(); }
    CmpiName getClassName() override { return _thing.getClassName(); }
    CmpiObjectPath getAssociatedPath(const CmpiObjectPath& path) override
    {
        if (path == _a())
            return _b();
        if (path == _b())
            return _a();
        return makeCmpiObjectPath(broker());
    }

private:
    Thing _thing;
    std::function<CmpiObjectPath()> _a, _b;
};

// An association of several ends.
class MultiLink : public KAV::CmpiManagedInstanceMultiAssociation {
public:
    MultiLink(const std::string& cls, const std::string& id, std::vector<std::function<CmpiObjectPath()>> ends,
              const std::string& ns = "root/qnz")
        : _thing(cls, id, ns), _ends(std::move(ends))
    {
    }
    CmpiObjectPath getPath() override { return _thing.getPath(); }
    CmpiInstance getInstance() override { return _thing.getInstance(); }
    CmpiName getClassName() override { return _thing.getClassName(); }
    std::vector<CmpiObjectPath> getAssociatedPaths(const CmpiObjectPath& path) override
    {
        std::vector<CmpiObjectPath> others;
        bool isEnd = false;
        for (auto& e : _ends) {
            if (e() == path)
                isEnd = true;
            else
                others.push_back(e());
        }
        return isEnd ? others : std::vector<CmpiObjectPath>();
    }

private:
    Thing _thing;
    std::vector<std::function<CmpiObjectPath()>> _ends;
};

inline std::function<CmpiObjectPath()> pathOf(KAV::CmpiManagedInstance* i)
{
    return [i] { return i->getPath(); };
}

// Sinks that keep the texts of what they were given; failAt (1-based)
// makes that delivery throw.
struct PathSink : CmpiObjectPathResult {
    std::vector<std::string> items;
    int failAt = 0;
    void deliver(const CmpiObjectPath& p) override
    {
        if (int(items.size()) + 1 == failAt)
            throw CmpiStatus(CMPI_RC_ERR_FAILED, "sink full");
        items.push_back(p.str());
    }
};

struct InstanceSink : CmpiInstanceResult {
    std::vector<std::string> items;
    std::vector<unsigned> propertyCounts;
    int failAt = 0;
    void deliver(const CmpiInstance& i) override
    {
        if (int(items.size()) + 1 == failAt)
            throw CmpiStatus(CMPI_RC_ERR_FAILED, "sink full");
        items.push_back(i.getPath().str());
        propertyCounts.push_back(i.getPropertyCount());
    }
};

// Keeps one line per item: "value" or "name=value" (values as CmpiData::str()).
struct MethodSink : CmpiMethodResult {
    std::vector<std::string> items;
    template <typename T> static std::string text(const T& v) { return std::to_string(v); }
    static std::string text(const CmpiData& v) { return v.str(); }
    static std::string text(const char* v) { return v ? v : "(null)"; }
    static std::string text(const std::string& v) { return v; }
    static std::string text(const CmpiObjectPath& v) { return v.str(); }
    static std::string text(bool v) { return v ? "true" : "false"; }
#define FWTEST_SINK(T)                                                                                         \
    void deliver(T v) override { items.push_back(text(v)); }                                                  \
    void deliver(const CmpiName& k, T v) override { items.push_back(k.str() + "=" + text(v)); }
    FWTEST_SINK(const CmpiData&)
    FWTEST_SINK(CMPIUint8)
    FWTEST_SINK(CMPISint8)
    FWTEST_SINK(CMPIUint16)
    FWTEST_SINK(CMPISint16)
    FWTEST_SINK(CMPIUint32)
    FWTEST_SINK(CMPISint32)
    FWTEST_SINK(CMPIUint64)
    FWTEST_SINK(CMPISint64)
    FWTEST_SINK(CMPIReal32)
    FWTEST_SINK(CMPIReal64)
    FWTEST_SINK(bool)
    FWTEST_SINK(const char*)
    FWTEST_SINK(const std::string&)
    FWTEST_SINK(const CmpiObjectPath&)
#undef FWTEST_SINK
};

// A provider of the kinds asked for, which records the operations that
// reach it ("enumInstanceNames", ...) and delivers `deliveries` paths or
// instances of class "Fake_Thing" to enumerations; throwNext makes the
// next operation throw.
struct Calls {
    std::vector<std::string> ops;
    std::string loggerSource; // the source of the logger the provider got
};

class FakeProvider : public CmpiInstanceProvider,
                     public CmpiMethodProvider,
                     public CmpiAssociationProvider,
                     public CmpiIndicationProvider {
public:
    FakeProvider(Calls& calls, Logger& log) : _calls(calls) { _calls.loggerSource = log.getLogSource(); }
    ~FakeProvider() override { _calls.ops.push_back("destructor"); }
    const CMPIBroker* getBroker() override { return KAV::KAVUtil::getBroker(); }
    unloadBehaviour unloadOK(const CmpiContext&) override
    {
        note("unloadOK");
        return unloadAnswer;
    }
    void cleanup(const CmpiContext&, bool) override { note("cleanup"); }
    void enumInstanceNames(const CmpiContext&, const CmpiObjectPath&, CmpiObjectPathResult& r) override
    {
        note("enumInstanceNames");
        for (int i = 0; i < deliveries; i++)
            r.deliver(makePath("root/qnz", "Fake_Thing", std::to_string(i + 1), "fwhost"));
    }
    void enumInstances(const CmpiContext&, const CmpiObjectPath&, const char**, CmpiInstanceResult& r) override
    {
        note("enumInstances");
        for (int i = 0; i < deliveries; i++)
            r.deliver(makeCmpiInstance(broker(), makePath("root/qnz", "Fake_Thing", std::to_string(i + 1), "fwhost")));
    }
    void getInstance(const CmpiContext&, const CmpiObjectPath&, const char**, CmpiInstanceResult&) override
    {
        note("getInstance");
    }
    void invokeMethod(const CmpiContext&, const CmpiObjectPath&, const CmpiName& m, const CmpiArgs&,
                      CmpiMethodResult& r) override
    {
        note("invokeMethod " + m.str());
        r.deliver(static_cast<CMPIUint32>(0));
    }
    void associators(const CmpiContext&, const CmpiObjectPath&, const CmpiName&, const CmpiName&, const CmpiName&,
                     const CmpiName&, const char**, CmpiInstanceResult&) override
    {
        note("associators");
    }
    void activateFilter(const CmpiContext&, const CMPISelectExp*, const std::string&, const CmpiObjectPath&,
                        bool) override
    {
        note("activateFilter");
    }
    int deliveries = 0;
    bool throwNext = false;
    unloadBehaviour unloadAnswer = okToUnload;
    std::function<void()> during; // run inside each recorded operation

private:
    void note(const std::string& op)
    {
        _calls.ops.push_back(op);
        if (during)
            during();
        if (throwNext) {
            throwNext = false;
            throw CmpiStatus(CMPI_RC_ERR_NOT_FOUND, "no such thing");
        }
    }
    Calls& _calls;
};

// An instance provider only.
class InstanceOnly : public CmpiInstanceProvider {
public:
    const CMPIBroker* getBroker() override { return nullptr; }
};

// The stand-in object manager (for its broker and class hierarchy) on the
// default server named "fwhost", with the log source "FwUnit" captured.
struct Fixture {
    KAVTest::OmHarness om{options()};
    Logger log{"FwUnit"};
    CmpiContext context{nullptr};
    Fixture() { KAV::KAVUtil::setBroker(CmpiBroker(om.broker())); }
    static KAVTest::OmHarness::Options options()
    {
        KAVTest::OmHarness::Options o;
        o.logSources = {"FwUnit"};
        // Classes for the tests; no request dispatched to them finds a module.
        o.registrations = "root/qnz Fake_Thing CIM_LogicalDevice FakeNone none.so\n"
                          "root/qnz Fake_SubThing Fake_Thing FakeNone none.so\n"
                          "root/qnz Fake_Link CIM_Component FakeNone none.so association\n"
                          "root/qnz Fake_Other CIM_Dependency FakeNone none.so association\n";
        return o;
    }
    // The captured lines since the last call, each "[source][Level] message".
    std::vector<std::string> lines() { return om.takeLog("FwUnit"); }
};

} // namespace FwTest

#endif

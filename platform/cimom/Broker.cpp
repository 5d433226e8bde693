// The object manager's broker: the CMPI broker and encoding function tables
// its providers are given, and the up-calls they make through them.

#include <functional>
#include <string>

#include "CimomInternal.h"
#include "CmpiCpp.h"
#include "HostSeam.h"
#include "ObjectManager.h"

using CmpiCpp::CmpiStatus;

namespace Cimom {

// ---- broker ----------------------------------------------------------------

namespace {

// The message of the last failed broker call of this thread, and the value
// invokeMethod returned last; each is replaced by the next call.
struct ThreadSlots {
    CMPIString* msg = nullptr;
    CMPIData value = nullData();
    ~ThreadSlots()
    {
        if (msg)
            msg->ft->release(msg);
        freeData(value);
    }
};
thread_local ThreadSlots slots;

void setStatus(CMPIStatus* rc, CMPIrc code, const std::string* msg = nullptr)
{
    if (slots.msg) {
        slots.msg->ft->release(slots.msg);
        slots.msg = nullptr;
    }
    if (msg)
        slots.msg = newString(*msg);
    if (rc) {
        rc->rc = code;
        rc->msg = slots.msg;
    }
}

CMPIStatus statusOf(CMPIrc code, const std::string* msg = nullptr)
{
    CMPIStatus st;
    setStatus(&st, code, msg);
    return st;
}

ObjectManager* omOf(const CMPIBroker* mb)
{
    return static_cast<ObjectManager*>(mb->hdl);
}

template <typename F> bool upcall(CMPIStatus* rc, F f)
{
    try {
        f();
        setStatus(rc, CMPI_RC_OK);
        return true;
    } catch (const CmpiStatus& s) {
        setStatus(rc, s.getRC(), s.hasMsg() ? &s.getMsg() : nullptr);
    } catch (const std::exception& e) {
        std::string m = e.what();
        setStatus(rc, CMPI_RC_ERROR_SYSTEM, &m);
    }
    return false;
}

CMPIEnumeration* collect(CMPIStatus* rc, const std::function<void(const ObjectManager::Sink&)>& run)
{
    DataList list;
    bool ok = upcall(rc, [&] { run([&](const CMPIData& d) { list.add(d); }); });
    return ok ? handOut(newEnumeration(std::move(list))) : nullptr;
}

} // namespace

// The request context of an up-call, for the length of the call.
struct Upcall {
    OmContext* c;
    explicit Upcall(const CMPIContext* from) : c(upcallContext(from)) {}
    ~Upcall() { deleteContext(c); }
    Upcall(const Upcall&) = delete;
    Upcall& operator=(const Upcall&) = delete;
    const CMPIContext* ctx() const { return contextOf(c); }
};

struct BrokerFns {
    static CMPIContext* prepareAttachThread(const CMPIBroker*, const CMPIContext* ctx)
    {
        return keepContext(copyContext(ctx));
    }
    static CMPIStatus attachThread(const CMPIBroker*, const CMPIContext* ctx)
    {
        return statusOf(ctx ? CMPI_RC_OK : CMPI_RC_ERR_INVALID_PARAMETER);
    }
    static CMPIStatus detachThread(const CMPIBroker*, const CMPIContext*) { return statusOf(CMPI_RC_OK); }
    static CMPIStatus deliverIndication(const CMPIBroker* mb, const CMPIContext* ctx, const char* ns,
                                        const CMPIInstance* ind)
    {
        CMPIStatus st;
        upcall(&st, [&] {
            if (ind == nullptr)
                throw CmpiStatus(CMPI_RC_ERR_INVALID_PARAMETER, "no indication");
            omOf(mb)->deliverIndication(ctx, ns ? ns : "", ind);
        });
        return st;
    }
    static CMPIEnumeration* enumNames(const CMPIBroker* mb, const CMPIContext* ctx, const CMPIObjectPath* op,
                                      CMPIStatus* rc)
    {
        return collect(rc, [&](const ObjectManager::Sink& s) { omOf(mb)->enumerate(Upcall(ctx).ctx(), op, nullptr, true, s); });
    }
    static CMPIEnumeration* enumInstances(const CMPIBroker* mb, const CMPIContext* ctx, const CMPIObjectPath* op,
                                          const char** props, CMPIStatus* rc)
    {
        return collect(rc, [&](const ObjectManager::Sink& s) { omOf(mb)->enumerate(Upcall(ctx).ctx(), op, props, false, s); });
    }
    static CMPIInstance* getInstance(const CMPIBroker* mb, const CMPIContext* ctx, const CMPIObjectPath* op,
                                     const char** props, CMPIStatus* rc)
    {
        CMPIInstance* found = nullptr;
        bool ok = upcall(rc, [&] {
            omOf(mb)->getInstance(Upcall(ctx).ctx(), op, props, [&](const CMPIData& d) {
                if (found == nullptr && d.type == CMPI_instance)
                    found = d.value.inst->ft->clone(d.value.inst, nullptr);
            });
        });
        if (!ok && found) {
            found->ft->release(found);
            found = nullptr;
        }
        return handOut(found);
    }
    static CMPIObjectPath* createInstance(const CMPIBroker* mb, const CMPIContext* ctx, const CMPIObjectPath* op,
                                          const CMPIInstance* inst, CMPIStatus* rc)
    {
        CMPIObjectPath* made = nullptr;
        upcall(rc, [&] { made = omOf(mb)->createInstance(Upcall(ctx).ctx(), op, inst); });
        return handOut(made);
    }
    static CMPIStatus modifyInstance(const CMPIBroker* mb, const CMPIContext* ctx, const CMPIObjectPath* op,
                                     const CMPIInstance* inst, const char** props)
    {
        CMPIStatus st;
        upcall(&st, [&] { omOf(mb)->modifyInstance(Upcall(ctx).ctx(), op, inst, props); });
        return st;
    }
    static CMPIStatus deleteInstance(const CMPIBroker* mb, const CMPIContext* ctx, const CMPIObjectPath* op)
    {
        CMPIStatus st;
        upcall(&st, [&] { omOf(mb)->deleteInstance(Upcall(ctx).ctx(), op); });
        return st;
    }
    static CMPIEnumeration* execQuery(const CMPIBroker*, const CMPIContext*, const CMPIObjectPath*, const char*,
                                      const char*, CMPIStatus* rc)
    {
        std::string m = "queries are not supported";
        setStatus(rc, CMPI_RC_ERR_NOT_SUPPORTED, &m);
        return nullptr;
    }
    static CMPIEnumeration* associators(const CMPIBroker* mb, const CMPIContext* ctx, const CMPIObjectPath* op,
                                        const char* ac, const char* rcl, const char* role, const char* rrole,
                                        const char** props, CMPIStatus* rc)
    {
        return collect(rc, [&](const ObjectManager::Sink& s) {
            omOf(mb)->associations(ObjectManager::Associators, Upcall(ctx).ctx(), op, ac, rcl, role, rrole, props, s);
        });
    }
    static CMPIEnumeration* associatorNames(const CMPIBroker* mb, const CMPIContext* ctx, const CMPIObjectPath* op,
                                            const char* ac, const char* rcl, const char* role, const char* rrole,
                                            CMPIStatus* rc)
    {
        return collect(rc, [&](const ObjectManager::Sink& s) {
            omOf(mb)->associations(ObjectManager::AssociatorNames, Upcall(ctx).ctx(), op, ac, rcl, role, rrole, nullptr, s);
        });
    }
    static CMPIEnumeration* references(const CMPIBroker* mb, const CMPIContext* ctx, const CMPIObjectPath* op,
                                       const char* rcl, const char* role, const char** props, CMPIStatus* rc)
    {
        return collect(rc, [&](const ObjectManager::Sink& s) {
            omOf(mb)->associations(ObjectManager::References, Upcall(ctx).ctx(), op, nullptr, rcl, role, nullptr, props, s);
        });
    }
    static CMPIEnumeration* referenceNames(const CMPIBroker* mb, const CMPIContext* ctx, const CMPIObjectPath* op,
                                           const char* rcl, const char* role, CMPIStatus* rc)
    {
        return collect(rc, [&](const ObjectManager::Sink& s) {
            omOf(mb)->associations(ObjectManager::ReferenceNames, Upcall(ctx).ctx(), op, nullptr, rcl, role, nullptr, nullptr, s);
        });
    }
    static CMPIData invokeMethod(const CMPIBroker* mb, const CMPIContext* ctx, const CMPIObjectPath* op,
                                 const char* method, const CMPIArgs* in, CMPIArgs* out, CMPIStatus* rc)
    {
        // The answer goes to a local first: the compiler may build a
        // returned record in its destination, and a method that fails
        // part way through must not leave anything there.
        CMPIData result = nullData();
        upcall(rc, [&] {
            CMPIData answer = omOf(mb)->invokeMethod(Upcall(ctx).ctx(), op, method, in, out);
            result = answer;
        });
        CMPIStatus keep = rc ? *rc : CMPIStatus{CMPI_RC_OK, nullptr};
        freeData(slots.value);
        slots.value = result;
        if (rc)
            *rc = keep;
        return result;
    }
    static CMPIStatus setProperty(const CMPIBroker*, const CMPIContext*, const CMPIObjectPath*, const char*,
                                  const CMPIValue*, CMPIType)
    {
        std::string m = "setProperty is not supported";
        return statusOf(CMPI_RC_ERR_NOT_SUPPORTED, &m);
    }
    static CMPIData getProperty(const CMPIBroker* mb, const CMPIContext* ctx, const CMPIObjectPath* op,
                                const char* name, CMPIStatus* rc)
    {
        CMPIInstance* inst = getInstance(mb, ctx, op, nullptr, rc);
        CMPIData d = nullData();
        if (inst == nullptr)
            return d;
        CMPIStatus st = {CMPI_RC_OK, nullptr};
        CMPIData p = inst->ft->getProperty(inst, name, &st);
        if (st.rc == CMPI_RC_OK)
            d = copyData(p);
        inst->ft->release(inst);
        freeData(slots.value);
        slots.value = d;
        setStatus(rc, st.rc);
        return d;
    }
    static CMPIStatus restartProviders(const CMPIBroker* mb, const CMPIContext*)
    {
        omOf(mb)->requestRestart();
        return statusOf(CMPI_RC_OK);
    }

    // ---- encapsulated types ----
    static CMPIInstance* newInstanceFn(const CMPIBroker*, const CMPIObjectPath* op, CMPIStatus* rc)
    {
        if (op == nullptr) {
            setStatus(rc, CMPI_RC_ERR_INVALID_PARAMETER);
            return nullptr;
        }
        setStatus(rc, CMPI_RC_OK);
        return handOut(newInstance(op));
    }
    static CMPIObjectPath* newObjectPathFn(const CMPIBroker*, const char* ns, const char* cls, CMPIStatus* rc)
    {
        setStatus(rc, CMPI_RC_OK);
        return handOut(newObjectPath(ns ? ns : "", cls ? cls : ""));
    }
    static CMPIArgs* newArgsFn(const CMPIBroker*, CMPIStatus* rc)
    {
        setStatus(rc, CMPI_RC_OK);
        return handOut(newArgs());
    }
    static CMPIString* newStringFn(const CMPIBroker*, const char* text, CMPIStatus* rc)
    {
        setStatus(rc, CMPI_RC_OK);
        return handOut(newString(text ? text : ""));
    }
    static CMPIArray* newArrayFn(const CMPIBroker*, CMPICount size, CMPIType type, CMPIStatus* rc)
    {
        setStatus(rc, CMPI_RC_OK);
        return handOut(newArray(size, type));
    }
    static CMPIDateTime* newDateTimeFn(const CMPIBroker*, CMPIStatus* rc)
    {
        struct timeval tv;
        KAVHost::timeOfDay(&tv);
        setStatus(rc, CMPI_RC_OK);
        return handOut(newDateTime(
            static_cast<CMPIUint64>(tv.tv_sec) * 1000000ULL + static_cast<CMPIUint64>(tv.tv_usec), false));
    }
    static CMPIDateTime* newDateTimeFromBinaryFn(const CMPIBroker*, CMPIUint64 t, CMPIBoolean interval,
                                                 CMPIStatus* rc)
    {
        setStatus(rc, CMPI_RC_OK);
        return handOut(newDateTime(t, interval != 0));
    }
    static CMPIDateTime* newDateTimeFromCharsFn(const CMPIBroker*, const char* text, CMPIStatus* rc)
    {
        CMPIDateTime* dt = newDateTimeFromChars(text);
        setStatus(rc, dt ? CMPI_RC_OK : CMPI_RC_ERR_INVALID_PARAMETER);
        return handOut(dt);
    }
    static CMPISelectExp* newSelectExpFn(const CMPIBroker*, const char* query, const char* lang, CMPIArray**,
                                         CMPIStatus* rc)
    {
        setStatus(rc, CMPI_RC_OK);
        return handOut(newSelectExp(query ? query : "", lang ? lang : ""));
    }
    static CMPIBoolean classPathIsA(const CMPIBroker* mb, const CMPIObjectPath* op, const char* type,
                                    CMPIStatus* rc)
    {
        if (op == nullptr || type == nullptr) {
            setStatus(rc, CMPI_RC_ERR_INVALID_PARAMETER);
            return 0;
        }
        setStatus(rc, CMPI_RC_OK);
        return omOf(mb)->classIsA(pathClassName(op), type) ? 1 : 0;
    }
    static CMPIString* toStringFn(const CMPIBroker*, const void*, CMPIStatus* rc)
    {
        setStatus(rc, CMPI_RC_ERR_NOT_SUPPORTED);
        return nullptr;
    }
    static CMPIBoolean isOfType(const CMPIBroker*, const void*, const char*, CMPIStatus* rc)
    {
        setStatus(rc, CMPI_RC_ERR_NOT_SUPPORTED);
        return 0;
    }
    static CMPIString* getType(const CMPIBroker*, const void*, CMPIStatus* rc)
    {
        setStatus(rc, CMPI_RC_ERR_NOT_SUPPORTED);
        return nullptr;
    }
};

const CMPIBrokerFT brokerFT = {
    KAV_MB_Supports_RestartProviders,
    200,
    "kavcimom",
    BrokerFns::prepareAttachThread,
    BrokerFns::attachThread,
    BrokerFns::detachThread,
    BrokerFns::deliverIndication,
    BrokerFns::enumNames,
    BrokerFns::getInstance,
    BrokerFns::createInstance,
    BrokerFns::modifyInstance,
    BrokerFns::deleteInstance,
    BrokerFns::execQuery,
    BrokerFns::enumInstances,
    BrokerFns::associators,
    BrokerFns::associatorNames,
    BrokerFns::references,
    BrokerFns::referenceNames,
    BrokerFns::invokeMethod,
    BrokerFns::setProperty,
    BrokerFns::getProperty,
    BrokerFns::restartProviders,
};

// A standard broker's table: the same entries up to getProperty, no
// restartProviders. It announces capabilities of its own (every bit but
// this host's), as a standard broker does, so that only the restart bit
// tells a provider that the entry is there.
const CMPIBrokerFT standardBrokerFT = [] {
    CMPIBrokerFT t = brokerFT;
    t.brokerCapabilities = ~KAV_MB_Supports_RestartProviders;
    t.restartProviders = nullptr;
    return t;
}();

const CMPIBrokerEncFT brokerEncFT = {
    CMPICurrentVersion,
    BrokerFns::newInstanceFn,
    BrokerFns::newObjectPathFn,
    BrokerFns::newArgsFn,
    BrokerFns::newStringFn,
    BrokerFns::newArrayFn,
    BrokerFns::newDateTimeFn,
    BrokerFns::newDateTimeFromBinaryFn,
    BrokerFns::newDateTimeFromCharsFn,
    BrokerFns::newSelectExpFn,
    BrokerFns::classPathIsA,
    BrokerFns::toStringFn,
    BrokerFns::isOfType,
    BrokerFns::getType,
};

} // namespace Cimom

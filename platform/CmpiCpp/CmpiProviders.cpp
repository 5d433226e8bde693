// The provider bases, the function tables that route the object manager's
// calls to them, the concrete result sinks, and the up-call service.

#include <exception>

#include "CmpiCpp.h"
#include "CmpiInternal.h"
#include "Logger.h"

namespace CmpiCpp {

// Builds the record handed back to the object manager from the binding's own status. The code is
// copied in every case; the text goes along only if there is one and a broker with an encoding
// table is at hand to make the string, so an error raised before the broker is known arrives as a
// bare code.
CMPIStatus toCMPIStatus(const CMPIBroker* mb, const CmpiStatus& status)
{
    CMPIStatus st;
    st.rc = status.getRC();
    // Stays null unless the block below replaces it, so a receiver must expect a status with no
    // text.
    st.msg = nullptr;
    // The receiver reads the message as one of its own strings.
    if (status.hasMsg() && mb != nullptr && mb->eft != nullptr)
        st.msg = mb->eft->newString(mb, status.getMsg().c_str(), nullptr);
    return st;
}

// ---- concrete result sinks ---------------------------------------------

namespace {

// Turns each path a provider delivers into one returnObjectPath call on the broker's result. It
// borrows the result pointer and is created on the stack of a table function, so a provider must
// not keep a reference to it after its operation returns.
class ObjectPathSink : public CmpiObjectPathResult {
public:
    explicit ObjectPathSink(const CMPIResult* r) : _r(r) {}
    // A refusal by the broker is thrown from here, through the provider's own code, and caught in
    // guarded. A provider that loops over deliver therefore stops at the first failure without
    // checking anything.
    void deliver(const CmpiObjectPath& data) override { checkStatus(_r->ft->returnObjectPath(_r, data.toCMPI())); }

private:
    const CMPIResult* _r;
};

// The same arrangement for whole instances, used by the calls that answer with instances instead
// of paths.
class InstanceSink : public CmpiInstanceResult {
public:
    explicit InstanceSink(const CMPIResult* r) : _r(r) {}
    void deliver(const CmpiInstance& data) override { checkStatus(_r->ft->returnInstance(_r, data.toCMPI())); }

private:
    const CMPIResult* _r;
};

// The return value goes to the result, output arguments to the out list.
class MethodSink : public CmpiMethodResult {
public:
    // A null out list is accepted here, because a method may have no output arguments; it matters
    // only once a named value is delivered.
    MethodSink(const CMPIResult* r, CMPIArgs* out) : _r(r), _out(out) {}

    void deliver(const CmpiData& value) override { ret(value.toCMPI().value, value.toCMPI().type); }
    // The overload chosen by the C++ type of the value decides the CMPI type sent, since
    // typedValue is overloaded in the same way. A provider should pass a variable of the exact
    // width its method declares, not a wider one.
    void deliver(CMPIUint8 value) override { ret(typedValue(value)); }
    void deliver(CMPISint8 value) override { ret(typedValue(value)); }
    void deliver(CMPIUint16 value) override { ret(typedValue(value)); }
    void deliver(CMPISint16 value) override { ret(typedValue(value)); }
    void deliver(CMPIUint32 value) override { ret(typedValue(value)); }
    void deliver(CMPISint32 value) override { ret(typedValue(value)); }
    void deliver(CMPIUint64 value) override { ret(typedValue(value)); }
    void deliver(CMPISint64 value) override { ret(typedValue(value)); }
    void deliver(CMPIReal32 value) override { ret(typedValue(value)); }
    void deliver(CMPIReal64 value) override { ret(typedValue(value)); }
    void deliver(bool value) override { ret(typedValue(value)); }
    // This overload has to exist beside the bool one: a pointer converts to bool by a built-in
    // conversion, which C++ prefers to building a std::string, so without it a string literal
    // would be delivered as true.
    void deliver(const char* value) override { ret(typedValue(value)); }
    // Goes on as a C string without a length, so text after an embedded NUL is not carried. The
    // pointer stays good for the call because the caller's string outlives it.
    void deliver(const std::string& value) override { ret(typedValue(value.c_str())); }
    void deliver(const CmpiObjectPath& value) override { ret(typedValue(value)); }

    void deliver(const CmpiName& key, const CmpiData& value) override
    {
        // addArg takes a value and a type but no separate null state, so a null is expressed
        // through the type: a null uint32 is added as CMPI_null, not as CMPI_uint32 with whatever
        // its value field holds.
        arg(key, value.toCMPI().value, value.isNull() ? CMPIType(CMPI_null) : value.toCMPI().type);
    }
    void deliver(const CmpiName& k, CMPIUint8 value) override { arg(k, typedValue(value)); }
    void deliver(const CmpiName& k, CMPISint8 value) override { arg(k, typedValue(value)); }
    void deliver(const CmpiName& k, CMPIUint16 value) override { arg(k, typedValue(value)); }
    void deliver(const CmpiName& k, CMPISint16 value) override { arg(k, typedValue(value)); }
    void deliver(const CmpiName& k, CMPIUint32 value) override { arg(k, typedValue(value)); }
    void deliver(const CmpiName& k, CMPISint32 value) override { arg(k, typedValue(value)); }
    void deliver(const CmpiName& k, CMPIUint64 value) override { arg(k, typedValue(value)); }
    void deliver(const CmpiName& k, CMPISint64 value) override { arg(k, typedValue(value)); }
    void deliver(const CmpiName& k, CMPIReal32 value) override { arg(k, typedValue(value)); }
    void deliver(const CmpiName& k, CMPIReal64 value) override { arg(k, typedValue(value)); }
    void deliver(const CmpiName& k, bool value) override { arg(k, typedValue(value)); }
    void deliver(const CmpiName& k, const char* value) override { arg(k, typedValue(value)); }
    void deliver(const CmpiName& k, const std::string& value) override { arg(k, typedValue(value.c_str())); }
    void deliver(const CmpiName& k, const CmpiObjectPath& value) override { arg(k, typedValue(value)); }

private:
    // The Typed is usually a temporary of the calling deliver. It lives until that full expression
    // ends, which covers the broker call that reads its value by address.
    void ret(const Typed& t) { ret(t.value, t.type); }
    void arg(const CmpiName& k, const Typed& t) { arg(k, t.value, t.type); }
    // valueArg picks the pointer the broker expects. For a CMPI_uint32 of 7 it is the address of
    // v; for CMPI_chars it is v.chars itself, cast, because passing the address there would make
    // the broker read the pointer's bytes as text.
    void ret(const CMPIValue& v, CMPIType t) { checkStatus(_r->ft->returnData(_r, valueArg(v, t), t)); }
    void arg(const CmpiName& k, const CMPIValue& v, CMPIType t)
    {
        // Checked at the first named value and not on construction, so methods that only return a
        // value work without a list. The throw ends the operation with CMPI_RC_ERR_FAILED and
        // names the argument that had no place to go.
        if (_out == nullptr)
            throw CmpiStatus(CMPI_RC_ERR_FAILED, "no output argument list for " + k.str());
        checkStatus(_out->ft->addArg(_out, k.c_str(), valueArg(v, t), t));
    }
    const CMPIResult* _r;
    CMPIArgs* _out;
};

// Shared success record. The up-calls below also start their status from a copy of it, so a field
// the broker leaves unwritten reads as success with no message and not as garbage.
const CMPIStatus statusOK = {CMPI_RC_OK, nullptr};

// Runs one provider operation and turns what it throws into the status the
// object manager receives; a successful result is closed with returnDone.
template <typename F> CMPIStatus guarded(CmpiProvider* p, const CMPIResult* rslt, F f)
{
    // Declared outside the try so that the handlers can use it. If getBroker itself throws, it is
    // still null and the status goes back without its text.
    const CMPIBroker* mb = nullptr;
    try {
        mb = p->getBroker();
        // Done before the operation runs, so that binding code the provider calls already finds
        // this broker through notedBroker.
        noteBroker(mb);
        f();
        // Reached only if f did not throw, so a failed operation is never marked as done. The
        // indication calls have no result and pass null, which skips this step.
        if (rslt != nullptr)
            rslt->ft->returnDone(rslt);
        return statusOK;
    } catch (const CmpiStatus& s) {
        // A CmpiStatus keeps its own code, which is how a provider reports a precise error such as
        // CMPI_RC_ERR_NOT_SUPPORTED. The handlers below flatten whatever else is thrown to
        // CMPI_RC_ERROR_SYSTEM.
        return toCMPIStatus(mb, s);
    } catch (const std::exception& e) {
        return toCMPIStatus(mb, CmpiStatus(CMPI_RC_ERROR_SYSTEM, std::string("provider threw: ") + e.what()));
    } catch (...) {
        // The table functions are called through C function pointers, and an exception must not
        // travel into a C caller, so even thrown types that carry no text end here.
        return toCMPIStatus(mb, CmpiStatus(CMPI_RC_ERROR_SYSTEM, "provider threw an unknown exception"));
    }
}

// One cleanup per function table handed out. Before termination a provider
// may refuse to be unloaded; once the last table is cleaned up on
// termination the provider is cleaned up and deleted, since the object
// manager unloads its module next.
CMPIStatus cleanupProvider(CmpiProvider* p, const CMPIContext* ctx, CMPIBoolean terminating)
{
    const CMPIBroker* mb = nullptr;
    try {
        mb = p->getBroker();
        CmpiContext context(ctx);
        // The provider is asked only when the manager has a choice. Both refusals return before
        // the count is lowered, so a refused cleanup leaves the provider fully usable and the same
        // table can be cleaned up again later.
        if (!terminating) {
            CmpiProvider::unloadBehaviour u = p->unloadOK(context);
            if (u == CmpiProvider::doNotUnloadNow)
                return CMPIStatus{CMPI_RC_DO_NOT_UNLOAD, nullptr};
            if (u == CmpiProvider::neverUnload)
                return CMPIStatus{CMPI_RC_NEVER_UNLOAD, nullptr};
        }
        // Test the value this call returns, not a later read: with cleanups running at once, only
        // then does one caller alone see the drop to zero. With two tables counted, the first
        // cleanup gives 1 and keeps the provider, the second gives 0 and deletes it. A provider
        // never counted goes from 0 to -1 and is deleted at its first cleanup.
        if (p->decRefcount() <= 0) {
            // Runs while the object is still complete, so an override can use the provider's
            // members and virtual methods, which a base destructor no longer could.
            p->cleanup(context, terminating != 0);
            // The handle the manager called through is a member of the provider and goes with it,
            // so neither p nor that handle may be touched from here on; the lines after this use
            // only locals and constants.
            delete p;
        }
        return statusOK;
    } catch (const CmpiStatus& s) {
        return toCMPIStatus(mb, s);
    } catch (...) {
        return toCMPIStatus(mb, CmpiStatus(CMPI_RC_ERROR_SYSTEM, "cleanup threw an exception"));
    }
}

// Passes the property list on unchanged, null included; the array and its strings stay the
// caller's.
const char** props(const char** properties)
{
    return properties;
}

// ---- instance table ----
CmpiInstanceProvider* ip(CMPIInstanceMI* mi)
{
    // hdl is an untyped pointer, so the cast must name exactly the type whose constructor stored
    // this. In a provider that inherits from several bases each base can sit at a different
    // address, and casting to another one would give a wrong pointer without any compiler error.
    // The same holds for the three sister functions further down.
    return static_cast<CmpiInstanceProvider*>(mi->hdl);
}

// The typed pointer converts to CmpiProvider in this call, where the compiler still knows the type
// and can adjust the address.
CMPIStatus instCleanup(CMPIInstanceMI* mi, const CMPIContext* ctx, CMPIBoolean terminating)
{
    return cleanupProvider(ip(mi), ctx, terminating);
}

// Pattern for the table functions below: the raw arguments are wrapped in temporaries, the
// provider's virtual method is called, and guarded turns the outcome into a status. The lambda may
// capture by reference because guarded runs it before returning; the provider must not hold on to
// the wrappers or the sink.
CMPIStatus instEnumNames(CMPIInstanceMI* mi, const CMPIContext* ctx, const CMPIResult* rslt,
                         const CMPIObjectPath* op)
{
    return guarded(ip(mi), rslt, [&] {
        ObjectPathSink sink(rslt);
        ip(mi)->enumInstanceNames(CmpiContext(ctx), CmpiObjectPath(op), sink);
    });
}

CMPIStatus instEnum(CMPIInstanceMI* mi, const CMPIContext* ctx, const CMPIResult* rslt, const CMPIObjectPath* op,
                    const char** properties)
{
    return guarded(ip(mi), rslt, [&] {
        InstanceSink sink(rslt);
        ip(mi)->enumInstances(CmpiContext(ctx), CmpiObjectPath(op), props(properties), sink);
    });
}

CMPIStatus instGet(CMPIInstanceMI* mi, const CMPIContext* ctx, const CMPIResult* rslt, const CMPIObjectPath* op,
                   const char** properties)
{
    return guarded(ip(mi), rslt, [&] {
        InstanceSink sink(rslt);
        ip(mi)->getInstance(CmpiContext(ctx), CmpiObjectPath(op), props(properties), sink);
    });
}

CMPIStatus instCreate(CMPIInstanceMI* mi, const CMPIContext* ctx, const CMPIResult* rslt, const CMPIObjectPath* op,
                      const CMPIInstance* inst)
{
    return guarded(ip(mi), rslt, [&] {
        ObjectPathSink sink(rslt);
        ip(mi)->createInstance(CmpiContext(ctx), CmpiObjectPath(op), CmpiInstance(inst), sink);
    });
}

// Nothing is delivered for a modification, so there is no sink, but the result is still handed to
// guarded because it has to be closed with returnDone.
CMPIStatus instModify(CMPIInstanceMI* mi, const CMPIContext* ctx, const CMPIResult* rslt, const CMPIObjectPath* op,
                      const CMPIInstance* inst, const char** properties)
{
    return guarded(ip(mi), rslt, [&] {
        ip(mi)->modifyInstance(CmpiContext(ctx), CmpiObjectPath(op), CmpiInstance(inst), props(properties));
    });
}

CMPIStatus instDelete(CMPIInstanceMI* mi, const CMPIContext* ctx, const CMPIResult* rslt, const CMPIObjectPath* op)
{
    return guarded(ip(mi), rslt, [&] { ip(mi)->deleteInstance(CmpiContext(ctx), CmpiObjectPath(op)); });
}

CMPIStatus instQuery(CMPIInstanceMI* mi, const CMPIContext* ctx, const CMPIResult* rslt, const CMPIObjectPath* op,
                     const char* query, const char* lang)
{
    return guarded(ip(mi), rslt, [&] {
        ObjectPathSink sink(rslt);
        // The order changes here: the table receives the query before its language, the provider
        // gets the language first. Both are strings, so the compiler would not notice a swap. Null
        // becomes empty text because a std::string must not be built from a null pointer.
        ip(mi)->execQuery(CmpiContext(ctx), CmpiObjectPath(op), lang ? lang : "", query ? query : "", sink);
    });
}

// Filled by position, so the entries must follow the member order of CMPIInstanceMIFT. Several
// functions share a signature or nearly so; instEnum and instGet, for example, could be exchanged
// without a compile error. One constant table serves all providers, since each call finds its
// object through the handle.
const CMPIInstanceMIFT instanceFT = {CMPICurrentVersion, CMPICurrentVersion, "CmpiCppInstance", instCleanup, instEnumNames,
                                     instEnum,    instGet,     instCreate,        instModify,  instDelete,
                                     instQuery};

// ---- method table ----
CmpiMethodProvider* mp(CMPIMethodMI* mi)
{
    return static_cast<CmpiMethodProvider*>(mi->hdl);
}

CMPIStatus methCleanup(CMPIMethodMI* mi, const CMPIContext* ctx, CMPIBoolean terminating)
{
    return cleanupProvider(mp(mi), ctx, terminating);
}

// The provider never sees the raw out list. It goes into the sink, and output arguments reach it
// through the deliver overloads that take a name, while unnamed values become the return value.
CMPIStatus methInvoke(CMPIMethodMI* mi, const CMPIContext* ctx, const CMPIResult* rslt, const CMPIObjectPath* op,
                      const char* method, const CMPIArgs* in, CMPIArgs* out)
{
    return guarded(mp(mi), rslt, [&] {
        MethodSink sink(rslt, out);
        mp(mi)->invokeMethod(CmpiContext(ctx), CmpiObjectPath(op), CmpiName(method), CmpiArgs(in), sink);
    });
}

// Also filled by position: cleanup first, then the single operation.
const CMPIMethodMIFT methodFT = {CMPICurrentVersion, CMPICurrentVersion, "CmpiCppMethod", methCleanup, methInvoke};

// ---- association table ----
CmpiAssociationProvider* ap(CMPIAssociationMI* mi)
{
    return static_cast<CmpiAssociationProvider*>(mi->hdl);
}

CMPIStatus assocCleanup(CMPIAssociationMI* mi, const CMPIContext* ctx, CMPIBoolean terminating)
{
    return cleanupProvider(ap(mi), ctx, terminating);
}

// The four filters have one type, so only their order tells them apart: association class, result
// class, role, result role. The same order is used in the provider's method and in the up-call
// service.
CMPIStatus assocAssociators(CMPIAssociationMI* mi, const CMPIContext* ctx, const CMPIResult* rslt,
                            const CMPIObjectPath* op, const char* assocClass, const char* resultClass,
                            const char* role, const char* resultRole, const char** properties)
{
    return guarded(ap(mi), rslt, [&] {
        InstanceSink sink(rslt);
        ap(mi)->associators(CmpiContext(ctx), CmpiObjectPath(op), CmpiName(assocClass), CmpiName(resultClass),
                            CmpiName(role), CmpiName(resultRole), props(properties), sink);
    });
}

CMPIStatus assocAssociatorNames(CMPIAssociationMI* mi, const CMPIContext* ctx, const CMPIResult* rslt,
                                const CMPIObjectPath* op, const char* assocClass, const char* resultClass,
                                const char* role, const char* resultRole)
{
    return guarded(ap(mi), rslt, [&] {
        ObjectPathSink sink(rslt);
        ap(mi)->associatorNames(CmpiContext(ctx), CmpiObjectPath(op), CmpiName(assocClass), CmpiName(resultClass),
                                CmpiName(role), CmpiName(resultRole), sink);
    });
}

// References are limited by two filters only, with the result class before the role; there is no
// association class or result role to pass.
CMPIStatus assocReferences(CMPIAssociationMI* mi, const CMPIContext* ctx, const CMPIResult* rslt,
                           const CMPIObjectPath* op, const char* resultClass, const char* role,
                           const char** properties)
{
    return guarded(ap(mi), rslt, [&] {
        InstanceSink sink(rslt);
        ap(mi)->references(CmpiContext(ctx), CmpiObjectPath(op), CmpiName(resultClass), CmpiName(role),
                           props(properties), sink);
    });
}

CMPIStatus assocReferenceNames(CMPIAssociationMI* mi, const CMPIContext* ctx, const CMPIResult* rslt,
                               const CMPIObjectPath* op, const char* resultClass, const char* role)
{
    return guarded(ap(mi), rslt, [&] {
        ObjectPathSink sink(rslt);
        ap(mi)->referenceNames(CmpiContext(ctx), CmpiObjectPath(op), CmpiName(resultClass), CmpiName(role), sink);
    });
}

// associators stands before associatorNames and references before referenceNames, as the positions
// in CMPIAssociationMIFT require.
const CMPIAssociationMIFT associationFT = {CMPICurrentVersion,
                                           CMPICurrentVersion,
                                           "CmpiCppAssociation",
                                           assocCleanup,
                                           assocAssociators,
                                           assocAssociatorNames,
                                           assocReferences,
                                           assocReferenceNames};

// ---- indication table ----
CmpiIndicationProvider* indp(CMPIIndicationMI* mi)
{
    return static_cast<CmpiIndicationProvider*>(mi->hdl);
}

CMPIStatus indCleanup(CMPIIndicationMI* mi, const CMPIContext* ctx, CMPIBoolean terminating)
{
    return cleanupProvider(indp(mi), ctx, terminating);
}

// Indication calls answer through their status alone, so guarded gets a null result. To turn a
// filter down, the provider throws; returning normally accepts it.
CMPIStatus indAuthorize(CMPIIndicationMI* mi, const CMPIContext* ctx, const CMPISelectExp* filter,
                        const char* className, const CMPIObjectPath* op, const char* owner)
{
    return guarded(indp(mi), nullptr, [&] {
        indp(mi)->authorizeFilter(CmpiContext(ctx), filter, className ? className : "", CmpiObjectPath(op),
                                  owner ? owner : "");
    });
}

// The method returns nothing, so the answer is again the status: a normal return gives CMPI_RC_OK,
// a thrown CmpiStatus gives its own code.
CMPIStatus indMustPoll(CMPIIndicationMI* mi, const CMPIContext* ctx, const CMPISelectExp* filter,
                       const char* className, const CMPIObjectPath* op)
{
    return guarded(indp(mi), nullptr,
                   [&] { indp(mi)->mustPoll(CmpiContext(ctx), filter, className ? className : "", CmpiObjectPath(op)); });
}

// The activation flag is a CMPIBoolean, an integer type, and the comparison with 0 makes any
// nonzero value true.
CMPIStatus indActivate(CMPIIndicationMI* mi, const CMPIContext* ctx, const CMPISelectExp* filter,
                       const char* className, const CMPIObjectPath* op, CMPIBoolean firstActivation)
{
    return guarded(indp(mi), nullptr, [&] {
        indp(mi)->activateFilter(CmpiContext(ctx), filter, className ? className : "", CmpiObjectPath(op),
                                 firstActivation != 0);
    });
}

CMPIStatus indDeactivate(CMPIIndicationMI* mi, const CMPIContext* ctx, const CMPISelectExp* filter,
                         const char* className, const CMPIObjectPath* op, CMPIBoolean lastActivation)
{
    return guarded(indp(mi), nullptr, [&] {
        indp(mi)->deactivateFilter(CmpiContext(ctx), filter, className ? className : "", CmpiObjectPath(op),
                                   lastActivation != 0);
    });
}

CMPIStatus indEnable(CMPIIndicationMI* mi, const CMPIContext* ctx)
{
    return guarded(indp(mi), nullptr, [&] { indp(mi)->enableIndications(CmpiContext(ctx)); });
}

CMPIStatus indDisable(CMPIIndicationMI* mi, const CMPIContext* ctx)
{
    return guarded(indp(mi), nullptr, [&] { indp(mi)->disableIndications(CmpiContext(ctx)); });
}

// indActivate and indDeactivate have the same signature, so here too their position is the only
// thing that keeps them apart.
const CMPIIndicationMIFT indicationFT = {CMPICurrentVersion, CMPICurrentVersion, "CmpiCppIndication", indCleanup,
                                         indAuthorize, indMustPoll, indActivate,         indDeactivate,
                                         indEnable,   indDisable};

// Returns the status instead of throwing it, so the throw stands visibly in each default method.
// The text names the operation, for example "getInstance is not supported by this provider".
CmpiStatus notSupported(const char* what)
{
    return CmpiStatus(CMPI_RC_ERR_NOT_SUPPORTED, std::string(what) + " is not supported by this provider");
}

} // namespace

// ---- provider bases -----------------------------------------------------

CmpiProvider::CmpiProvider() : _refcount(0) {}
CmpiProvider::~CmpiProvider() {}

// By default a provider never objects to being unloaded; one with work in progress overrides this
// to refuse.
CmpiProvider::unloadBehaviour CmpiProvider::unloadOK(const CmpiContext&)
{
    return okToUnload;
}

void CmpiProvider::cleanup(const CmpiContext&, bool) {}

// The count starts at 0 in the constructor, so creating a provider does not count as handing out a
// table. Each table handed out needs its own increment, to be matched by one call of
// cleanupProvider.
void CmpiProvider::incRefcount()
{
    __atomic_add_fetch(&_refcount, 1, __ATOMIC_SEQ_CST);
}

// Returns the count after the subtraction, which cleanupProvider relies on when it compares with
// 0.
int CmpiProvider::decRefcount()
{
    return __atomic_sub_fetch(&_refcount, 1, __ATOMIC_SEQ_CST);
}

// A snapshot that another thread may change at once; do not decide on deletion from it, use the
// value decRefcount returns.
int CmpiProvider::getRefcount() const
{
    return __atomic_load_n(&_refcount, __ATOMIC_SEQ_CST);
}

// Joins the object to its function table. The this stored here is a CmpiInstanceProvider pointer,
// matching the cast in ip, and the object must stay at its address for as long as the manager
// holds the handle.
CmpiInstanceProvider::CmpiInstanceProvider()
{
    _mi.hdl = this;
    _mi.ft = &instanceFT;
}
CmpiInstanceProvider::~CmpiInstanceProvider() {}

// The defaults make every operation optional: a provider overrides what it supports, and the rest
// throw before anything is delivered. guarded then returns the status and leaves the result
// unclosed.
void CmpiInstanceProvider::enumInstanceNames(const CmpiContext&, const CmpiObjectPath&, CmpiObjectPathResult&)
{
    throw notSupported("enumInstanceNames");
}

void CmpiInstanceProvider::enumInstances(const CmpiContext&, const CmpiObjectPath&, const char**,
                                         CmpiInstanceResult&)
{
    throw notSupported("enumInstances");
}

void CmpiInstanceProvider::getInstance(const CmpiContext&, const CmpiObjectPath&, const char**, CmpiInstanceResult&)
{
    throw notSupported("getInstance");
}

void CmpiInstanceProvider::createInstance(const CmpiContext&, const CmpiObjectPath&, const CmpiInstance&,
                                          CmpiObjectPathResult&)
{
    throw notSupported("createInstance");
}

void CmpiInstanceProvider::modifyInstance(const CmpiContext&, const CmpiObjectPath&, const CmpiInstance&,
                                          const char**)
{
    throw notSupported("modifyInstance");
}

void CmpiInstanceProvider::deleteInstance(const CmpiContext&, const CmpiObjectPath&)
{
    throw notSupported("deleteInstance");
}

void CmpiInstanceProvider::execQuery(const CmpiContext&, const CmpiObjectPath&, const std::string&,
                                     const std::string&, CmpiObjectPathResult&)
{
    throw notSupported("execQuery");
}

CmpiMethodProvider::CmpiMethodProvider()
{
    _mi.hdl = this;
    _mi.ft = &methodFT;
}
CmpiMethodProvider::~CmpiMethodProvider() {}

// Unlike the other defaults this reports an unknown method, with the requested name as the
// message. An override can throw the same status for names it does not recognise.
void CmpiMethodProvider::invokeMethod(const CmpiContext&, const CmpiObjectPath&, const CmpiName& methodName,
                                      const CmpiArgs&, CmpiMethodResult&)
{
    throw CmpiStatus(CMPI_RC_ERR_METHOD_NOT_FOUND, methodName.str());
}

// As with the other bases, hdl and ft must be set as a pair: the functions in associationFT cast
// hdl back to this very class.
CmpiAssociationProvider::CmpiAssociationProvider()
{
    _mi.hdl = this;
    _mi.ft = &associationFT;
}
CmpiAssociationProvider::~CmpiAssociationProvider() {}

void CmpiAssociationProvider::associators(const CmpiContext&, const CmpiObjectPath&, const CmpiName&,
                                          const CmpiName&, const CmpiName&, const CmpiName&, const char**,
                                          CmpiInstanceResult&)
{
    throw notSupported("associators");
}

void CmpiAssociationProvider::associatorNames(const CmpiContext&, const CmpiObjectPath&, const CmpiName&,
                                              const CmpiName&, const CmpiName&, const CmpiName&,
                                              CmpiObjectPathResult&)
{
    throw notSupported("associatorNames");
}

void CmpiAssociationProvider::references(const CmpiContext&, const CmpiObjectPath&, const CmpiName&,
                                         const CmpiName&, const char**, CmpiInstanceResult&)
{
    throw notSupported("references");
}

void CmpiAssociationProvider::referenceNames(const CmpiContext&, const CmpiObjectPath&, const CmpiName&,
                                             const CmpiName&, CmpiObjectPathResult&)
{
    throw notSupported("referenceNames");
}

CmpiIndicationProvider::CmpiIndicationProvider()
{
    _mi.hdl = this;
    _mi.ft = &indicationFT;
}
CmpiIndicationProvider::~CmpiIndicationProvider() {}

// The indication defaults do nothing instead of throwing. A normal return becomes CMPI_RC_OK, so a
// provider that does not override this method accepts every filter.
void CmpiIndicationProvider::authorizeFilter(const CmpiContext&, const CMPISelectExp*, const std::string&,
                                             const CmpiObjectPath&, const std::string&)
{
}
void CmpiIndicationProvider::mustPoll(const CmpiContext&, const CMPISelectExp*, const std::string&,
                                      const CmpiObjectPath&)
{
}
void CmpiIndicationProvider::activateFilter(const CmpiContext&, const CMPISelectExp*, const std::string&,
                                            const CmpiObjectPath&, bool)
{
}
void CmpiIndicationProvider::deactivateFilter(const CmpiContext&, const CMPISelectExp*, const std::string&,
                                              const CmpiObjectPath&, bool)
{
}
void CmpiIndicationProvider::enableIndications(const CmpiContext&) {}
void CmpiIndicationProvider::disableIndications(const CmpiContext&) {}

// ---- up-calls -----------------------------------------------------------

namespace {

// The status of an up-call, taken over before the next broker call can
// replace its message.
void upcallDone(const CMPIStatus& st)
{
    // Success passes silently, and any message that came with it is dropped. Callers can therefore
    // use the broker's answer directly after this returns.
    if (st.rc != CMPI_RC_OK)
        throw CmpiStatus(st);
}

// Checks an up-call that returns an object. The status is examined first so that the manager's own
// error wins; only a success with a null pointer gives the general CMPI_RC_ERR_FAILED, such as
// "the object manager returned no instance". What it returns is never null, so the wrappers can be
// built from it directly.
template <typename T> T* answer(T* object, const CMPIStatus& st, const char* what)
{
    upcallDone(st);
    if (object == nullptr)
        throw CmpiStatus(CMPI_RC_ERR_FAILED, std::string("the object manager returned no ") + what);
    return object;
}

// The broker takes null for a filter that is not set, while the binding uses an empty name. The
// pointer returned belongs to n and is good only as long as n is, which the callers ensure by
// using it within one call.
const char* nameOrNull(const CmpiName& n)
{
    return n.empty() ? nullptr : n.c_str();
}

} // namespace

// The service keeps its own copy of the logger, so the caller's may go away first. The broker is
// only borrowed and must outlive the service.
CmpiMBService::CmpiMBService(const CMPIBroker* broker, Logger& log) : _broker(broker), _log(new Logger(log))
{
    noteBroker(broker);
}
CmpiMBService::CmpiMBService(const CmpiBroker& broker, Logger& log) : _broker(broker.toCMPI()), _log(new Logger(log))
{
    noteBroker(_broker);
}

// Frees the logger copy made in the constructor; the broker is left alone.
CmpiMBService::~CmpiMBService()
{
    delete _log;
}

CmpiInstance CmpiMBService::getInstance(const CmpiContext& context, const CmpiObjectPath& path,
                                        const char** properties)
{
    CMPIStatus st = statusOK;
    CMPIInstance* inst = _broker->bft->getInstance(_broker, context.toCMPI(), path.toCMPI(), properties, &st);
    // answer runs before the wrapper is constructed, so on an error the exception leaves and no
    // CmpiInstance is made around a null pointer.
    return CmpiInstance(answer(inst, st, "instance"));
}

// The enumerating up-calls all follow this shape: the status comes back through the last argument
// and the enumeration as the return value, and answer needs both.
CmpiEnumeration CmpiMBService::enumInstances(const CmpiContext& context, const CmpiObjectPath& path,
                                             const char** properties)
{
    CMPIStatus st = statusOK;
    CMPIEnumeration* en =
        _broker->bft->enumerateInstances(_broker, context.toCMPI(), path.toCMPI(), properties, &st);
    return CmpiEnumeration(answer(en, st, "enumeration"));
}

CmpiEnumeration CmpiMBService::enumInstanceNames(const CmpiContext& context, const CmpiObjectPath& path)
{
    CMPIStatus st = statusOK;
    CMPIEnumeration* en = _broker->bft->enumerateInstanceNames(_broker, context.toCMPI(), path.toCMPI(), &st);
    return CmpiEnumeration(answer(en, st, "enumeration"));
}

// The path returned is the one the manager gives for the new instance, which need not be the path
// passed in.
CmpiObjectPath CmpiMBService::createInstance(const CmpiContext& context, const CmpiObjectPath& path,
                                             const CmpiInstance& instance)
{
    CMPIStatus st = statusOK;
    CMPIObjectPath* op =
        _broker->bft->createInstance(_broker, context.toCMPI(), path.toCMPI(), instance.toCMPI(), &st);
    return CmpiObjectPath(answer(op, st, "object path"));
}

void CmpiMBService::modifyInstance(const CmpiContext& context, const CmpiObjectPath& path,
                                   const CmpiInstance& instance, const char** properties)
{
    // Here the status is the return value itself and there is no object to check, so upcallDone is
    // enough.
    upcallDone(
        _broker->bft->modifyInstance(_broker, context.toCMPI(), path.toCMPI(), instance.toCMPI(), properties));
}

void CmpiMBService::deleteInstance(const CmpiContext& context, const CmpiObjectPath& path)
{
    upcallDone(_broker->bft->deleteInstance(_broker, context.toCMPI(), path.toCMPI()));
}

// Each empty name is sent as null, so a caller that wants only a result class leaves the other
// three empty.
CmpiEnumeration CmpiMBService::associators(const CmpiContext& context, const CmpiObjectPath& path,
                                           const CmpiName& assocClass, const CmpiName& resultClass,
                                           const CmpiName& role, const CmpiName& resultRole,
                                           const char** properties)
{
    CMPIStatus st = statusOK;
    CMPIEnumeration* en = _broker->bft->associators(_broker, context.toCMPI(), path.toCMPI(), nameOrNull(assocClass),
                                                    nameOrNull(resultClass), nameOrNull(role),
                                                    nameOrNull(resultRole), properties, &st);
    return CmpiEnumeration(answer(en, st, "enumeration"));
}

CmpiEnumeration CmpiMBService::associatorNames(const CmpiContext& context, const CmpiObjectPath& path,
                                               const CmpiName& assocClass, const CmpiName& resultClass,
                                               const CmpiName& role, const CmpiName& resultRole)
{
    CMPIStatus st = statusOK;
    CMPIEnumeration* en =
        _broker->bft->associatorNames(_broker, context.toCMPI(), path.toCMPI(), nameOrNull(assocClass),
                                      nameOrNull(resultClass), nameOrNull(role), nameOrNull(resultRole), &st);
    return CmpiEnumeration(answer(en, st, "enumeration"));
}

// Only two filters apply here; the property list is passed through as it came.
CmpiEnumeration CmpiMBService::references(const CmpiContext& context, const CmpiObjectPath& path,
                                          const CmpiName& resultClass, const CmpiName& role,
                                          const char** properties)
{
    CMPIStatus st = statusOK;
    CMPIEnumeration* en = _broker->bft->references(_broker, context.toCMPI(), path.toCMPI(), nameOrNull(resultClass),
                                                   nameOrNull(role), properties, &st);
    return CmpiEnumeration(answer(en, st, "enumeration"));
}

CmpiEnumeration CmpiMBService::referenceNames(const CmpiContext& context, const CmpiObjectPath& path,
                                              const CmpiName& resultClass, const CmpiName& role)
{
    CMPIStatus st = statusOK;
    CMPIEnumeration* en = _broker->bft->referenceNames(_broker, context.toCMPI(), path.toCMPI(),
                                                       nameOrNull(resultClass), nameOrNull(role), &st);
    return CmpiEnumeration(answer(en, st, "enumeration"));
}

CmpiData CmpiMBService::invokeMethod(const CmpiContext& context, const CmpiObjectPath& path,
                                     const CmpiName& method, const CmpiArgs& in, CmpiArgs& out)
{
    CMPIStatus st = statusOK;
    // The method name goes as it is, not through nameOrNull, because it is not an optional filter.
    // The broker writes output arguments into the caller's own out list.
    CMPIData d = _broker->bft->invokeMethod(_broker, context.toCMPI(), path.toCMPI(), method.c_str(), in.toCMPI(),
                                            out.toCMPI(), &st);
    // The data comes back by value, so there is no pointer to test and the status alone decides
    // whether d may be used.
    upcallDone(st);
    return CmpiData(d);
}

void CmpiMBService::deliverIndication(const CmpiContext& context, const CmpiName& ns,
                                      const CmpiInstance& indication)
{
    // The namespace is likewise passed as given, even when empty.
    upcallDone(_broker->bft->deliverIndication(_broker, context.toCMPI(), ns.c_str(), indication.toCMPI()));
}

} // namespace CmpiCpp

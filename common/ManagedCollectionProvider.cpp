/*
 * Answers instance and association reads from one collection of managed instances. Each of these
 * requests wraps its collection call in a lambda and hands it to _serve, which opens the host name
 * scope and calls the virtual _request, where a derived class can put work around the answer. The
 * broker and unload queries do not take this path.
 */
#include "ManagedCollectionProvider.h"

#include "KAVUtil.h"

using namespace CmpiCpp;

namespace KAV {

// _log is a copy and therefore a surrogate: it shares the sinks of log, and its file output stops
// once their owner closes them. The collection is given the caller's log, not this copy.
ManagedCollectionProvider::ManagedCollectionProvider(Logger& log, unloadBehaviour unload)
    : _log(log), _managedCollection(log), _unload(unload)
{
}

ManagedCollectionProvider::~ManagedCollectionProvider() {}

// An override has to run answer before it returns, because the lambdas passed in capture the
// request's arguments by reference. If it does not run answer, the collection adds nothing to the
// result.
void ManagedCollectionProvider::_request(const CmpiContext&, const char*, const std::function<void()>& answer)
{
    answer();
}

void ManagedCollectionProvider::_serve(const CmpiContext& context, const char* operation,
                                       const std::function<void()>& answer)
{
    // Lives until _request has returned or thrown, so whatever an override does before and after
    // the answer falls within the same scope.
    KAVUtil::HostNameScope host;
    _request(context, operation, answer);
}

void ManagedCollectionProvider::enumInstanceNames(const CmpiContext& context, const CmpiObjectPath& path,
                                                  CmpiObjectPathResult& result)
{
    _serve(context, "enumInstanceNames", [&] { _managedCollection.enumInstanceNames(result, context, path); });
}

void ManagedCollectionProvider::enumInstances(const CmpiContext& context, const CmpiObjectPath& path,
                                              const char** properties, CmpiInstanceResult& result)
{
    _serve(context, "enumInstances",
             [&] { _managedCollection.enumInstances(result, context, path, properties); });
}

void ManagedCollectionProvider::getInstance(const CmpiContext& context, const CmpiObjectPath& path,
                                            const char** properties, CmpiInstanceResult& result)
{
    _serve(context, "getInstance", [&] {
        // The false return becomes an exception inside the lambda, so it passes through _request
        // on its way out: an override holding a mutex needs a scoped lock to release it. The other
        // reads have no such step, so an empty enumeration is not turned into an error here.
        if (!_managedCollection.getInstance(result, context, path, properties))
            throw CmpiStatus(CMPI_RC_ERR_NOT_FOUND);
    });
}

void ManagedCollectionProvider::associators(const CmpiContext& context, const CmpiObjectPath& path,
                                            const CmpiName& assocClass, const CmpiName& resultClass,
                                            const CmpiName& role, const CmpiName& resultRole,
                                            const char** properties, CmpiInstanceResult& result)
{
    _serve(context, "associators", [&] {
        // The collection takes result first and properties last. The four filters share one type,
        // so swapping two of them would still compile.
        _managedCollection.associators(result, context, path, assocClass, resultClass, role, resultRole,
                                       properties);
    });
}

void ManagedCollectionProvider::associatorNames(const CmpiContext& context, const CmpiObjectPath& path,
                                                const CmpiName& assocClass, const CmpiName& resultClass,
                                                const CmpiName& role, const CmpiName& resultRole,
                                                CmpiObjectPathResult& result)
{
    _serve(context, "associatorNames", [&] {
        _managedCollection.associatorNames(result, context, path, assocClass, resultClass, role, resultRole);
    });
}

void ManagedCollectionProvider::references(const CmpiContext& context, const CmpiObjectPath& path,
                                           const CmpiName& resultClass, const CmpiName& role,
                                           const char** properties, CmpiInstanceResult& result)
{
    _serve(context, "references",
             [&] { _managedCollection.references(result, context, path, resultClass, role, properties); });
}

void ManagedCollectionProvider::referenceNames(const CmpiContext& context, const CmpiObjectPath& path,
                                               const CmpiName& resultClass, const CmpiName& role,
                                               CmpiObjectPathResult& result)
{
    _serve(context, "referenceNames",
             [&] { _managedCollection.referenceNames(result, context, path, resultClass, role); });
}

const CMPIBroker* ManagedCollectionProvider::getBroker()
{
    return KAVUtil::getBroker();
}

// The answer is fixed at construction and does not depend on the context or on requests still
// running.
CmpiProvider::unloadBehaviour ManagedCollectionProvider::unloadOK(const CmpiContext&)
{
    return _unload;
}

// The class's only virtual function defined outside the header; with the usual GCC and Clang ABI
// this places its vtable in this unit instead of in each one that includes the header.
AlertIndicationProvider::~AlertIndicationProvider() {}

} // namespace KAV

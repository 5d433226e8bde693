#ifndef KAV_CMPIMANAGEDINSTANCECOLLECTION_H
#define KAV_CMPIMANAGEDINSTANCECOLLECTION_H
// The managed instances a provider publishes, in the order they were added,
// and the answers to the object manager's instance and association
// requests made from them. The collection owns its instances and deletes
// each exactly once. Its mutex (not recursive) guards the list in every
// operation but size() and getManagedInstance(index).
//
// Every operation is one linear pass; there is no index by class or path.
// Enumerations match by plain class-name equality: the object manager names
// each subclass in the requests it sends.

#include <functional>
#include <optional>
#include <pthread.h>
#include <vector>

#include "CmpiCpp.h"
#include "CmpiManagedInstance.h"
#include "KAVExport.h"
#include "Logger.h"

namespace KAV {

class KAV_EXPORT CmpiManagedInstanceCollection {
public:
    explicit CmpiManagedInstanceCollection(Logger& log);
    virtual ~CmpiManagedInstanceCollection();

    // Takes ownership; the caller adds each non-null object once.
    bool createInstance(CmpiManagedInstance* element);
    // Deletes the first entry whose path equals path (compared unchanged).
    bool deleteInstance(const CmpiCpp::CmpiObjectPath& path);
    // The same for each of paths, in one pass over the collection: an
    // entry goes for each time its path is given, the first ones first
    // (paths compared by their text form). Returns how many went. Each
    // remaining entry's path is asked for, so none may reach an entry that
    // goes in the same call.
    unsigned int deleteInstances(const std::vector<CmpiCpp::CmpiObjectPath>& paths);
    // The first entry whose path equals path, visible or not, or null.
    CmpiManagedInstance* getManagedInstance(const CmpiCpp::CmpiObjectPath& path);
    // Without the mutex: the caller keeps writers out by its own means.
    CmpiManagedInstance* getManagedInstance(unsigned int index);
    unsigned int size();
    void clear();
    // Deletes every invisible instance; the visible keep their order.
    void cleanup();

    int enumInstanceNames(CmpiCpp::CmpiObjectPathResult& result, const CmpiCpp::CmpiContext& context,
                          const CmpiCpp::CmpiObjectPath& cop);
    int enumInstances(CmpiCpp::CmpiInstanceResult& result, const CmpiCpp::CmpiContext& context,
                      const CmpiCpp::CmpiObjectPath& cop, const char** properties);
    // Whatever host the request names: the local one is compared.
    bool getInstance(CmpiCpp::CmpiInstanceResult& result, const CmpiCpp::CmpiContext& context,
                     const CmpiCpp::CmpiObjectPath& cop, const char** properties);

    // Association requests. Ends owned by another provider are fetched by
    // an up-call to the object manager, made after the mutex has been
    // released, so that an up-call routed back to this provider, or two
    // providers associating into each other, cannot deadlock.
    int associators(CmpiCpp::CmpiInstanceResult& result, const CmpiCpp::CmpiContext& context,
                    const CmpiCpp::CmpiObjectPath& path, const CmpiCpp::CmpiName& assocClass,
                    const CmpiCpp::CmpiName& resultClass, const CmpiCpp::CmpiName& role,
                    const CmpiCpp::CmpiName& resultRole, const char** properties);
    int associatorNames(CmpiCpp::CmpiObjectPathResult& result, const CmpiCpp::CmpiContext& context,
                        const CmpiCpp::CmpiObjectPath& path, const CmpiCpp::CmpiName& assocClass,
                        const CmpiCpp::CmpiName& resultClass, const CmpiCpp::CmpiName& role,
                        const CmpiCpp::CmpiName& resultRole);
    int references(CmpiCpp::CmpiInstanceResult& result, const CmpiCpp::CmpiContext& context,
                   const CmpiCpp::CmpiObjectPath& path, const CmpiCpp::CmpiName& resultClass,
                   const CmpiCpp::CmpiName& role, const char** properties);
    int referenceNames(CmpiCpp::CmpiObjectPathResult& result, const CmpiCpp::CmpiContext& context,
                       const CmpiCpp::CmpiObjectPath& path, const CmpiCpp::CmpiName& resultClass,
                       const CmpiCpp::CmpiName& role);

private:
    CmpiManagedInstanceCollection(const CmpiManagedInstanceCollection&) = delete;
    CmpiManagedInstanceCollection& operator=(const CmpiManagedInstanceCollection&) = delete;

    // The caller holds the mutex.
    int _findIndex(const CmpiCpp::CmpiObjectPath& path);
    // The other ends of one entry for path (already given the local host);
    // firstOnly for the reference requests.
    std::vector<CmpiCpp::CmpiObjectPath> _candidates(CmpiManagedInstance* entry, const CmpiCpp::CmpiObjectPath& path,
                                                     bool firstOnly);
    // The pass of the two enumerations (of cop, whose class is className):
    // each matching entry is delivered.
    int _enumerate(const CmpiCpp::CmpiObjectPath& cop, const CmpiCpp::CmpiName& className, const char* request,
                   const char* exceptionLine,
                   const std::function<void(CmpiManagedInstance*, const CmpiCpp::CmpiObjectPath&)>& deliver);
    // The pass of references and referenceNames: each visible association
    // that has path as an end and passes the class filter is delivered once.
    int _referencePass(const CmpiCpp::CmpiObjectPath& path, const CmpiCpp::CmpiName& resultClass, const char* request,
                       const std::function<void(CmpiManagedInstance*, const CmpiCpp::CmpiObjectPath&)>& deliver);
    void _refuse(const CmpiCpp::CmpiName& role, const CmpiCpp::CmpiName* resultRole, const char** properties,
                 bool checkProperties);

    pthread_mutex_t _mutex;
    std::vector<CmpiManagedInstance*> _collection;
    Logger _log;
};

} // namespace KAV

#endif

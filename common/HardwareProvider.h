#ifndef KAV_HARDWAREPROVIDER_H
#define KAV_HARDWAREPROVIDER_H
// The one shape of the hardware provider modules (power supply, fan,
// management processor, sensors, PCI, enclosure, event log): a provider
// that builds its managed instances once and answers every CMPI request
// from its collection, and whose worker, run by the executive's
// "PerformWork", re-reads the hardware and shows or hides instances.
//
// One provider mutex keeps the worker's passes and the requests apart: a
// delegated operation holds it for the whole call, before the collection's
// own mutex; the worker holds it while it changes instance state; a
// module's modifyInstance holds it as well. Nothing is called out of the
// process (indications, up-calls) that could come back into this provider.

#include <functional>
#include <pthread.h>
#include <string>
#include <vector>

#include "CmpiCpp.h"
#include "CmpiManagedInstanceCollection.h"
#include "KAVExport.h"
#include "Logger.h"
#include "ManagedCollectionProvider.h"

namespace KAV {

// An element whose visibility changed in a worker run, or, in a factory, a
// member to be linked to its redundancy group (-1: none).
struct ChangedElement {
    int redundancyGroupId;
    bool visible;
    CmpiManagedInstance* element; // not owned
};
typedef ChangedElement FanPath;
typedef ChangedElement PowerSupplyPath;

// A path as a client names it, made comparable with the module's own: the
// local host name on the path and on each of its reference keys (a client
// may name this host otherwise, "localhost", or not at all), and the path's
// namespace on a reference given without one.
// Used only when the path as given finds nothing.
KAV_EXPORT CmpiCpp::CmpiObjectPath pathOnThisHost(const CmpiCpp::CmpiObjectPath& path);
// The instance of a path as given, with the local host name, or else as
// pathOnThisHost makes it; null when none.
KAV_EXPORT CmpiManagedInstance* findMembership(CmpiManagedInstanceCollection& instances,
                                               const CmpiCpp::CmpiObjectPath& path);

// How "PerformWork"'s neighbours are answered: another method name
// delivers 1, or is refused with CMPI code 17 (with the name as message,
// or without a message).
enum OtherMethodAnswer { OtherMethodDeliversOne, OtherMethodNotFoundNamed, OtherMethodNotFound };

class KAV_EXPORT HardwareProvider : public ManagedCollectionProvider, public AlertIndicationProvider {
public:
    HardwareProvider(const CmpiCpp::CmpiBroker& broker, Logger& log, unloadBehaviour unload,
                     OtherMethodAnswer otherMethod);
    ~HardwareProvider() override;

    // Tries the path as pathOnThisHost makes it when the path as given
    // finds nothing.
    void getInstance(const CmpiCpp::CmpiContext& context, const CmpiCpp::CmpiObjectPath& path,
                     const char** properties, CmpiCpp::CmpiInstanceResult& result) override;
    void invokeMethod(const CmpiCpp::CmpiContext& context, const CmpiCpp::CmpiObjectPath& path,
                      const CmpiCpp::CmpiName& methodName, const CmpiCpp::CmpiArgs& in,
                      CmpiCpp::CmpiMethodResult& result) override;

protected:
    // The module's worker; runs with the worker mutex held, one at a time,
    // for the executive's calls only. It takes the provider mutex itself
    // around what changes instance state.
    virtual int _backgroundWorker(const CmpiCpp::CmpiContext& context) = 0;
    // Runs in "PerformWork" within the worker mutex, before the worker: a
    // module that builds its model lazily builds it here, so that a second
    // poll waits at the worker mutex rather than meeting the model a
    // running poll rebuilds. False answers the call with
    // WorkerMethodFailWrongMethod and runs no worker.
    virtual bool _beforeWork(const CmpiCpp::CmpiContext&) { return true; }
    // Runs first in every instance and association request, with the
    // provider mutex held; a module that builds its model lazily builds it
    // here. request names the operation ("enumInstances").
    virtual void _beforeRequest(const CmpiCpp::CmpiContext&, const char*) {}
    // Gives every association that reaches a changed element its new
    // visibility: a two-ended association is seen while each of its
    // managed ends is; any other takes the visibility of the last changed
    // element it reaches.
    void _propagateVisibility(const std::vector<ChangedElement>& changed);
    // Posts the roll-up status of every instance of the collection class.
    void _postStatusOf(const CmpiCpp::CmpiContext& context, const std::string& collectionClass);

    // Each request and method call logs its operation's name followed by
    // "()" at info level (off unless a module sets it).
    bool _logRequests = false;
    bool _startOfDayIndicationsSent;
    const bool _heartBeatIndicationEnabled;
    pthread_mutex_t _mutex; // the provider mutex

private:
    // Logs the request (see _logRequests), takes the provider mutex and
    // runs _beforeRequest before the answer.
    void _request(const CmpiCpp::CmpiContext& context, const char* operation,
                  const std::function<void()>& answer) override;
    void logRequest(const char* operation);

    const OtherMethodAnswer _otherMethod;
    pthread_mutex_t _workerMutex;
};

} // namespace KAV

#endif

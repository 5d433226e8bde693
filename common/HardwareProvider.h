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

#include <atomic>
#include <pthread.h>
#include <string>
#include <vector>

#include "CmpiCpp.h"
#include "CmpiManagedInstanceCollection.h"
#include "KAVExport.h"
#include "Logger.h"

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

class KAV_EXPORT HardwareProvider : public CmpiCpp::CmpiInstanceProvider,
                                    public CmpiCpp::CmpiAssociationProvider,
                                    public CmpiCpp::CmpiIndicationProvider,
                                    public CmpiCpp::CmpiMethodProvider {
public:
    HardwareProvider(const CmpiCpp::CmpiBroker& broker, Logger& log, unloadBehaviour unload,
                     OtherMethodAnswer otherMethod);
    ~HardwareProvider() override;

    void enumInstanceNames(const CmpiCpp::CmpiContext& context, const CmpiCpp::CmpiObjectPath& path,
                           CmpiCpp::CmpiObjectPathResult& result) override;
    void enumInstances(const CmpiCpp::CmpiContext& context, const CmpiCpp::CmpiObjectPath& path,
                       const char** properties, CmpiCpp::CmpiInstanceResult& result) override;
    void getInstance(const CmpiCpp::CmpiContext& context, const CmpiCpp::CmpiObjectPath& path,
                     const char** properties, CmpiCpp::CmpiInstanceResult& result) override;
    void associators(const CmpiCpp::CmpiContext& context, const CmpiCpp::CmpiObjectPath& path,
                     const CmpiCpp::CmpiName& assocClass, const CmpiCpp::CmpiName& resultClass,
                     const CmpiCpp::CmpiName& role, const CmpiCpp::CmpiName& resultRole, const char** properties,
                     CmpiCpp::CmpiInstanceResult& result) override;
    void associatorNames(const CmpiCpp::CmpiContext& context, const CmpiCpp::CmpiObjectPath& path,
                         const CmpiCpp::CmpiName& assocClass, const CmpiCpp::CmpiName& resultClass,
                         const CmpiCpp::CmpiName& role, const CmpiCpp::CmpiName& resultRole,
                         CmpiCpp::CmpiObjectPathResult& result) override;
    void references(const CmpiCpp::CmpiContext& context, const CmpiCpp::CmpiObjectPath& path,
                    const CmpiCpp::CmpiName& resultClass, const CmpiCpp::CmpiName& role, const char** properties,
                    CmpiCpp::CmpiInstanceResult& result) override;
    void referenceNames(const CmpiCpp::CmpiContext& context, const CmpiCpp::CmpiObjectPath& path,
                        const CmpiCpp::CmpiName& resultClass, const CmpiCpp::CmpiName& role,
                        CmpiCpp::CmpiObjectPathResult& result) override;
    void invokeMethod(const CmpiCpp::CmpiContext& context, const CmpiCpp::CmpiObjectPath& path,
                      const CmpiCpp::CmpiName& methodName, const CmpiCpp::CmpiArgs& in,
                      CmpiCpp::CmpiMethodResult& result) override;
    const CMPIBroker* getBroker() override;
    unloadBehaviour unloadOK(const CmpiCpp::CmpiContext& context) override;
    void cleanup(const CmpiCpp::CmpiContext& context, bool terminating) override;

    void authorizeFilter(const CmpiCpp::CmpiContext&, const CMPISelectExp*, const std::string&,
                         const CmpiCpp::CmpiObjectPath&, const std::string&) override
    {
    }
    void mustPoll(const CmpiCpp::CmpiContext&, const CMPISelectExp*, const std::string&,
                  const CmpiCpp::CmpiObjectPath&) override
    {
    }
    void activateFilter(const CmpiCpp::CmpiContext&, const CMPISelectExp*, const std::string&,
                        const CmpiCpp::CmpiObjectPath&, bool) override
    {
        _readyToSendIndications = true;
    }
    // The last subscription going leaves the flag as it is: only
    // disableIndications clears it.
    void deactivateFilter(const CmpiCpp::CmpiContext&, const CMPISelectExp*, const std::string&,
                          const CmpiCpp::CmpiObjectPath&, bool) override
    {
    }
    void enableIndications(const CmpiCpp::CmpiContext&) override { _readyToSendIndications = true; }
    void disableIndications(const CmpiCpp::CmpiContext&) override { _readyToSendIndications = false; }

    bool readyToSendIndications() const { return _readyToSendIndications; }

protected:
    // The module's worker; runs with the worker mutex held, one at a time,
    // for the executive's calls only. It takes the provider mutex itself
    // around what changes instance state.
    virtual int _backgroundWorker(const CmpiCpp::CmpiContext& context) = 0;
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

    Logger _log;
    CmpiManagedInstanceCollection _managedCollection;
    // Each request and method call logs its operation's name followed by
    // "()" at info level (off unless a module sets it).
    bool _logRequests = false;
    std::atomic<bool> _readyToSendIndications;
    bool _startOfDayIndicationsSent;
    const bool _heartBeatIndicationEnabled;
    pthread_mutex_t _mutex; // the provider mutex

private:
    void logRequest(const char* text);

    const unloadBehaviour _unload;
    const OtherMethodAnswer _otherMethod;
    pthread_mutex_t _workerMutex;
};

} // namespace KAV

#endif

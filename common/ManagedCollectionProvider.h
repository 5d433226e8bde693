#ifndef KAV_MANAGEDCOLLECTIONPROVIDER_H
#define KAV_MANAGEDCOLLECTIONPROVIDER_H
// The one declaration of the requests a provider answers from its
// collection of managed instances (the hardware modules, the base server,
// the profile registration, the record log, the demonstration modules).
//
// ManagedCollectionProvider is an instance, association and method
// provider: the instance and association reads go to its collection, each
// run through _request(), where a module builds its model first, takes its
// provider mutex or logs the request (the host name read once for all of
// it); a get that finds nothing is refused
// with CMPI code 6 (not found). Its methods are the module's own
// (invokeMethod).
//
// AlertIndicationProvider is the indication side of a module that raises
// alerts: it may send them once a filter is activated or indications are
// enabled, until they are disabled.

#include <atomic>
#include <functional>
#include <string>

#include "CmpiCpp.h"
#include "CmpiManagedInstanceCollection.h"
#include "KAVExport.h"
#include "Logger.h"

namespace KAV {

class KAV_EXPORT ManagedCollectionProvider : public CmpiCpp::CmpiInstanceProvider,
                                             public CmpiCpp::CmpiAssociationProvider,
                                             public CmpiCpp::CmpiMethodProvider {
public:
    ~ManagedCollectionProvider() override;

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

    const CMPIBroker* getBroker() override; // the process-wide broker
    unloadBehaviour unloadOK(const CmpiCpp::CmpiContext& context) override;

protected:
    // unload: what unloadOK answers.
    ManagedCollectionProvider(Logger& log, unloadBehaviour unload);

    // Runs each of the requests above: answer is the collection's answer.
    // operation names the request ("enumInstances"). As it stands, only
    // the answer.
    virtual void _request(const CmpiCpp::CmpiContext& context, const char* operation,
                          const std::function<void()>& answer);
    // Each request goes through here: _request with the host name read
    // once for the whole request (KAVUtil::HostNameScope).
    void _serve(const CmpiCpp::CmpiContext& context, const char* operation, const std::function<void()>& answer);

    Logger _log;
    CmpiManagedInstanceCollection _managedCollection;

private:
    const unloadBehaviour _unload;
};

class KAV_EXPORT AlertIndicationProvider : public CmpiCpp::CmpiIndicationProvider {
public:
    ~AlertIndicationProvider() override;

    // Nothing is refused and nothing has to be polled.
    void authorizeFilter(const CmpiCpp::CmpiContext& context, const CMPISelectExp*, const std::string&,
                         const CmpiCpp::CmpiObjectPath&, const std::string&) override
    {
        _beforeFilter(context);
    }
    void mustPoll(const CmpiCpp::CmpiContext& context, const CMPISelectExp*, const std::string&,
                  const CmpiCpp::CmpiObjectPath&) override
    {
        _beforeFilter(context);
    }
    void activateFilter(const CmpiCpp::CmpiContext& context, const CMPISelectExp*, const std::string&,
                        const CmpiCpp::CmpiObjectPath&, bool) override
    {
        _beforeFilter(context);
        _readyToSendIndications = true;
    }
    // The last subscription going leaves the flag as it is: only
    // disableIndications clears it.
    void deactivateFilter(const CmpiCpp::CmpiContext& context, const CMPISelectExp*, const std::string&,
                          const CmpiCpp::CmpiObjectPath&, bool) override
    {
        _beforeFilter(context);
    }
    void enableIndications(const CmpiCpp::CmpiContext&) override { _readyToSendIndications = true; }
    void disableIndications(const CmpiCpp::CmpiContext&) override { _readyToSendIndications = false; }

protected:
    AlertIndicationProvider() : _readyToSendIndications(false) {}
    // Runs first in each of the four filter operations; as it stands, nothing.
    virtual void _beforeFilter(const CmpiCpp::CmpiContext&) {}

    std::atomic<bool> _readyToSendIndications;
};

} // namespace KAV

#endif

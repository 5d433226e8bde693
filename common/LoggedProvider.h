#ifndef KAV_LOGGEDPROVIDER_H
#define KAV_LOGGEDPROVIDER_H
// The outermost object of every provider module's chain: one object of all
// four provider kinds that builds the next object through a factory, owns
// it, and forwards every operation to it, logging each call, each
// delivered item and each failure (the same CmpiStatus is thrown on).
// Secrets in method arguments are masked in the log (loggableArgValue).

#include "CmpiCpp.h"
#include "DecoratorUtils.h"
#include "KAVExport.h"
#include "Logger.h"

// ---- result wrappers: log each item, pass it on, count it ----------------

class KAV_EXPORT LoggedObjectPathResult : public CmpiCpp::CmpiObjectPathResult {
public:
    LoggedObjectPathResult(Logger& log, CmpiCpp::CmpiObjectPathResult& result);
    ~LoggedObjectPathResult() override;
    int size() const { return _size; }
    void deliver(const CmpiCpp::CmpiObjectPath& data) override;

private:
    LoggedObjectPathResult(const LoggedObjectPathResult&);
    LoggedObjectPathResult& operator=(const LoggedObjectPathResult&);
    Logger _log;
    CmpiCpp::CmpiObjectPathResult& _result;
    int _size;
};

class KAV_EXPORT LoggedInstanceResult : public CmpiCpp::CmpiInstanceResult {
public:
    LoggedInstanceResult(Logger& log, CmpiCpp::CmpiInstanceResult& result);
    ~LoggedInstanceResult() override;
    int size() const { return _size; }
    void deliver(const CmpiCpp::CmpiInstance& data) override; // logged by its path

private:
    LoggedInstanceResult(const LoggedInstanceResult&);
    LoggedInstanceResult& operator=(const LoggedInstanceResult&);
    Logger _log;
    CmpiCpp::CmpiInstanceResult& _result;
    int _size;
};

class KAV_EXPORT LoggedMethodResult : public CmpiCpp::CmpiMethodResult {
public:
    LoggedMethodResult(Logger& log, CmpiCpp::CmpiMethodResult& result);
    ~LoggedMethodResult() override;
    int size() const { return _size; }
    void deliver(const CmpiCpp::CmpiData& value) override;
    void deliver(CMPIUint8 value) override;
    void deliver(CMPISint8 value) override;
    void deliver(CMPIUint16 value) override;
    void deliver(CMPISint16 value) override;
    void deliver(CMPIUint32 value) override;
    void deliver(CMPISint32 value) override;
    void deliver(CMPIUint64 value) override;
    void deliver(CMPISint64 value) override;
    void deliver(CMPIReal32 value) override;
    void deliver(CMPIReal64 value) override;
    void deliver(bool value) override;
    void deliver(const char* value) override;
    void deliver(const std::string& value) override;
    void deliver(const CmpiCpp::CmpiObjectPath& value) override;
    void deliver(const CmpiCpp::CmpiName& key, const CmpiCpp::CmpiData& value) override;
    void deliver(const CmpiCpp::CmpiName& key, CMPIUint8 value) override;
    void deliver(const CmpiCpp::CmpiName& key, CMPISint8 value) override;
    void deliver(const CmpiCpp::CmpiName& key, CMPIUint16 value) override;
    void deliver(const CmpiCpp::CmpiName& key, CMPISint16 value) override;
    void deliver(const CmpiCpp::CmpiName& key, CMPIUint32 value) override;
    void deliver(const CmpiCpp::CmpiName& key, CMPISint32 value) override;
    void deliver(const CmpiCpp::CmpiName& key, CMPIUint64 value) override;
    void deliver(const CmpiCpp::CmpiName& key, CMPISint64 value) override;
    void deliver(const CmpiCpp::CmpiName& key, CMPIReal32 value) override;
    void deliver(const CmpiCpp::CmpiName& key, CMPIReal64 value) override;
    void deliver(const CmpiCpp::CmpiName& key, bool value) override;
    void deliver(const CmpiCpp::CmpiName& key, const char* value) override;
    void deliver(const CmpiCpp::CmpiName& key, const std::string& value) override;
    void deliver(const CmpiCpp::CmpiName& key, const CmpiCpp::CmpiObjectPath& value) override;

private:
    LoggedMethodResult(const LoggedMethodResult&);
    LoggedMethodResult& operator=(const LoggedMethodResult&);
    template <typename T> void pass(const T& value)
    {
        _result.deliver(value);
        _size++;
    }
    template <typename T> void pass(const CmpiCpp::CmpiName& key, const T& value)
    {
        _result.deliver(key, value);
        _size++;
    }
    Logger _log;
    CmpiCpp::CmpiMethodResult& _result;
    int _size;
};

namespace KAV {

class KAV_EXPORT LoggedProvider : public CmpiCpp::CmpiInstanceProvider,
                                  public CmpiCpp::CmpiMethodProvider,
                                  public CmpiCpp::CmpiAssociationProvider,
                                  public CmpiCpp::CmpiIndicationProvider {
public:
    LoggedProvider(const CmpiCpp::CmpiBroker& broker, Logger& log, ProviderFactory factory_fn);
    LoggedProvider(const CmpiCpp::CmpiBroker& broker, Logger& log, ProviderFactoryExe factory_fn,
                   const CMPIContext* context);
    ~LoggedProvider() override;

    void enumInstanceNames(const CmpiCpp::CmpiContext& context, const CmpiCpp::CmpiObjectPath& path,
                           CmpiCpp::CmpiObjectPathResult& result) override;
    void enumInstances(const CmpiCpp::CmpiContext& context, const CmpiCpp::CmpiObjectPath& path,
                       const char** properties, CmpiCpp::CmpiInstanceResult& result) override;
    void getInstance(const CmpiCpp::CmpiContext& context, const CmpiCpp::CmpiObjectPath& path,
                     const char** properties, CmpiCpp::CmpiInstanceResult& result) override;
    void createInstance(const CmpiCpp::CmpiContext& context, const CmpiCpp::CmpiObjectPath& path,
                        const CmpiCpp::CmpiInstance& inst, CmpiCpp::CmpiObjectPathResult& result) override;
    void modifyInstance(const CmpiCpp::CmpiContext& context, const CmpiCpp::CmpiObjectPath& path,
                        const CmpiCpp::CmpiInstance& inst, const char** properties) override;
    void deleteInstance(const CmpiCpp::CmpiContext& context, const CmpiCpp::CmpiObjectPath& path) override;
    void execQuery(const CmpiCpp::CmpiContext& context, const CmpiCpp::CmpiObjectPath& path,
                   const std::string& language, const std::string& query,
                   CmpiCpp::CmpiObjectPathResult& result) override;

    const CMPIBroker* getBroker() override;
    unloadBehaviour unloadOK(const CmpiCpp::CmpiContext& context) override;
    void cleanup(const CmpiCpp::CmpiContext& context, bool terminating) override;

    void invokeMethod(const CmpiCpp::CmpiContext& context, const CmpiCpp::CmpiObjectPath& path,
                      const CmpiCpp::CmpiName& methodName, const CmpiCpp::CmpiArgs& in,
                      CmpiCpp::CmpiMethodResult& result) override;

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

    void authorizeFilter(const CmpiCpp::CmpiContext& context, const CMPISelectExp* filter,
                         const std::string& className, const CmpiCpp::CmpiObjectPath& path,
                         const std::string& user) override;
    void mustPoll(const CmpiCpp::CmpiContext& context, const CMPISelectExp* filter, const std::string& className,
                  const CmpiCpp::CmpiObjectPath& path) override;
    void activateFilter(const CmpiCpp::CmpiContext& context, const CMPISelectExp* filter,
                        const std::string& className, const CmpiCpp::CmpiObjectPath& path, bool last) override;
    void deactivateFilter(const CmpiCpp::CmpiContext& context, const CMPISelectExp* filter,
                          const std::string& className, const CmpiCpp::CmpiObjectPath& path, bool last) override;
    void enableIndications(const CmpiCpp::CmpiContext& context) override;
    void disableIndications(const CmpiCpp::CmpiContext& context) override;

private:
    LoggedProvider(const LoggedProvider&) = delete;
    LoggedProvider& operator=(const LoggedProvider&) = delete;
    template <typename Build> void _build(Build build);
    // Runs one call: the exception line with the status's text, and the same
    // exception on, when it throws a CmpiStatus.
    template <typename Call> void _run(const char* exceptionFormat, Call call);

    Logger _log;
    CmpiCpp::CmpiProvider* _p;
};

} // namespace KAV

#endif

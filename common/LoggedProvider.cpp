#include "LoggedProvider.h"

#include <sstream>

using namespace CmpiCpp;

namespace {

std::string typeText(const CmpiData& d)
{
    return CmpiData::typeToString(d.getType());
}

const char* arraySuffix(const CmpiData& d)
{
    return d.isArray() ? " array" : "";
}

const char* plural(int n)
{
    return n == 1 ? "" : "s";
}

const char* charsOrNull(const char* value)
{
    return value ? value : "(null)";
}

} // namespace

// ---- result wrappers -----------------------------------------------------

LoggedObjectPathResult::LoggedObjectPathResult(Logger& log, CmpiObjectPathResult& result)
    : _log(log), _result(result), _size(0)
{
}

LoggedObjectPathResult::~LoggedObjectPathResult() {}

void LoggedObjectPathResult::deliver(const CmpiObjectPath& data)
{
    if (_log.infoWritten())
        _log.info("deliver(%s)", data.str().c_str());
    _result.deliver(data);
    _size++;
}

LoggedInstanceResult::LoggedInstanceResult(Logger& log, CmpiInstanceResult& result)
    : _log(log), _result(result), _size(0)
{
}

LoggedInstanceResult::~LoggedInstanceResult() {}

void LoggedInstanceResult::deliver(const CmpiInstance& data)
{
    if (_log.infoWritten())
        _log.info("deliver(%s)", data.getPath().str().c_str());
    _result.deliver(data);
    _size++;
}

LoggedMethodResult::LoggedMethodResult(Logger& log, CmpiMethodResult& result) : _log(log), _result(result), _size(0)
{
}

LoggedMethodResult::~LoggedMethodResult() {}

void LoggedMethodResult::deliver(const CmpiData& value)
{
    _log.info("deliver([%s%s]%s)", typeText(value).c_str(), arraySuffix(value),
              KAV::loggableArgValue("", value.str()).c_str());
    pass(value);
}
void LoggedMethodResult::deliver(CMPIUint8 value)
{
    _log.info("deliver([uint8]%u)", static_cast<unsigned>(value));
    pass(value);
}
void LoggedMethodResult::deliver(CMPISint8 value)
{
    _log.info("deliver([sint8]%i)", static_cast<int>(value));
    pass(value);
}
void LoggedMethodResult::deliver(CMPIUint16 value)
{
    _log.info("deliver([uint16]%u)", static_cast<unsigned>(value));
    pass(value);
}
void LoggedMethodResult::deliver(CMPISint16 value)
{
    _log.info("deliver([sint16]%i)", static_cast<int>(value));
    pass(value);
}
void LoggedMethodResult::deliver(CMPIUint32 value)
{
    _log.info("deliver([uint32]%u)", static_cast<unsigned>(value));
    pass(value);
}
void LoggedMethodResult::deliver(CMPISint32 value)
{
    _log.info("deliver([sint32]%i)", static_cast<int>(value));
    pass(value);
}
void LoggedMethodResult::deliver(CMPIUint64 value)
{
    _log.info("deliver([uint64]%llu)", static_cast<unsigned long long>(value));
    pass(value);
}
void LoggedMethodResult::deliver(CMPISint64 value)
{
    _log.info("deliver([sint64]%lli)", static_cast<long long>(value));
    pass(value);
}
void LoggedMethodResult::deliver(CMPIReal32 value)
{
    _log.info("deliver([real32]%f)", static_cast<double>(value));
    pass(value);
}
void LoggedMethodResult::deliver(CMPIReal64 value)
{
    _log.info("deliver([real64]%f)", value);
    pass(value);
}
void LoggedMethodResult::deliver(bool value)
{
    _log.info("deliver([bool]%d)", value ? 1 : 0);
    pass(value);
}
void LoggedMethodResult::deliver(const char* value)
{
    _log.info("deliver([char*]%s)", value ? KAV::loggableArgValue("", value).c_str() : charsOrNull(value));
    _result.deliver(value);
    _size++;
}
void LoggedMethodResult::deliver(const std::string& value)
{
    _log.info("deliver([string]%s)", KAV::loggableArgValue("", value).c_str());
    pass(value);
}
void LoggedMethodResult::deliver(const CmpiObjectPath& value)
{
    _log.info("deliver([obj]%s)", value.str().c_str());
    pass(value);
}

void LoggedMethodResult::deliver(const CmpiName& key, const CmpiData& value)
{
    _log.info("deliver(%s=[%s%s]%s)", key.str().c_str(), typeText(value).c_str(), arraySuffix(value),
              KAV::loggableArgValue(key.str(), value.str()).c_str());
    pass(key, value);
}
void LoggedMethodResult::deliver(const CmpiName& key, CMPIUint8 value)
{
    _log.info("deliver(%s=[uint8]%u)", key.str().c_str(), static_cast<unsigned>(value));
    pass(key, value);
}
void LoggedMethodResult::deliver(const CmpiName& key, CMPISint8 value)
{
    _log.info("deliver(%s=[sint8]%i)", key.str().c_str(), static_cast<int>(value));
    pass(key, value);
}
void LoggedMethodResult::deliver(const CmpiName& key, CMPIUint16 value)
{
    _log.info("deliver(%s=[uint16]%u)", key.str().c_str(), static_cast<unsigned>(value));
    pass(key, value);
}
void LoggedMethodResult::deliver(const CmpiName& key, CMPISint16 value)
{
    _log.info("deliver(%s=[sint16]%i)", key.str().c_str(), static_cast<int>(value));
    pass(key, value);
}
void LoggedMethodResult::deliver(const CmpiName& key, CMPIUint32 value)
{
    _log.info("deliver(%s=[uint32]%u)", key.str().c_str(), static_cast<unsigned>(value));
    pass(key, value);
}
void LoggedMethodResult::deliver(const CmpiName& key, CMPISint32 value)
{
    _log.info("deliver(%s=[sint32]%i)", key.str().c_str(), static_cast<int>(value));
    pass(key, value);
}
void LoggedMethodResult::deliver(const CmpiName& key, CMPIUint64 value)
{
    _log.info("deliver(%s=[uint64]%llu)", key.str().c_str(), static_cast<unsigned long long>(value));
    pass(key, value);
}
void LoggedMethodResult::deliver(const CmpiName& key, CMPISint64 value)
{
    _log.info("deliver(%s=[sint64]%lli)", key.str().c_str(), static_cast<long long>(value));
    pass(key, value);
}
void LoggedMethodResult::deliver(const CmpiName& key, CMPIReal32 value)
{
    _log.info("deliver(%s=[real32]%f)", key.str().c_str(), static_cast<double>(value));
    pass(key, value);
}
void LoggedMethodResult::deliver(const CmpiName& key, CMPIReal64 value)
{
    _log.info("deliver(%s=[real64]%f", key.str().c_str(), value);
    pass(key, value);
}
void LoggedMethodResult::deliver(const CmpiName& key, bool value)
{
    _log.info("deliver(%s=[bool]%d", key.str().c_str(), value ? 1 : 0);
    pass(key, value);
}
void LoggedMethodResult::deliver(const CmpiName& key, const char* value)
{
    _log.info("deliver(%s=[char*]%s)", key.str().c_str(),
              value ? KAV::loggableArgValue(key.str(), value).c_str() : charsOrNull(value));
    _result.deliver(key, value);
    _size++;
}
void LoggedMethodResult::deliver(const CmpiName& key, const std::string& value)
{
    _log.info("deliver(%s=[string]%s)", key.str().c_str(), KAV::loggableArgValue(key.str(), value).c_str());
    pass(key, value);
}
void LoggedMethodResult::deliver(const CmpiName& key, const CmpiObjectPath& value)
{
    _log.info("deliver(%s=[obj]%s)", key.str().c_str(), value.str().c_str());
    pass(key, value);
}

// ---- the decorator ---------------------------------------------------------

namespace KAV {

template <typename Build> void LoggedProvider::_build(Build build)
{
    _log.info("provider cxtor()");
    try {
        _p = build();
    } catch (const CmpiStatus& s) {
        _log.info("provider cxtor exception: %s", s.str().c_str());
        throw;
    }
    _log.info("returned from provider cxtor()");
}

LoggedProvider::LoggedProvider(const CmpiBroker& broker, Logger& log, ProviderFactory factory_fn)
    : _log(log), _p(nullptr)
{
    _build([&] { return factory_fn(broker, log); });
}

LoggedProvider::LoggedProvider(const CmpiBroker& broker, Logger& log, ProviderFactoryExe factory_fn,
                               const CMPIContext* context)
    : _log(log), _p(nullptr)
{
    _build([&] { return factory_fn(broker, log, context); });
}

LoggedProvider::~LoggedProvider()
{
    _log.info("provider dxtor()");
    delete _p;
    _log.info("returned from provider dxtor()");
}

template <typename Call> void LoggedProvider::_run(const char* what, Call call)
{
    try {
        call();
    } catch (const CmpiStatus& s) {
        _log.info("%s exception: %s", what, s.str().c_str());
        throw;
    }
}

// ---- instance operations ---------------------------------------------------

void LoggedProvider::enumInstanceNames(const CmpiContext& context, const CmpiObjectPath& path,
                                       CmpiObjectPathResult& result)
{
    if (_log.infoWritten())
        _log.info("enumInstanceNames(%s)", path.str().c_str());
    LoggedObjectPathResult r(_log, result);
    _run("enumInstanceNames()", [&] { asInstanceProvider(_p)->enumInstanceNames(context, path, r); });
    _log.info("returned %d object%s from enumInstanceNames()", r.size(), plural(r.size()));
}

void LoggedProvider::enumInstances(const CmpiContext& context, const CmpiObjectPath& path, const char** properties,
                                   CmpiInstanceResult& result)
{
    if (_log.infoWritten())
        _log.info("enumInstances(%s)", path.str().c_str());
    LoggedInstanceResult r(_log, result);
    _run("enumInstance()", [&] { asInstanceProvider(_p)->enumInstances(context, path, properties, r); });
    _log.info("returned %d object%s from enumInstances()", r.size(), plural(r.size()));
}

void LoggedProvider::getInstance(const CmpiContext& context, const CmpiObjectPath& path, const char** properties,
                                 CmpiInstanceResult& result)
{
    if (_log.infoWritten())
        _log.info("getInstance(%s)", path.str().c_str());
    LoggedInstanceResult r(_log, result);
    _run("getInstance()", [&] { asInstanceProvider(_p)->getInstance(context, path, properties, r); });
    _log.info("returned %d object%s from getInstance()", r.size(), plural(r.size()));
}

void LoggedProvider::createInstance(const CmpiContext& context, const CmpiObjectPath& path, const CmpiInstance& inst,
                                    CmpiObjectPathResult& result)
{
    _log.info("createInstance(%s)", path.str().c_str());
    LoggedObjectPathResult r(_log, result);
    _run("createInstance()", [&] { asInstanceProvider(_p)->createInstance(context, path, inst, r); });
    _log.info("returned %d object%s from createInstance()", r.size(), plural(r.size()));
}

void LoggedProvider::modifyInstance(const CmpiContext& context, const CmpiObjectPath& path, const CmpiInstance& inst,
                                    const char** properties)
{
    _log.info("modifyInstance(%s)", path.str().c_str());
    _run("modifyInstance()", [&] { asInstanceProvider(_p)->modifyInstance(context, path, inst, properties); });
    _log.info("returned from modifyInstance()");
}

void LoggedProvider::deleteInstance(const CmpiContext& context, const CmpiObjectPath& path)
{
    _log.info("deleteInstance(%s)", path.str().c_str());
    _run("deleteInstance()", [&] { asInstanceProvider(_p)->deleteInstance(context, path); });
    _log.info("returned from deleteInstance()");
}

void LoggedProvider::execQuery(const CmpiContext& context, const CmpiObjectPath& path, const std::string& language,
                               const std::string& query, CmpiObjectPathResult& result)
{
    _log.info("execQuery(%s)", path.str().c_str());
    LoggedObjectPathResult r(_log, result);
    _run("execQuery()", [&] { asInstanceProvider(_p)->execQuery(context, path, language, query, r); });
    _log.info("returned %d object%s from execQuery()", r.size(), plural(r.size()));
}

// ---- shared operations -----------------------------------------------------

const CMPIBroker* LoggedProvider::getBroker()
{
    return _p->getBroker();
}

CmpiProvider::unloadBehaviour LoggedProvider::unloadOK(const CmpiContext& context)
{
    _log.info("unloadOK()");
    unloadBehaviour answer = okToUnload;
    _run("unloadOK()", [&] { answer = _p->unloadOK(context); });
    const char* name = answer == okToUnload       ? "okToUnload"
                       : answer == doNotUnloadNow ? "doNotUnloadNow"
                       : answer == neverUnload    ? "neverUnload"
                                                  : "";
    _log.info("returned from unloadOK, %s", name);
    return answer;
}

void LoggedProvider::cleanup(const CmpiContext& context, bool terminating)
{
    _log.info("cleanup(terminating=%d)", terminating ? 1 : 0);
    _run("cleanup()", [&] { _p->cleanup(context, terminating); });
    _log.info("returned from cleanup()");
}

// ---- methods ---------------------------------------------------------------

void LoggedProvider::invokeMethod(const CmpiContext& context, const CmpiObjectPath& path,
                                  const CmpiName& methodName, const CmpiArgs& in, CmpiMethodResult& result)
{
    std::ostringstream line;
    line << "invokeMethod(path=" << path.str() << ", " << "methodName=" << '"' << methodName << '"';
    for (unsigned i = 0; i < in.getArgCount(); i++) {
        std::pair<CmpiName, CmpiData> arg = in.getArgAt(i);
        line << ", " << arg.first << "=" << loggableArgValue(arg.first.str(), arg.second.str());
    }
    line << ")";
    _log.info("%s", line.str().c_str());
    LoggedMethodResult r(_log, result);
    _run("invokeMethod()", [&] { asMethodProvider(_p)->invokeMethod(context, path, methodName, in, r); });
    _log.info("returned from invokeMethod()");
}

// ---- associations ----------------------------------------------------------

void LoggedProvider::associators(const CmpiContext& context, const CmpiObjectPath& path, const CmpiName& assocClass,
                                 const CmpiName& resultClass, const CmpiName& role, const CmpiName& resultRole,
                                 const char** properties, CmpiInstanceResult& result)
{
    if (_log.infoWritten())
        _log.info("associators(path=%s, assocClass=%s, resultClass=%s, role=%s, resultRole=%s)", path.str().c_str(),
                  assocClass.c_str(), resultClass.c_str(), role.c_str(), resultRole.c_str());
    LoggedInstanceResult r(_log, result);
    _run("associators()", [&] {
        asAssociationProvider(_p)->associators(context, path, assocClass, resultClass, role, resultRole, properties,
                                               r);
    });
    _log.info("returned %d object%s from associators()", r.size(), plural(r.size()));
}

void LoggedProvider::associatorNames(const CmpiContext& context, const CmpiObjectPath& path,
                                     const CmpiName& assocClass, const CmpiName& resultClass, const CmpiName& role,
                                     const CmpiName& resultRole, CmpiObjectPathResult& result)
{
    if (_log.infoWritten())
        _log.info("associatorNames(path=%s, assocClass=%s, resultClass=%s, role=%s, resultRole=%s)",
                  path.str().c_str(), assocClass.c_str(), resultClass.c_str(), role.c_str(), resultRole.c_str());
    LoggedObjectPathResult r(_log, result);
    _run("associatorNames()", [&] {
        asAssociationProvider(_p)->associatorNames(context, path, assocClass, resultClass, role, resultRole, r);
    });
    _log.info("returned %d object%s from associatorNames()", r.size(), plural(r.size()));
}

void LoggedProvider::references(const CmpiContext& context, const CmpiObjectPath& path, const CmpiName& resultClass,
                                const CmpiName& role, const char** properties, CmpiInstanceResult& result)
{
    if (_log.infoWritten())
        _log.info("references(path=%s, resultClass=%s, role=%s)", path.str().c_str(), resultClass.c_str(),
                  role.c_str());
    LoggedInstanceResult r(_log, result);
    _run("references()",
         [&] { asAssociationProvider(_p)->references(context, path, resultClass, role, properties, r); });
    _log.info("returned %d object%s from references()", r.size(), plural(r.size()));
}

void LoggedProvider::referenceNames(const CmpiContext& context, const CmpiObjectPath& path,
                                    const CmpiName& resultClass, const CmpiName& role, CmpiObjectPathResult& result)
{
    if (_log.infoWritten())
        _log.info("referenceNames(path=%s, resultClass=%s, role=%s)", path.str().c_str(), resultClass.c_str(),
                  role.c_str());
    LoggedObjectPathResult r(_log, result);
    _run("referenceNames()", [&] { asAssociationProvider(_p)->referenceNames(context, path, resultClass, role, r); });
    _log.info("returned %d object%s from referenceNames()", r.size(), plural(r.size()));
}

// ---- indications -----------------------------------------------------------

void LoggedProvider::authorizeFilter(const CmpiContext& context, const CMPISelectExp* filter,
                                     const std::string& className, const CmpiObjectPath& path,
                                     const std::string& user)
{
    _log.info("authorizeFilter(classname=\"%s\", path=%s, user=%s)", className.c_str(), path.str().c_str(),
              user.c_str());
    _run("authorizeFilter()",
         [&] { asIndicationProvider(_p)->authorizeFilter(context, filter, className, path, user); });
    _log.info("returned from authorizeFilter()");
}

void LoggedProvider::mustPoll(const CmpiContext& context, const CMPISelectExp* filter, const std::string& className,
                              const CmpiObjectPath& path)
{
    _log.info("mustPoll(classname=\"%s\", path=%s)", className.c_str(), path.str().c_str());
    _run("mustPoll()", [&] { asIndicationProvider(_p)->mustPoll(context, filter, className, path); });
    _log.info("returned from mustPoll()");
}

void LoggedProvider::activateFilter(const CmpiContext& context, const CMPISelectExp* filter,
                                    const std::string& className, const CmpiObjectPath& path, bool last)
{
    _log.info("activateFilter(classname=\"%s\", path=%s, last=%d)", className.c_str(), path.str().c_str(),
              last ? 1 : 0);
    _run("activateFilter()",
         [&] { asIndicationProvider(_p)->activateFilter(context, filter, className, path, last); });
    _log.info("returned from activateFilter()");
}

void LoggedProvider::deactivateFilter(const CmpiContext& context, const CMPISelectExp* filter,
                                      const std::string& className, const CmpiObjectPath& path, bool last)
{
    _log.info("deactivateFilter(classname=\"%s\", path=%s, last=%d)", className.c_str(), path.str().c_str(),
              last ? 1 : 0);
    _run("deactivateFilter()",
         [&] { asIndicationProvider(_p)->deactivateFilter(context, filter, className, path, last); });
    _log.info("returned from deactivateFilter()");
}

void LoggedProvider::enableIndications(const CmpiContext& context)
{
    _log.info("enableIndications()");
    _run("enableIndications()", [&] { asIndicationProvider(_p)->enableIndications(context); });
    _log.info("returned from enableIndications()");
}

void LoggedProvider::disableIndications(const CmpiContext& context)
{
    _log.info("disableIndications()");
    _run("disableIndications()", [&] { asIndicationProvider(_p)->disableIndications(context); });
    _log.info("returned from disableIndications()");
}

} // namespace KAV

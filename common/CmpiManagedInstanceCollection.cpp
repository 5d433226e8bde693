#include "CmpiManagedInstanceCollection.h"

#include <string>
#include <unordered_map>

#include "KAVUtil.h"

using namespace CmpiCpp;

namespace KAV {

namespace {

CmpiObjectPath withLocalHost(const CmpiObjectPath& path)
{
    CmpiObjectPath copy(path);
    copy.setHost(KAVUtil::getHostName());
    return copy;
}

bool isAssociation(CmpiManagedInstance* entry)
{
    return dynamic_cast<CmpiManagedInstanceAssociation*>(entry) != nullptr ||
           dynamic_cast<CmpiManagedInstanceMultiAssociation*>(entry) != nullptr;
}

} // namespace

CmpiManagedInstanceCollection::CmpiManagedInstanceCollection(Logger& log)
{
    _log = log;
    _log.appendLogSource(":");
    _log.appendLogSource("CmpiManagedInstanceCollection");
    _log.info("cxtor()");
    pthread_mutex_init(&_mutex, nullptr);
}

CmpiManagedInstanceCollection::~CmpiManagedInstanceCollection()
{
    _log.info("dxtor()");
    for (CmpiManagedInstance* i : _collection)
        delete i;
    _collection.clear();
    pthread_mutex_destroy(&_mutex);
}

bool CmpiManagedInstanceCollection::createInstance(CmpiManagedInstance* element)
{
    AutoMutex lock(&_mutex);
    _collection.push_back(element);
    return true;
}

bool CmpiManagedInstanceCollection::deleteInstance(const CmpiObjectPath& path)
{
    AutoMutex lock(&_mutex);
    int i = _findIndex(path);
    if (i < 0)
        return false;
    delete _collection[i];
    _collection.erase(_collection.begin() + i);
    return true;
}

unsigned int CmpiManagedInstanceCollection::deleteInstances(const std::vector<CmpiObjectPath>& paths)
{
    AutoMutex lock(&_mutex);
    std::unordered_map<std::string, unsigned int> wanted;
    for (const CmpiObjectPath& p : paths)
        ++wanted[p.str()];
    unsigned int deleted = 0;
    size_t kept = 0;
    for (size_t i = 0; i < _collection.size(); i++) {
        auto it = wanted.empty() ? wanted.end() : wanted.find(_collection[i]->getPath().str());
        if (it == wanted.end()) {
            _collection[kept++] = _collection[i];
            continue;
        }
        if (--it->second == 0)
            wanted.erase(it);
        delete _collection[i];
        ++deleted;
    }
    _collection.resize(kept);
    return deleted;
}

CmpiManagedInstance* CmpiManagedInstanceCollection::getManagedInstance(const CmpiObjectPath& path)
{
    AutoMutex lock(&_mutex);
    try {
        int i = _findIndex(path);
        return i < 0 ? nullptr : _collection[i];
    } catch (...) {
        _log.error("getManagedInstance() exception");
        throw;
    }
}

CmpiManagedInstance* CmpiManagedInstanceCollection::getManagedInstance(unsigned int index)
{
    return index < _collection.size() ? _collection[index] : nullptr;
}

unsigned int CmpiManagedInstanceCollection::size()
{
    return static_cast<unsigned int>(_collection.size());
}

void CmpiManagedInstanceCollection::clear()
{
    AutoMutex lock(&_mutex);
    for (CmpiManagedInstance* i : _collection)
        delete i;
    _collection.clear();
}

void CmpiManagedInstanceCollection::cleanup()
{
    AutoMutex lock(&_mutex);
    std::vector<CmpiManagedInstance*> kept;
    kept.reserve(_collection.size());
    for (CmpiManagedInstance* i : _collection) {
        if (i->visible())
            kept.push_back(i);
        else
            delete i;
    }
    _collection.swap(kept);
}

int CmpiManagedInstanceCollection::_findIndex(const CmpiObjectPath& path)
{
    // An entry of another class cannot have the path: its own is made only
    // where the class is the path's.
    const CmpiName className = path.getClassName();
    for (size_t i = 0; i < _collection.size(); i++)
        if (_collection[i]->getClassName() == className && _collection[i]->getPath() == path)
            return static_cast<int>(i);
    return -1;
}

// ---- instance requests ---------------------------------------------------

int CmpiManagedInstanceCollection::_enumerate(const CmpiObjectPath& cop, const CmpiName& className,
                                             const char* request, const char* exceptionLine,
                                             const std::function<void(CmpiManagedInstance*, const CmpiObjectPath&)>& deliver)
{
    int count = 0;
    try {
        // (The request's names asked for once, not once per entry.)
        const CmpiName nameSpace = cop.getNameSpace();
        AutoMutex lock(&_mutex);
        for (CmpiManagedInstance* entry : _collection) {
            if (!entry->visible() || !(entry->getClassName() == className))
                continue;
            // The path is made once per entry: its namespace decides, its
            // text is logged.
            CmpiObjectPath p = entry->getPath();
            if (!(p.getNameSpace() == nameSpace))
                continue;
            if (_log.infoWritten())
                _log.info("deliver: %s", p.str().c_str());
            deliver(entry, p);
            count++;
        }
    } catch (...) {
        _log.error("%s", exceptionLine);
        throw;
    }
    if (count)
        _log.info("%s() delivered: %d", request, count);
    else
        _log.info("%s() nothing to deliver", request);
    return count;
}

int CmpiManagedInstanceCollection::enumInstanceNames(CmpiObjectPathResult& result, const CmpiContext&,
                                                     const CmpiObjectPath& cop)
{
    const CmpiName className = cop.getClassName();
    _log.info("enumInstanceNames() for class: %s", className.c_str());
    return _enumerate(cop, className, "enumInstanceNames", "enumInstanceNames() exception",
                      [&](CmpiManagedInstance*, const CmpiObjectPath& p) { result.deliver(p); });
}

int CmpiManagedInstanceCollection::enumInstances(CmpiInstanceResult& result, const CmpiContext&,
                                                 const CmpiObjectPath& cop, const char** properties)
{
    const CmpiName className = cop.getClassName();
    _log.info("enumInstances() for class:%s", className.c_str());
    if (properties)
        _log.warn("property filters not supported! No exception.");
    return _enumerate(cop, className, "enumInstances", "enumInstances() exception:",
                      [&](CmpiManagedInstance* entry, const CmpiObjectPath&) { result.deliver(entry->getInstance()); });
}

bool CmpiManagedInstanceCollection::getInstance(CmpiInstanceResult& result, const CmpiContext&,
                                                const CmpiObjectPath& cop, const char** properties)
{
    if (_log.infoWritten())
        _log.info("getInstance() for path: %s", cop.str().c_str());
    if (properties)
        _log.warn("property filters not supported! No exception.");
    try {
        AutoMutex lock(&_mutex);
        // The local host is read once per request, not once per entry.
        CmpiObjectPath want = withLocalHost(cop);
        // Only an entry of the path's class can have the path: the others'
        // paths are not made.
        const CmpiName className = want.getClassName();
        for (CmpiManagedInstance* entry : _collection) {
            if (!entry->visible() || !(entry->getClassName() == className))
                continue;
            CmpiObjectPath p = entry->getPath();
            if (!(want == p))
                continue;
            if (_log.infoWritten())
                _log.info("deliver: %s", p.str().c_str());
            result.deliver(entry->getInstance());
            return true;
        }
        _log.warn("instance not found");
        return false;
    } catch (...) {
        _log.error("getInstance() exception:");
        throw;
    }
}

// ---- association requests ------------------------------------------------

void CmpiManagedInstanceCollection::_refuse(const CmpiName& role, const CmpiName* resultRole,
                                            const char** properties, bool checkProperties)
{
    if (!role.empty()) {
        _log.warn("role filter not supported");
        throw CmpiStatus(CMPI_RC_ERR_NOT_SUPPORTED, "role filters not supported");
    }
    if (resultRole && !resultRole->empty()) {
        _log.warn("resultRole filter not supported");
        throw CmpiStatus(CMPI_RC_ERR_NOT_SUPPORTED, "resultRole filters not supported");
    }
    if (checkProperties && properties) {
        _log.warn("property filters not supported!");
        throw CmpiStatus(CMPI_RC_ERR_NOT_SUPPORTED, "property filters not supported");
    }
}

std::vector<CmpiObjectPath> CmpiManagedInstanceCollection::_candidates(CmpiManagedInstance* entry,
                                                                      const CmpiObjectPath& path, bool firstOnly)
{
    std::vector<CmpiObjectPath> found;
    if (auto* a = dynamic_cast<CmpiManagedInstanceAssociation*>(entry)) {
        if (a->getPath().getNameSpace() == path.getNameSpace())
            found.push_back(a->getAssociatedPath(path));
    } else if (auto* m = dynamic_cast<CmpiManagedInstanceMultiAssociation*>(entry)) {
        found = m->getAssociatedPaths(path);
        if (firstOnly && found.size() > 1)
            found.erase(found.begin() + 1, found.end());
    }
    std::vector<CmpiObjectPath> nonEmpty;
    for (const CmpiObjectPath& p : found)
        if (!p.empty())
            nonEmpty.push_back(p);
    return nonEmpty;
}

int CmpiManagedInstanceCollection::associators(CmpiInstanceResult& result, const CmpiContext& context,
                                               const CmpiObjectPath& path, const CmpiName& assocClass,
                                               const CmpiName& resultClass, const CmpiName& role,
                                               const CmpiName& resultRole, const char** properties)
{
    _refuse(role, &resultRole, properties, true);
    CmpiBroker broker(KAVUtil::getBroker());
    // What to deliver, in list order: ends this provider owns, fetched under
    // the mutex, and ends another provider owns, fetched once it is free.
    struct Step {
        std::optional<CmpiInstance> owned;
        std::string ownedPath;
        CmpiName assocClassName;
        std::optional<CmpiObjectPath> upcall;
    };
    std::vector<Step> steps;
    try {
        AutoMutex lock(&_mutex);
        CmpiObjectPath src = withLocalHost(path);
        for (CmpiManagedInstance* entry : _collection) {
            if (!entry->visible() || !isAssociation(entry))
                continue;
            for (const CmpiObjectPath& cand : _candidates(entry, src, false)) {
                CmpiObjectPath own = entry->getPath();
                if (!assocClass.empty() && !own.classPathIsA(broker, assocClass.str()))
                    continue;
                int i = _findIndex(cand);
                if (i >= 0) {
                    CmpiManagedInstance* end = _collection[i];
                    CmpiObjectPath endPath = end->getPath();
                    if (!resultClass.empty() && !endPath.classPathIsA(broker, resultClass.str())) {
                        _log.info("%s result class filter failed", endPath.getClassName().c_str());
                        continue;
                    }
                    Step s;
                    s.owned.emplace(end->getInstance());
                    s.ownedPath = endPath.str();
                    steps.push_back(std::move(s));
                } else {
                    Step s;
                    s.assocClassName = own.getClassName();
                    s.upcall.emplace(cand);
                    steps.push_back(std::move(s));
                }
            }
        }
    } catch (...) {
        _log.error("associators() exception:");
        throw;
    }
    int count = 0;
    try {
        for (Step& s : steps) {
            if (s.owned) {
                _log.info("deliver: %s", s.ownedPath.c_str());
                result.deliver(*s.owned);
                count++;
                continue;
            }
            const CmpiObjectPath& cand = *s.upcall;
            _log.info("%s references path %s, not owned by this provider. Performing Upcall",
                      s.assocClassName.c_str(), cand.str().c_str());
            try {
                CmpiMBService mb(KAVUtil::getBroker(), _log);
                CmpiInstance got = mb.getInstance(context, cand, properties);
                _log.info("got instance via upcall");
                CmpiObjectPath gotPath = got.getPath();
                if (!resultClass.empty() && !gotPath.classPathIsA(broker, resultClass.str())) {
                    _log.info("%s result class filter failed on upcall instance", gotPath.getClassName().c_str());
                } else {
                    _log.info("deliver upcall instance: %s", gotPath.str().c_str());
                    result.deliver(got);
                    count++;
                }
            } catch (...) {
                _log.error("upcall failed!");
            }
        }
    } catch (...) {
        _log.error("associators() exception:");
        throw;
    }
    if (count)
        _log.info("associators() delivered: %d", count);
    else
        _log.info("associators() nothing to deliver");
    return count;
}

int CmpiManagedInstanceCollection::associatorNames(CmpiObjectPathResult& result, const CmpiContext&,
                                                   const CmpiObjectPath& path, const CmpiName& assocClass,
                                                   const CmpiName& resultClass, const CmpiName& role,
                                                   const CmpiName& resultRole)
{
    _refuse(role, &resultRole, nullptr, false);
    CmpiBroker broker(KAVUtil::getBroker());
    int count = 0;
    try {
        AutoMutex lock(&_mutex);
        CmpiObjectPath src = withLocalHost(path);
        for (CmpiManagedInstance* entry : _collection) {
            if (!entry->visible() || !isAssociation(entry))
                continue;
            for (const CmpiObjectPath& cand : _candidates(entry, src, false)) {
                if (!assocClass.empty() && !entry->getPath().classPathIsA(broker, assocClass.str()))
                    continue;
                if (!resultClass.empty() && !cand.classPathIsA(broker, resultClass.str())) {
                    _log.info("%s result class filter failed", cand.getClassName().c_str());
                    continue;
                }
                _log.info("deliver: %s", cand.str().c_str());
                result.deliver(cand);
                count++;
            }
        }
    } catch (...) {
        _log.error("associatorNames() exception:");
        throw;
    }
    if (count)
        _log.info("associatorNames() delivered: %d", count);
    else
        _log.info("associatorNames() nothing to deliver");
    return count;
}

int CmpiManagedInstanceCollection::_referencePass(const CmpiObjectPath& path, const CmpiName& resultClass,
                                                  const char* request,
                                                  const std::function<void(CmpiManagedInstance*, const CmpiObjectPath&)>& deliver)
{
    CmpiBroker broker(KAVUtil::getBroker());
    int count = 0;
    try {
        AutoMutex lock(&_mutex);
        CmpiObjectPath src = withLocalHost(path);
        for (CmpiManagedInstance* entry : _collection) {
            if (!entry->visible() || !isAssociation(entry) || _candidates(entry, src, true).empty())
                continue;
            CmpiObjectPath own = entry->getPath();
            if (!resultClass.empty() && !own.classPathIsA(broker, resultClass.str())) {
                _log.info("%s result class filter failed", own.getClassName().c_str());
                continue;
            }
            deliver(entry, own);
            count++;
        }
    } catch (...) {
        _log.error("%s exception:", request);
        throw;
    }
    if (count)
        _log.info("%s() delivered: %d", request, count);
    else
        _log.info("%s() nothing to deliver", request);
    return count;
}

int CmpiManagedInstanceCollection::references(CmpiInstanceResult& result, const CmpiContext&,
                                              const CmpiObjectPath& path, const CmpiName& resultClass,
                                              const CmpiName& role, const char** properties)
{
    _refuse(role, nullptr, properties, true);
    return _referencePass(path, resultClass, "references",
                          [&](CmpiManagedInstance* entry, const CmpiObjectPath&) { result.deliver(entry->getInstance()); });
}

int CmpiManagedInstanceCollection::referenceNames(CmpiObjectPathResult& result, const CmpiContext&,
                                                  const CmpiObjectPath& path, const CmpiName& resultClass,
                                                  const CmpiName& role)
{
    _refuse(role, nullptr, nullptr, false);
    return _referencePass(path, resultClass, "referenceNames",
                          [&](CmpiManagedInstance*, const CmpiObjectPath& own) { result.deliver(own); });
}

} // namespace KAV

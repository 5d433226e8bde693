// The object manager's provider modules: their loading through the factory
// functions, the leases of the requests in them, their unloading when idle
// and the restart of all of them.

#include <chrono>
#include <condition_variable>
#include <dlfcn.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CimomInternal.h"
#include "CmpiCpp.h"
#include "HostSeam.h"
#include "ObjectManager.h"

using CmpiCpp::CmpiStatus;

namespace Cimom {

// ---- modules ----------------------------------------------------------

thread_local ObjectManager::Lease* ObjectManager::innermostLease = nullptr;

bool ObjectManager::callContended()
{
    Lease* l = innermostLease;
    if (l == nullptr)
        return false;
    std::lock_guard<std::mutex> lock(l->om->_mutex);
    return l->m->inflight > 1;
}

void ObjectManager::releaseLease(Module* m)
{
    std::lock_guard<std::mutex> lock(_mutex);
    m->inflight--;
    m->lastUse = KAVHost::monotonicMs();
    _leaseEnded.notify_all();
}

std::shared_ptr<Module> ObjectManager::module(const std::string& provider, Lease& lease)
{
    std::shared_ptr<Module> m;
    bool ready;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (_restarting || _restartPending || _stopping)
            throw CmpiStatus(CMPI_RC_ERR_FAILED, "the providers are being restarted");
        std::shared_ptr<Module>& slot = _modules[provider];
        if (!slot) {
            std::string file;
            for (const Registration& r : _regs)
                if (r.provider == provider) {
                    file = r.module;
                    break;
                }
            if (!file.empty() && file[0] != '/')
                file = _config.moduleDir + "/" + file;
            slot = std::make_shared<Module>(provider, file);
        }
        m = slot;
        m->inflight++;
        lease.om = this;
        lease.m = m.get();
        lease.keep = m;
        lease.outer = innermostLease;
        innermostLease = &lease;
        // Loaded and staying so while the lease holds it (an idle unload
        // takes only a module no lease holds): no load lock to wait for.
        ready = m->loaded && !m->retiring;
    }
    if (ready)
        return m;
    if (m->loader.load() == std::this_thread::get_id())
        throw CmpiStatus(CMPI_RC_ERR_FAILED, "provider " + provider + " asked for itself while it is being loaded");
    std::lock_guard<std::mutex> load(m->loadMutex);
    if (m->loaded)
        return m;
    m->loader = std::this_thread::get_id();
    struct Clear {
        Module* m;
        ~Clear() { m->loader = std::thread::id(); }
    } clear{m.get()};
    void* h = dlopen(m->file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (h == nullptr) {
        const char* e = dlerror();
        throw CmpiStatus(CMPI_RC_ERR_FAILED, "cannot load provider " + provider + ": " + (e ? e : m->file));
    }
    OmContext* ctx = newContext();
    setEntry(ctx, CMPIPrincipal, "root");
    CMPIStatus st = {CMPI_RC_OK, nullptr};
    const char* name = provider.c_str();
    // Each kind of provider is made by the module's factory for it, if it has one.
    auto make = [&](auto*& mi, auto factoryType, const char* symbol) {
        auto factory = reinterpret_cast<decltype(factoryType)>(dlsym(h, symbol));
        if (factory) {
            CallScope scope;
            mi = factory(&_broker, contextOf(ctx), name, &st);
        }
        // A table older than CMPI 1.0 would be called with that version's
        // parameters, as a standard broker does; this one does not serve it.
        if (mi != nullptr && mi->ft->ftVersion < 100) {
            log("provider " + provider + " gives a " + symbol + " table of version " +
                std::to_string(mi->ft->ftVersion) + ", older than CMPI 1.0: not used");
            mi = nullptr;
        }
    };
    make(m->imi, CMPIGenericInstanceFactory(), CMPI_GENERIC_INSTANCE_FACTORY);
    make(m->ami, CMPIGenericAssociationFactory(), CMPI_GENERIC_ASSOCIATION_FACTORY);
    make(m->mmi, CMPIGenericMethodFactory(), CMPI_GENERIC_METHOD_FACTORY);
    make(m->nmi, CMPIGenericIndicationFactory(), CMPI_GENERIC_INDICATION_FACTORY);
    deleteContext(ctx);
    if (!m->imi && !m->ami && !m->mmi && !m->nmi) {
        dlclose(h);
        throw CmpiStatus(CMPI_RC_ERR_FAILED, "module " + m->file + " gives no provider " + provider);
    }
    m->handle = h;
    m->loaded = true;
    log("loaded provider " + provider + " from " + m->file);
    return m;
}

namespace {

// Cleans up every provider table of the module (terminating, or asking
// whether it may go) and closes the module. Asked, a provider that refuses
// keeps the module loaded; once the first table has agreed the others are
// cleaned up terminating, so that the binding's count of tables stays whole.
bool unloadModule(ObjectManager& om, Module& m, bool terminating = true)
{
    if (!m.loaded)
        return true;
    OmContext* ctx = newContext();
    setEntry(ctx, CMPIPrincipal, "root");
    CMPIContext* c = contextOf(ctx);
    bool asking = !terminating;
    bool refused = false;
    auto cleanup = [&](auto* mi) {
        if (mi == nullptr || refused)
            return;
        CMPIrc rc;
        {
            CallScope scope;
            rc = mi->ft->cleanup(mi, c, asking ? 0 : 1).rc;
        }
        if (asking && (rc == CMPI_RC_DO_NOT_UNLOAD || rc == CMPI_RC_NEVER_UNLOAD))
            refused = true;
        asking = false;
    };
    cleanup(m.imi);
    cleanup(m.ami);
    cleanup(m.mmi);
    cleanup(m.nmi);
    deleteContext(ctx);
    if (refused)
        return false;
    dlclose(m.handle);
    m.handle = nullptr;
    m.imi = nullptr;
    m.ami = nullptr;
    m.mmi = nullptr;
    m.nmi = nullptr;
    m.loaded = false;
    om.log(std::string(terminating ? "unloaded provider " : "unloaded idle provider ") + m.provider);
    return true;
}

// Until no request is inside any of the retired modules, lock held.
void waitForLeases(std::condition_variable& leaseEnded, std::unique_lock<std::mutex>& lock,
                   const std::map<std::string, std::shared_ptr<Module>>& retired)
{
    leaseEnded.wait(lock, [&] {
        for (auto& m : retired)
            if (m.second->inflight > 0)
                return false;
        return true;
    });
}

} // namespace

void ObjectManager::unloadAll()
{
    std::map<std::string, std::shared_ptr<Module>> retired;
    {
        std::unique_lock<std::mutex> lock(_mutex);
        retired.swap(_modules);
        waitForLeases(_leaseEnded, lock, retired);
    }
    for (auto& m : retired)
        unloadModule(*this, *m.second);
}

// ---- restart ------------------------------------------------------------

void ObjectManager::requestRestart()
{
    std::lock_guard<std::mutex> lock(_mutex);
    _restartPending = true;
    _restartRequests++;
    _cond.notify_all();
}

unsigned ObjectManager::restartRequests() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _restartRequests;
}

void ObjectManager::waitForRestart()
{
    std::unique_lock<std::mutex> lock(_mutex);
    _cond.wait(lock, [&] { return (!_restartPending && !_restarting) || _stopping; });
}

unsigned ObjectManager::restartCount() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _restarts;
}

void ObjectManager::restartLoop()
{
    std::unique_lock<std::mutex> lock(_mutex);
    for (;;) {
        if (_config.idleUnloadSeconds > 0) {
            if (!_cond.wait_for(lock, std::chrono::seconds(1), [&] { return _restartPending || _stopping; })) {
                lock.unlock();
                unloadIdle();
                lock.lock();
                continue;
            }
        } else {
            _cond.wait(lock, [&] { return _restartPending || _stopping; });
        }
        if (_stopping)
            return;
        _restarting = true;
        _restartPending = false;
        std::map<std::string, std::shared_ptr<Module>> retired;
        retired.swap(_modules);
        // Requests already inside a provider finish first; new ones fail
        // until the restart is over (an executive thread asking meanwhile
        // must not wait for its own cleanup).
        waitForLeases(_leaseEnded, lock, retired);
        lock.unlock();
        log("restarting the providers");
        for (auto& m : retired)
            unloadModule(*this, *m.second);
        retired.clear();
        lock.lock();
        _restarting = false;
        _restarts++;
        _cond.notify_all();
        lock.unlock();
        loadAutoload();
        lock.lock();
    }
}

unsigned ObjectManager::unloadIdle()
{
    std::vector<std::shared_ptr<Module>> idle;
    int64_t now = KAVHost::monotonicMs();
    int64_t limit = static_cast<int64_t>(_config.idleUnloadSeconds) * 1000;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (_restarting || _restartPending || _stopping)
            return 0;
        for (auto& m : _modules)
            if (m.second->loaded && m.second->inflight == 0 && now - m.second->lastUse >= limit) {
                m.second->inflight++; // held like a request's lease while it is offered
                idle.push_back(m.second);
            }
    }
    unsigned unloaded = 0;
    for (std::shared_ptr<Module>& m : idle) {
        {
            std::lock_guard<std::mutex> load(m->loadMutex);
            bool alone;
            {
                std::lock_guard<std::mutex> lock(_mutex);
                alone = m->inflight == 1; // no request got in before the load lock
                m->retiring = alone;
            }
            if (alone && m->loaded) {
                if (unloadModule(*this, *m, false))
                    unloaded++;
                else
                    log("provider " + m->provider + " stays loaded: it refused to be unloaded");
            }
            if (alone) {
                std::lock_guard<std::mutex> lock(_mutex);
                m->retiring = false;
            }
        }
        releaseLease(m.get());
    }
    return unloaded;
}

bool ObjectManager::isLoaded(const std::string& provider) const
{
    std::lock_guard<std::mutex> lock(_mutex);
    auto it = _modules.find(provider);
    return it != _modules.end() && it->second->loaded;
}

} // namespace Cimom

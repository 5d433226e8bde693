#ifndef CIMOM_CIMOMINTERNAL_H
#define CIMOM_CIMOMINTERNAL_H
// What the object manager's own files share and nothing outside them uses.

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "ObjectManager.h"

namespace Cimom {

class Module {
public:
    Module(const std::string& p, const std::string& f) : provider(p), file(f) {}
    std::string provider, file;
    void* handle = nullptr;
    CMPIInstanceMI* imi = nullptr;
    CMPIAssociationMI* ami = nullptr;
    CMPIMethodMI* mmi = nullptr;
    CMPIIndicationMI* nmi = nullptr;
    std::mutex loadMutex;
    std::atomic<bool> loaded{false};
    std::atomic<std::thread::id> loader{std::thread::id()};
    int inflight = 0;      // guarded by the object manager's mutex
    int64_t lastUse = 0;   // monotonic ms of the last lease's end; the same mutex
};

struct ObjectManager::Lease {
    ObjectManager* om = nullptr;
    Module* m = nullptr;
    std::shared_ptr<Module> keep;
    ~Lease()
    {
        if (om && m)
            om->releaseLease(m);
    }
};

// Cleans up a module's providers and closes it (Modules.cpp).
bool unloadModule(ObjectManager& om, Module& m, bool terminating = true);

// The broker's tables (Broker.cpp): this host's, a standard broker's, and
// the encoding functions.
extern const CMPIBrokerFT brokerFT;
extern const CMPIBrokerFT standardBrokerFT;
extern const CMPIBrokerEncFT brokerEncFT;

} // namespace Cimom

#endif

#ifndef CIMOM_CIMOMINTERNAL_H
#define CIMOM_CIMOMINTERNAL_H
// What the object manager's own files share and nothing outside them uses.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "CmpiCpp.h"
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

// The text of a status message a provider returned. A provider makes it
// with the broker's newString, and it lives as long as the provider call
// (read it inside the call's CallScope); a string of any other making is
// not read, as a standard broker could not read it.
inline std::string messageOf(const CMPIStatus& st)
{
    return isOwnString(st.msg) ? chars(st.msg) : "(a status message that is not a string of the broker)";
}

// Turns a status a provider or module returned into the exception of the
// request.
inline void checkMI(CMPIStatus st)
{
    if (st.rc == CMPI_RC_OK)
        return;
    if (st.msg != nullptr)
        throw CmpiCpp::CmpiStatus(st.rc, messageOf(st));
    throw CmpiCpp::CmpiStatus(st.rc);
}

// Whatever saying it throws is dropped: for what must not fail once a
// change is made.
inline void logQuietly(const ObjectManager& om, const std::function<std::string()>& line)
{
    try {
        om.log(line());
    } catch (...) {
    }
}


} // namespace Cimom

#endif

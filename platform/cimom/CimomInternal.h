#ifndef CIMOM_CIMOMINTERNAL_H
#define CIMOM_CIMOMINTERNAL_H
// What the object manager's own files share and nothing outside them uses.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include <nlohmann/json.hpp>

#include "CmpiCpp.h"
#include "ObjectManager.h"
#include "WireStatus.h"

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
    // Being unloaded as idle (the same mutex): a request that comes
    // meanwhile waits for its load lock rather than take it as loaded.
    bool retiring = false;
    int64_t lastUse = 0;   // monotonic ms of the last lease's end; the same mutex
};

struct ObjectManager::Lease {
    ObjectManager* om = nullptr;
    Module* m = nullptr;
    std::shared_ptr<Module> keep;
    Lease* outer = nullptr; // (see innermostLease)
    ~Lease()
    {
        if (om && m) {
            innermostLease = outer;
            om->releaseLease(m);
        }
    }
};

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


// A value a request gives that cannot be taken.
inline CmpiCpp::CmpiStatus badValue(const std::string& why)
{
    return CmpiCpp::CmpiStatus(CMPI_RC_ERR_INVALID_PARAMETER, why);
}

// ---- the wire's JSON (WireJson.cpp) ----
void putData(std::string& out, const CMPIData& d, bool refKeys, std::optional<std::string_view> name);

// [{"name":..,"type":..,"value":..}, ...] of properties or arguments: at
// gives value i and its name (in place, or a string made for it, held).
// (Out: a text, or the buffer WireJson.cpp writes its text through.)
template <typename Out, typename NamedAt> void putNamedValues(Out& out, CMPICount n, const NamedAt& at, bool refKeys)
{
    out += '[';
    for (CMPICount i = 0; i < n; i++) {
        std::string_view name;
        std::unique_ptr<CMPIString, Released> held;
        CMPIData d = at(i, name, held);
        if (i)
            out += ',';
        putData(out, d, refKeys, name);
    }
    out += ']';
}

// A value and its name through CMPI, the name held.
template <typename Get>
CMPIData namedThrough(Get&& get, std::string_view& name, std::unique_ptr<CMPIString, Released>& held)
{
    CMPIString* s = nullptr;
    CMPIData d = get(&s);
    held.reset(s);
    name = chars(s);
    return d;
}


// A request whose allocations failed: what it held is given back as it
// unwinds, and the server goes on with the next.
inline nlohmann::json outOfMemory()
{
    return {{"ok", false},
            {"code", static_cast<int>(CMPI_RC_ERR_FAILED)},
            {"message", "the object manager ran out of memory for the request"}};
}

// A message's text (what a provider's message holds that is not UTF-8
// replaced, so that it still goes).
inline std::string dumped(const nlohmann::json& j)
{
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// A failed request's answer, as its client is answered (see WireStatus.h).
inline nlohmann::json failure(const CmpiCpp::CmpiStatus& s)
{
    int code = static_cast<int>(s.getRC());
    std::string message = s.getMsg();
    toWireStatus(code, message);
    return {{"ok", false}, {"code", code}, {"message", std::move(message)}};
}


} // namespace Cimom

#endif

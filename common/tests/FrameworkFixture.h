#ifndef KAV_TESTS_FRAMEWORKFIXTURE_H
#define KAV_TESTS_FRAMEWORKFIXTURE_H
// A simulated server under a private root with the stand-in object manager
// serving the test peers (the central system's "PostStatus" method and the
// host's IP endpoints); its broker is the framework's.

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "CmpiCpp.h"
#include "Logger.h"
#include "ObjectManager.h"
#include "TestPeers.h"
#include "TestSupport.h"

namespace KAVTest {

class Framework {
public:
    // The host name every path carries.
    static const char* const hostName;
    // A server laid out from a built-in profile ("default", "blade", ...).
    explicit Framework(const std::string& profile = "default");
    ~Framework();
    Framework(const Framework&) = delete;
    Framework& operator=(const Framework&) = delete;

    KAVTestPeers::State& peers() { return *_peers; }
    const CmpiCpp::CmpiContext& context() const { return *_context; }
    Cimom::ObjectManager& om() { return *_om; }
    const TempRoot& root() const { return _root; }
    // A logger that writes nowhere.
    Logger& log() { return *_log; }
    // What a logger ("FwTest") handed to run writes (to standard output).
    std::string logOf(const std::function<void(Logger&)>& run);
    // Changes the simulated server's running state (the management
    // processor reads it again, forgetting what it was told).
    void setState(const std::string& pointer, const nlohmann::json& value);
    // Edits (or, with a null edit, removes) every SMBIOS record of a type
    // ("bios", "system", ...) and lays the root out again (files the test
    // made under it are gone).
    void resetSmbios(); // back to the profile's tables
    void editSmbios(const std::string& type, const std::function<void(nlohmann::json&)>& edit);

private:
    TempRoot _root;
    std::unique_ptr<Cimom::ObjectManager> _om;
    void* _module;
    KAVTestPeers::State* _peers;
    Cimom::OmContext* _ctx;
    std::unique_ptr<CmpiCpp::CmpiContext> _context;
    std::unique_ptr<Logger> _log;
    nlohmann::json _profile, _smbios;
};

} // namespace KAVTest

#endif

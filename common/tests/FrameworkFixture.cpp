/*
 * Lays out a simulated server under a temporary root, starts an object manager there with the test
 * peers module registered, and makes that manager's broker the framework's. The tests reach the
 * peers' state through their own dlopen handle, so they and the object manager work on the same
 * copy. Later changes to the running state or the SMBIOS tables are written to the same root.
 */
#include "FrameworkFixture.h"

#include <dlfcn.h>
#include <unistd.h>
#include <stdexcept>

#include "KAVUtil.h"
#include "Layout.h"
#include "Mp.h"
#include "OmObjects.h"

namespace KAVTest {

const char* const Framework::hostName = "node-a.example";

Framework::Framework(const std::string& profile)
{
    _profile = Sim::builtInProfile(profile).doc;
    _profile["server"]["hostname"] = hostName;
    _smbios = _profile["smbios"];
    Sim::layout(Sim::Profile{"framework test", _profile}, _root.path());
    std::string module = TEST_PEERS_MODULE;
    writeFile(_root("/etc/kavcimom/providers.reg"),
              "root/qnz KAV_ComputerSystem CIM_ComputerSystem KAVTestPeers " + module + " method\n" +
                  "root/qnz KAV_IPProtocolEndpoint QN_IPProtocolEndpoint KAVTestPeers " + module + " instance\n");
    // The tests' own handle keeps the module, and so its state, loaded.
    _module = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (_module == nullptr)
        throw std::runtime_error(dlerror());
    // The symbol is a function that returns the module's state; the assignment after it clears
    // whatever an earlier fixture in this process left there.
    _peers = reinterpret_cast<KAVTestPeers::State* (*)()>(dlsym(_module, KAV_TEST_PEERS_SYMBOL))();
    *_peers = KAVTestPeers::State();
    Cimom::Config config;
    config.registrations = _root("/etc/kavcimom/providers.reg");
    config.classes = CIMOM_CLASSES;
    config.log = [](const std::string&) {};
    _om.reset(new Cimom::ObjectManager(config));
    _ctx = _om->requestContext("root");
    _context.reset(new CmpiCpp::CmpiContext(Cimom::contextOf(_ctx)));
    KAV::KAVUtil::setBroker(CmpiCpp::CmpiBroker(_om->broker()));
    _log.reset(new Logger());
}

std::string Framework::logOf(const std::function<void(Logger&)>& run)
{
    makeMarker(_root("/tmp/FwTest.stdout"), 0);
    StdoutCapture out;
    {
        // The block destroys the logger before its marker is removed and the captured text is
        // read.
        Logger log("FwTest");
        run(log);
    }
    unlink(_root("/tmp/FwTest.stdout").c_str());
    return out.text();
}

void Framework::setState(const std::string& pointer, const nlohmann::json& value)
{
    Sim::setState(_root.path(), pointer, value);
    Sim::Mp::instance().reload();
}

Framework::~Framework()
{
    // The wrapper goes before the context it wraps, the context before its object manager, and the
    // module handle last.
    _log.reset();
    _context.reset();
    Cimom::deleteContext(_ctx);
    _om.reset();
    dlclose(_module);
}

void Framework::resetSmbios()
{
    _profile["smbios"] = _smbios;
    Sim::layout(Sim::Profile{"framework test", _profile}, _root.path());
}

void Framework::editSmbios(const std::string& type, const std::function<void(nlohmann::json&)>& edit)
{
    // A reference into _profile, so edits add up over calls until resetSmbios() restores the saved
    // tables.
    nlohmann::json& records = _profile["smbios"]["records"];
    nlohmann::json kept = nlohmann::json::array();
    for (nlohmann::json& r : records) {
        if (r.value("type", "") == type) {
            if (!edit)
                continue;
            edit(r);
        }
        kept.push_back(r);
    }
    records = kept;
    Sim::layout(Sim::Profile{"framework test", _profile}, _root.path());
}

} // namespace KAVTest

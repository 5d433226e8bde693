#ifndef KAV_MODULEHARNESS_H
#define KAV_MODULEHARNESS_H
// A hardware provider module in the stand-in object manager on a simulated
// server: asked as a management client asks, "PerformWork" called as the
// executive calls it, its indications watched and the traps the simulated
// management processor relayed read back.

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "KAVExecutiveToken.h"
#include "Layout.h"
#include "Mp.h"
#include "ObjectManager.h"
#include "OmObjects.h"
#include "Profile.h"
#include "Server.h"
#include "TestSupport.h"

namespace KAVTest {

// The input arguments of "PerformWork" as the executive passes them: the
// executive's token, stored under the test's root as the executive stores
// it (the one already there, or a new one; where none could be stored, the
// worker refuses the call).
inline CMPIArgs* executiveArgs()
{
    std::string token = KAV::ExecutiveToken::current();
    if (token.empty())
        token = KAV::ExecutiveToken::issue();
    CMPIArgs* in = Cimom::newArgs();
    in->ft->addArg(in, KAV::ExecutiveToken::argumentName, reinterpret_cast<const CMPIValue*>(token.c_str()),
                   CMPI_chars);
    return in;
}

// One module for the stand-in object manager: the registration file in
// dir, and the module file it names (taken from dir by its full path).
struct RegisteredModule {
    std::string dir, reg, library;
};

// The stand-in object manager at root with the modules registered, and its
// front.
inline void startObjectManager(TempRoot& root, const std::vector<RegisteredModule>& modules,
                               std::unique_ptr<Cimom::ObjectManager>& om, std::unique_ptr<Cimom::Server>& server)
{
    std::string lines;
    for (const RegisteredModule& m : modules)
        for (const std::string& line : splitLines(readFile(m.dir + "/" + m.reg))) {
            size_t at = line.find(m.library);
            lines += (at == std::string::npos ? line : line.substr(0, at) + m.dir + "/" + line.substr(at)) + "\n";
        }
    writeFile(root("/etc/kavcimom/providers.reg"), lines);
    Cimom::Config config;
    config.registrations = root("/etc/kavcimom/providers.reg");
    config.classes = CIMOM_CLASSES;
    config.log = [](const std::string&) {};
    om.reset(new Cimom::ObjectManager(config));
    server.reset(new Cimom::Server(*om, root("/var/run/kavcimom.sock")));
}

// The same with one module (reg in moduleDir, its library named there).
inline void startObjectManager(TempRoot& root, const std::string& moduleDir, const std::string& reg,
                               const std::string& library, std::unique_ptr<Cimom::ObjectManager>& om,
                               std::unique_ptr<Cimom::Server>& server)
{
    startObjectManager(root, {{moduleDir, reg, library}}, om, server);
}

// Subscribes a client of the object manager (call answers one request) to
// an indication class in "root/qnz", which enables its providers'
// indications; name tells the filter and handler of one subscription apart,
// and destination is where the handler sends them on (through a CIM-XML
// front).
inline void subscribeTo(const std::function<nlohmann::json(const nlohmann::json&)>& call,
                        const std::string& indicationClass, const std::string& name = "t",
                        const std::string& destination = "http://localhost")
{
    std::string filter =
        call({{"op", "create"},
              {"path", "root/interop:CIM_IndicationFilter.CreationClassName=\"CIM_IndicationFilter\",Name=\"" + name + "\","
                       "SystemCreationClassName=\"CIM_ComputerSystem\",SystemName=\"localhost\""},
              {"properties",
               {{{"name", "Name"}, {"type", "string"}, {"value", name}},
                {{"name", "Query"}, {"type", "string"}, {"value", "SELECT * FROM " + indicationClass}},
                {{"name", "QueryLanguage"}, {"type", "string"}, {"value", "WQL"}},
                {{"name", "SourceNamespace"}, {"type", "string"}, {"value", "root/qnz"}}}}})["path"];
    std::string handler =
        call({{"op", "create"},
              {"path", "root/interop:CIM_IndicationHandlerCIMXML.CreationClassName=\"CIM_IndicationHandlerCIMXML\","
                       "Name=\"" + name + "\",SystemCreationClassName=\"CIM_ComputerSystem\",SystemName=\"localhost\""},
              {"properties", {{{"name", "Destination"}, {"type", "string"}, {"value", destination}}}}})["path"];
    call({{"op", "create"},
          {"path", "root/interop:CIM_IndicationSubscription.Filter=" + nlohmann::json(filter).dump() +
                       ",Handler=" + nlohmann::json(handler).dump()},
          {"properties",
           {{{"name", "Filter"}, {"type", "ref"}, {"value", filter}},
            {{"name", "Handler"}, {"type", "ref"}, {"value", handler}}}}});
}

class ModuleHarness {
public:
    // reg: the registration file in moduleDir; library: the module file it names.
    ModuleHarness(const Sim::Profile& profile, const std::string& moduleDir, const std::string& reg,
                  const std::string& library)
        : ModuleHarness(profile, std::vector<RegisteredModule>{{moduleDir, reg, library}})
    {
    }
    ModuleHarness(const Sim::Profile& profile, const std::vector<RegisteredModule>& modules)
    {
        Sim::layout(profile, _root.path());
        Sim::Mp::instance().reload();
        _start(modules);
    }
    ~ModuleHarness()
    {
        _server.reset();
        _om.reset();
    }

    nlohmann::json call(const nlohmann::json& request, bool mustSucceed = true)
    {
        nlohmann::json answer = _server->handle(request, "root");
        if (mustSucceed) {
            EXPECT_TRUE(answer["ok"].get<bool>()) << request.dump() << " -> " << answer.dump();
        }
        return answer;
    }
    nlohmann::json instances(const std::string& cls)
    {
        return call({{"op", "enumerate"}, {"namespace", "root/qnz"}, {"class", cls}})["instances"];
    }
    nlohmann::json names(const std::string& cls)
    {
        return call({{"op", "enumerateNames"}, {"namespace", "root/qnz"}, {"class", cls}})["paths"];
    }
    std::vector<std::string> associatorNames(const std::string& path, const std::string& assocClass = "")
    {
        nlohmann::json req = {{"op", "associatorNames"}, {"path", path}};
        if (!assocClass.empty())
            req["assocClass"] = assocClass;
        nlohmann::json paths = call(req)["paths"];
        return std::vector<std::string>(paths.begin(), paths.end());
    }
    static nlohmann::json property(const nlohmann::json& inst, const std::string& name)
    {
        for (const nlohmann::json& p : inst["properties"])
            if (p["name"] == name)
                return p["value"];
        return nlohmann::json();
    }
    // Subscribes to the module's alerts, which enables its indications.
    void subscribe(const std::string& indicationClass)
    {
        subscribeTo([this](const nlohmann::json& r) { return call(r); }, indicationClass);
    }
    // Deletes every subscription; the last one going disables the
    // module's indications.
    void unsubscribeAll()
    {
        nlohmann::json subs = call({{"op", "enumerateNames"}, {"namespace", "root/interop"},
                                    {"class", "CIM_IndicationSubscription"}})["paths"];
        for (const nlohmann::json& path : subs)
            call({{"op", "delete"}, {"path", path}});
    }
    // "PerformWork" as the executive calls it; the worker's result.
    nlohmann::json performWork(const std::string& autostartPath)
    {
        Cimom::OmContext* ctx = _om->requestContext("root");
        CMPIArgs* in = executiveArgs();
        CMPIObjectPath* op = Cimom::parseObjectPath(autostartPath);
        // A failed run throws: the path, the arguments and the context are
        // freed all the same.
        auto release = [&] {
            op->ft->release(op);
            in->ft->release(in);
            Cimom::deleteContext(ctx);
        };
        CMPIData d;
        try {
            d = _om->invokeMethod(Cimom::contextOf(ctx), op, "PerformWork", in, nullptr);
        } catch (...) {
            release();
            throw;
        }
        nlohmann::json result = Cimom::dataToJson(d);
        Cimom::freeData(d);
        release();
        return result;
    }
    // The indications delivered since the last call.
    std::vector<nlohmann::json> takeIndications()
    {
        std::lock_guard<std::mutex> lock(_m);
        std::vector<nlohmann::json> out;
        out.swap(_indications);
        return out;
    }
    std::vector<Sim::MpTrap> takeTraps()
    {
        std::vector<Sim::MpTrap> all = Sim::Mp::instance().traps();
        std::vector<Sim::MpTrap> out;
        out.swap(_pendingTraps);
        out.insert(out.end(), all.begin() + static_cast<long>(std::min(_trapsSeen, all.size())), all.end());
        _trapsSeen = all.size();
        return out;
    }
    // Changes the simulated server's state between polls; the traps relayed
    // so far are kept for takeTraps.
    void setState(const std::string& pointer, const nlohmann::json& value)
    {
        std::vector<Sim::MpTrap> pending = takeTraps();
        Sim::setState(_root.path(), pointer, value);
        Sim::Mp::instance().reload();
        _pendingTraps = pending;
        _trapsSeen = Sim::Mp::instance().traps().size();
    }
    TempRoot& root() { return _root; }
    Cimom::ObjectManager& om() { return *_om; }
    // A new object manager on the same server, as after a restart: the
    // module is unloaded and loaded again; what it stored stays.
    void restart()
    {
        _server.reset();
        _om.reset();
        _start(_modules);
    }

private:
    void _start(const std::vector<RegisteredModule>& modules)
    {
        _modules = modules;
        startObjectManager(_root, modules, _om, _server);
        _om->addWatcher("root/qnz", [this](const std::string&, const CMPIInstance* ind) {
            std::lock_guard<std::mutex> lock(_m);
            _indications.push_back(Cimom::instanceToJson(ind));
            return true;
        });
    }

    std::vector<RegisteredModule> _modules;
    TempRoot _root;
    std::unique_ptr<Cimom::ObjectManager> _om;
    std::unique_ptr<Cimom::Server> _server;
    std::mutex _m;
    std::vector<nlohmann::json> _indications;
    size_t _trapsSeen = 0;
    std::vector<Sim::MpTrap> _pendingTraps;
};

} // namespace KAVTest

#endif

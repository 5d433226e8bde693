#ifndef KAV_BASESERVERFIXTURE_H
#define KAV_BASESERVERFIXTURE_H
// The base server module loaded into the stand-in object manager on a
// simulated server under a private root, asked as a management client and
// as the other providers ask, with the alerts it delivers collected.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CmpiCpp.h"
#include "IndicationDB.h"
#include "Layout.h"
#include "ModuleHarness.h"
#include "Mp.h"
#include "ObjectManager.h"
#include "OmObjects.h"
#include "Server.h"
#include "TestSupport.h"

namespace {

using nlohmann::json;

const char* const csClass = "KAV_ComputerSystem";
// 2026-01-20 08:00:00 UTC: after the simulated event log's entries.
const char* const bootTime = "20260120080000.000000+000";
const time_t bootSeconds = 1768896000;

class BaseServerFixture {
public:
    explicit BaseServerFixture(const std::string& profile, const std::function<void(const std::string&)>& edit = {})
    {
        Sim::layout(Sim::builtInProfile(profile), _root.path());
        if (edit)
            edit(_root.path());
        Sim::Mp::instance().reload();
        start();
    }
    ~BaseServerFixture() { stop(); }

    void start()
    {
        KAVTest::startObjectManager(_root, MODULE_DIR, "KAVBaseServer.reg", "libKAVBaseServerProvider.so", _om,
                                    _server);
        _watch = _om->addWatcher("root/qnz", [this](const std::string&, const CMPIInstance* ind) {
            _indications.push_back(Cimom::instanceToJson(ind));
            return true;
        });
        // The hypervisor's identity as the host publishes it; the
        // alternate boot bank is not the running one.
        hypervisor("VMware ESXi 7.0.3 Alt Boot Bank", "20250101000000.000000+000");
        hypervisor("VMware ESXi 7.0.3 build-21930508", bootTime);
    }
    void stop()
    {
        if (_om)
            _om->removeWatcher(_watch);
        _server.reset();
        _om.reset();
    }
    void hypervisor(const std::string& name, const std::string& start)
    {
        json quoted = name;
        call({{"op", "create"},
              {"path", "root/cimv2:VMware_HypervisorSoftwareIdentity.InstanceID=" + quoted.dump()},
              {"properties",
               {{{"name", "ElementName"}, {"type", "string"}, {"value", name}},
                {{"name", "LastStartTime"}, {"type", "dateTime"}, {"value", start}}}}});
    }

    json call(const json& request)
    {
        json answer = _server->handle(request, "root");
        EXPECT_TRUE(answer["ok"].get<bool>()) << request.dump() << " -> " << answer.dump();
        return answer;
    }
    json tryCall(const json& request) { return _server->handle(request, "root"); }
    json instances(const std::string& cls)
    {
        return call({{"op", "enumerate"}, {"namespace", "root/qnz"}, {"class", cls}})["instances"];
    }
    json get(const std::string& path) { return call({{"op", "get"}, {"path", path}})["instances"][0]; }
    std::set<std::string> associatorNames(const std::string& path, const std::string& assocClass)
    {
        json paths = call({{"op", "associatorNames"}, {"path", path}, {"assocClass", assocClass}})["paths"];
        return std::set<std::string>(paths.begin(), paths.end());
    }
    json associators(const std::string& path, const std::string& assocClass)
    {
        return call({{"op", "associators"}, {"path", path}, {"assocClass", assocClass}})["instances"];
    }
    static json property(const json& inst, const std::string& name)
    {
        for (const json& p : inst["properties"])
            if (p["name"] == name)
                return p["value"];
        return json();
    }
    static bool has(const json& inst, const std::string& name)
    {
        for (const json& p : inst["properties"])
            if (p["name"] == name)
                return true;
        return false;
    }

    // A method as a client calls it: the answer, "ok" false on a failure.
    json clientInvoke(const std::string& method, const json& args)
    {
        return tryCall({{"op", "invoke"}, {"path", std::string("root/qnz:") + csClass}, {"method", method},
                        {"args", args}});
    }
    // A method as the providers call it, on the executive's thread: the
    // return value, or the CIM status it failed with as {"rc": n}.
    json providerInvoke(const std::string& path, const std::string& method, const json& args)
    {
        Cimom::OmContext* ctx = _om->requestContext("root");
        CMPIObjectPath* op = Cimom::parseObjectPath(path);
        CMPIArgs* in = KAVTest::executiveArgs();
        for (const json& a : args) {
            if (a["type"] == "string") {
                std::string s = a["value"];
                in->ft->addArg(in, a["name"].get<std::string>().c_str(), reinterpret_cast<const CMPIValue*>(s.c_str()),
                               CMPI_chars);
            } else {
                CMPIValue u;
                u.uint16 = a["value"].get<uint16_t>();
                in->ft->addArg(in, a["name"].get<std::string>().c_str(), &u, CMPI_uint16);
            }
        }
        json result;
        try {
            CMPIData d = _om->invokeMethod(Cimom::contextOf(ctx), op, method.c_str(), in, nullptr);
            result = Cimom::dataToJson(d);
            Cimom::freeData(d);
        } catch (const CmpiCpp::CmpiStatus& s) {
            result = {{"rc", static_cast<int>(s.getRC())}};
        }
        in->ft->release(in);
        op->ft->release(op);
        Cimom::deleteContext(ctx);
        return result;
    }
    json performWork()
    {
        return providerInvoke("root/qnz:KAV_AutoStartBaseServer.ProviderName=\"KAVBaseServer\"", "PerformWork", {});
    }
    json post(const std::string& cls, uint16_t status)
    {
        return providerInvoke(std::string("root/qnz:") + csClass, "PostStatus",
                              {{{"name", "ClassName"}, {"type", "string"}, {"value", cls}},
                               {{"name", "Status"}, {"type", "uint16"}, {"value", status}}});
    }
    // A subscription to the base server's alerts: indications enabled.
    void subscribe(const std::string& destination = "http://localhost:5999")
    {
        std::string keys = ",Name=\"kavtest\",SystemCreationClassName=\"CIM_ComputerSystem\",SystemName=\"localhost\"";
        std::string filter = call({{"op", "create"},
                                   {"path", "root/interop:CIM_IndicationFilter.CreationClassName=\"CIM_IndicationFilter\"" + keys},
                                   {"properties",
                                    {{{"name", "Query"}, {"type", "string"}, {"value", "SELECT * FROM KAV_BaseServerIndication"}},
                                     {{"name", "SourceNamespace"}, {"type", "string"}, {"value", "root/qnz"}}}}})["path"];
        std::string handler =
            call({{"op", "create"},
                  {"path", "root/interop:CIM_IndicationHandlerCIMXML.CreationClassName=\"CIM_IndicationHandlerCIMXML\"" + keys},
                  {"properties", {{{"name", "Destination"}, {"type", "string"}, {"value", destination}}}}})["path"];
        json f = filter, h = handler;
        call({{"op", "create"},
              {"path", "root/interop:CIM_IndicationSubscription.Filter=" + f.dump() + ",Handler=" + h.dump()},
              {"properties", {{{"name", "Filter"}, {"type", "ref"}, {"value", filter}},
                              {{"name", "Handler"}, {"type", "ref"}, {"value", handler}}}}});
    }
    // The event numbers delivered since the last take, in order, told
    // apart by the catalogue's texts, which every alert carries (0 for an
    // alert of no event of the catalogue).
    std::vector<int> takeEvents()
    {
        Logger log("BaseServerTest");
        KAV::IndicationDB db(log, "KAV_BaseServerIndication");
        std::vector<int> events;
        for (const json& i : _indications) {
            int found = 0;
            for (int n : {1, 2, 4, 100, 101, 102, 103, 200, 201, 202, 203, 204}) {
                KAV::IndDBRec rec;
                std::string summary = property(i, "Summary");
                if (db.getRecord(n, rec) == 0 && property(i, "Description") == rec.getDescription() &&
                    property(i, "EventID") == rec.getWBEMEventID() && summary.rfind(rec.getSummary(), 0) == 0 &&
                    (found == 0 || summary == rec.getSummary()))
                    found = n;
            }
            events.push_back(found);
        }
        _taken.insert(_taken.end(), _indications.begin(), _indications.end());
        _indications.clear();
        return events;
    }
    const json& taken(size_t fromEnd) const { return _taken[_taken.size() - 1 - fromEnd]; }
    std::string csPath() { return instances(csClass)[0]["path"]; }

    KAVTest::TempRoot _root;
    std::unique_ptr<Cimom::ObjectManager> _om;
    std::unique_ptr<Cimom::Server> _server;
    int _watch = 0;
    std::vector<json> _indications, _taken;
};

} // namespace

#endif

// The base server module in the stand-in object manager, asked as a
// management client and as the other providers ask, on the simulated rack
// server, a blade and a partitioned server of several blades.

#include <map>
#include <set>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "Backends.h"
#include "CmpiCpp.h"
#include "HostSeam.h"
#include "Layout.h"
#include "Mp.h"
#include "ObjectManager.h"
#include "OmObjects.h"
#include "Server.h"
#include "TestSupport.h"

using nlohmann::json;

namespace {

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
        std::string reg = KAVTest::readFile(std::string(MODULE_DIR) + "/KAVBaseServer.reg");
        std::string lines;
        for (const std::string& line : KAVTest::splitLines(reg)) {
            size_t at = line.find("libKAVBaseServerProvider.so");
            lines += (at == std::string::npos ? line : line.substr(0, at) + MODULE_DIR + "/" + line.substr(at)) + "\n";
        }
        KAVTest::writeFile(_root("/etc/kavcimom/providers.reg"), lines);
        Cimom::Config config;
        config.registrations = _root("/etc/kavcimom/providers.reg");
        config.classes = CIMOM_CLASSES;
        config.log = [](const std::string&) {};
        _om.reset(new Cimom::ObjectManager(config));
        _server.reset(new Cimom::Server(*_om, _root("/var/run/kavcimom.sock")));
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
        CMPIValue v;
        v.boolean = 1;
        Cimom::contextOf(ctx)->ft->addEntry(Cimom::contextOf(ctx), "kavexecutive", &v, CMPI_boolean);
        CMPIObjectPath* op = Cimom::parseObjectPath(path);
        CMPIArgs* in = Cimom::newArgs();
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
    void subscribe()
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
                  {"properties", {{{"name", "Destination"}, {"type", "string"}, {"value", "http://localhost:5999"}}}}})["path"];
        json f = filter, h = handler;
        call({{"op", "create"},
              {"path", "root/interop:CIM_IndicationSubscription.Filter=" + f.dump() + ",Handler=" + h.dump()},
              {"properties", {{{"name", "Filter"}, {"type", "ref"}, {"value", filter}},
                              {{"name", "Handler"}, {"type", "ref"}, {"value", handler}}}}});
    }
    // The event numbers delivered since the last take, in order.
    std::vector<int> takeEvents()
    {
        std::vector<int> events;
        for (const json& i : _indications)
            events.push_back(std::stoi(property(i, "EventID").get<std::string>()));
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

// ---- the instance graph ----------------------------------------------------------

struct ProfileCase {
    const char* profile;
    bool tarnwick;
    int blades; // chassis, packages and, on a Tarnwick server, server products
    int roms;
    int cplds;
};

class Graph : public ::testing::TestWithParam<ProfileCase> {};

TEST_P(Graph, PublishesEveryClassOnceAsBuilt)
{
    const ProfileCase& c = GetParam();
    BaseServerFixture fx(c.profile);
    int t = c.tarnwick ? 1 : 0;
    std::map<std::string, size_t> expected = {
        {"KAV_ComputerSystem", 1},
        {"KAV_OperatingSystem", 1},
        {"KAV_RunningOS", 1},
        {"KAV_InstalledOS", 1},
        {"KAV_ComputerSystemChassis", c.blades},
        {"KAV_ComputerSystemPackage", c.blades},
        {"KAV_KAVSoftwareIdentity", 1},
        {"KAV_KAVInstalledSoftwareIdentity", 1},
        {"KAV_CPLDFirmware", c.cplds},
        {"KAV_CPLDElementFirmwareIdentity", c.cplds},
        {"KAV_CPLDInstalledFirmwareIdentity", c.cplds},
        {"KAV_SystemFirmware", c.roms},
        {"KAV_SystemElementFirmwareIdentity", c.roms},
        {"KAV_SystemInstalledFirmwareIdentity", c.roms},
        {"KAV_AggregateProduct", t},
        {"KAV_ServerProduct", t * c.blades},
        {"KAV_ServerProductPhysicalComponent", t * c.blades},
        {"KAV_ProductParentChild", t * c.blades},
    };
    for (const auto& e : expected)
        EXPECT_EQ(e.second, fx.instances(e.first).size()) << e.first;

    // Every instance is found again by its own path.
    for (const auto& e : expected)
        for (const json& inst : fx.instances(e.first))
            EXPECT_EQ(inst["path"], fx.get(inst["path"])["path"]) << e.first;

    json cs = fx.instances(csClass)[0];
    std::string host = fx.property(cs, "Name");
    EXPECT_EQ(host, fx.property(cs, "ElementName"));
    EXPECT_EQ("DNSName", fx.property(cs, "NameFormat"));
    EXPECT_EQ(json({"not set"}), fx.property(cs, "Roles"));
    EXPECT_EQ(5, fx.property(cs, "EnabledState"));
    EXPECT_EQ(12, fx.property(cs, "RequestedState"));
    json info = fx.property(cs, "OtherIdentifyingInfo");
    ASSERT_EQ(7u, info.size());
    EXPECT_EQ(fx.property(cs, "Model").get<std::string>() + ":" + fx.property(cs, "SerialNumber").get<std::string>(),
              info[2]);
    EXPECT_EQ(fx.property(cs, "IdentifyingNumber"), info[0]);
    EXPECT_EQ("x86-vmwarehost", info[6]);
    if (c.tarnwick) {
        EXPECT_EQ(json({2, 32569, 32572}), fx.property(cs, "Dedicated"));
        EXPECT_TRUE(fx.has(cs, "PartitionNumber"));
    } else {
        EXPECT_EQ(json({0}), fx.property(cs, "Dedicated"));
        EXPECT_FALSE(fx.has(cs, "PartitionNumber"));
    }

    // The operating system carries the hypervisor's caption and boot time.
    json os = fx.instances("KAV_OperatingSystem")[0];
    EXPECT_EQ("VMware ESXi 7.0.3 build-21930508", fx.property(os, "Caption"));
    EXPECT_EQ(bootTime, fx.property(os, "LastBootUpTime"));
    EXPECT_EQ(39, fx.property(os, "OSType"));
    EXPECT_EQ(json({"Operating System is operating properly"}), fx.property(os, "StatusDescriptions"));
    for (const char* assoc : {"KAV_RunningOS", "KAV_InstalledOS"}) {
        EXPECT_EQ(std::set<std::string>{os["path"]}, fx.associatorNames(fx.csPath(), assoc)) << assoc;
        // Instances reached through associations carry no roll-up.
        json back = fx.associators(os["path"], assoc);
        ASSERT_EQ(1u, back.size());
        EXPECT_FALSE(fx.has(back[0], "OperationalStatus"));
        EXPECT_EQ("00000000000000.000000:000", fx.property(back[0], "TimeOfLastStateChange"));
    }

    // Chassis: tag "1" on an ordinary server, the bay on a Tarnwick one;
    // every package names the one system, so its associators are every chassis.
    std::set<std::string> chassisPaths, tags;
    for (const json& ch : fx.instances("KAV_ComputerSystemChassis")) {
        chassisPaths.insert(ch["path"].get<std::string>());
        tags.insert(fx.property(ch, "Tag").get<std::string>());
    }
    EXPECT_EQ(chassisPaths, fx.associatorNames(fx.csPath(), "KAV_ComputerSystemPackage"));
    EXPECT_EQ(static_cast<size_t>(c.blades), tags.size());
    if (!c.tarnwick) {
        json ch = fx.instances("KAV_ComputerSystemChassis")[0];
        EXPECT_EQ(std::set<std::string>{"1"}, tags);
        EXPECT_EQ(fx.property(cs, "Model"), fx.property(ch, "ElementName"));
        EXPECT_EQ(fx.property(cs, "Model"), fx.property(ch, "Model"));
        EXPECT_EQ("Physical Package for this system", fx.property(ch, "Caption"));
        EXPECT_EQ(json({"System is Functional"}), fx.property(ch, "StatusDescriptions"));
        EXPECT_EQ(true, fx.property(ch, "PoweredOn"));
    }
    for (const json& p : fx.instances("KAV_ComputerSystemPackage"))
        EXPECT_EQ(fx.property(cs, "IdentifyingNumber"), fx.property(p, "PlatformGUID"));

    // The provider package.
    json sw = fx.instances("KAV_KAVSoftwareIdentity")[0];
    EXPECT_EQ("QNZ:KAV_KAVSoftwareIdentity-1", fx.property(sw, "InstanceID"));
    EXPECT_EQ("03.15.00", fx.property(sw, "VersionString"));
    EXPECT_EQ(3, fx.property(sw, "MajorVersion"));
    EXPECT_EQ(15, fx.property(sw, "MinorVersion"));
    EXPECT_EQ(0, fx.property(sw, "RevisionNumber"));
    EXPECT_EQ(json({39}), fx.property(sw, "TargetOSTypes"));
    EXPECT_NE(std::string::npos, fx.property(sw, "Description").get<std::string>().find("notifications.  \n\nThe WBEM"));
    EXPECT_EQ(std::set<std::string>{sw["path"]}, fx.associatorNames(fx.csPath(), "KAV_KAVInstalledSoftwareIdentity"));
    EXPECT_EQ(std::set<std::string>{fx.csPath()}, fx.associatorNames(sw["path"], "KAV_KAVInstalledSoftwareIdentity"));

    // System ROM images: the active one current, a redundant one fallback.
    std::map<std::string, json> status;
    for (const json& a : fx.instances("KAV_SystemElementFirmwareIdentity"))
        status[fx.property(a, "Antecedent")] = fx.property(a, "ElementSoftwareStatus");
    for (const json& fw : fx.instances("KAV_SystemFirmware")) {
        std::string id = fx.property(fw, "InstanceID");
        EXPECT_EQ(json({6, id == "QNZ:KAV_SystemFirmware:1" ? 2 : 4}), status[fw["path"]]) << id;
        EXPECT_EQ("VYR", fx.property(fw, "Manufacturer"));
    }

    // Programmable logic devices: all linked to the system.
    std::set<std::string> cplds;
    for (const json& fw : fx.instances("KAV_CPLDFirmware"))
        cplds.insert(fw["path"].get<std::string>());
    EXPECT_EQ(cplds, fx.associatorNames(fx.csPath(), "KAV_CPLDElementFirmwareIdentity"));

    // Products of a partitioned server: each blade's product belongs to its
    // chassis and to the whole system's product.
    if (c.tarnwick) {
        std::string aggregate = fx.instances("KAV_AggregateProduct")[0]["path"];
        std::set<std::string> products;
        for (const json& p : fx.instances("KAV_ServerProduct")) {
            products.insert(p["path"].get<std::string>());
            EXPECT_EQ(fx.property(p, "Name"), fx.property(p, "Version"));
        }
        EXPECT_EQ(products, fx.associatorNames(aggregate, "KAV_ProductParentChild"));
        for (const std::string& ch : chassisPaths) {
            std::set<std::string> own = fx.associatorNames(ch, "KAV_ServerProductPhysicalComponent");
            ASSERT_EQ(1u, own.size()) << ch;
            EXPECT_EQ(1u, products.count(*own.begin()));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Profiles, Graph,
                         ::testing::Values(ProfileCase{"default", false, 1, 2, 0}, ProfileCase{"blade", true, 1, 2, 0},
                                           ProfileCase{"partitioned", true, 3, 2, 2}),
                         [](const ::testing::TestParamInfo<ProfileCase>& i) { return std::string(i.param.profile); });

} // namespace

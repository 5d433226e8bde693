// The memory module in the stand-in object manager on the simulated
// servers, asked as a management client asks and driven as the executive
// drives it.

#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "Backends.h"
#include "Host/HostSeam.h"
#include "Layout.h"
#include "MemoryRom.h"
#include "ModuleHarness.h"
#include "Mp.h"
#include "ObjectManager.h"
#include "OmObjects.h"
#include "Server.h"
#include "TestSupport.h"

using nlohmann::json;

namespace {

const char* const autostartPath = "root/qnz:KAV_AutoStartMemory.ProviderName=\"KAVMemory\"";

class MemoryModule : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override { start(GetParam()); }
    void TearDown() override
    {
        _server.reset();
        _om.reset();
        Sim::MemoryRom::instance().load(nullptr);
        Sim::Clock::instance().setReal();
    }
    void start(const std::string& profile, std::function<void(Sim::json&)> edit = nullptr)
    {
        // The memory services' polls run ten thousand times faster.
        Sim::Clock::instance().setScaled(10000.0);
        Sim::Profile p = Sim::builtInProfile(profile);
        if (edit)
            edit(p.doc);
        Sim::layout(p, _root.path());
        Sim::Mp::instance().reload();
        Sim::MemoryRom::instance().reload();
        std::string reg = KAVTest::readFile(std::string(MODULE_DIR) + "/KAVMemory.reg");
        std::string lines;
        for (const std::string& line : KAVTest::splitLines(reg)) {
            size_t at = line.find("libKAVMemoryProvider.so");
            lines += (at == std::string::npos ? line : line.substr(0, at) + MODULE_DIR + "/" + line.substr(at)) + "\n";
        }
        KAVTest::writeFile(_root("/etc/kavcimom/providers.reg"), lines);
        Cimom::Config config;
        config.registrations = _root("/etc/kavcimom/providers.reg");
        config.classes = CIMOM_CLASSES;
        config.log = [](const std::string&) {};
        _om.reset(new Cimom::ObjectManager(config));
        _server.reset(new Cimom::Server(*_om, _root("/var/run/kavcimom.sock")));
    }
    json call(const json& request)
    {
        json answer = _server->handle(request, "root");
        EXPECT_TRUE(answer["ok"].get<bool>()) << request.dump() << " -> " << answer.dump();
        return answer;
    }
    json names(const std::string& cls)
    {
        return call({{"op", "enumerateNames"}, {"namespace", "root/qnz"}, {"class", cls}})["paths"];
    }
    json instances(const std::string& cls)
    {
        return call({{"op", "enumerate"}, {"namespace", "root/qnz"}, {"class", cls}})["instances"];
    }
    std::set<std::string> associatorNames(const std::string& path, const std::string& assocClass)
    {
        json paths = call({{"op", "associatorNames"}, {"path", path}, {"assocClass", assocClass}})["paths"];
        return std::set<std::string>(paths.begin(), paths.end());
    }
    static json property(const json& inst, const std::string& name)
    {
        for (const json& p : inst["properties"])
            if (p["name"] == name)
                return p["value"];
        return json();
    }
    json performWork()
    {
        Cimom::OmContext* ctx = _om->requestContext("root");
        CMPIArgs* in = KAVTest::executiveArgs();
        CMPIObjectPath* op = Cimom::parseObjectPath(autostartPath);
        CMPIData d = _om->invokeMethod(Cimom::contextOf(ctx), op, "PerformWork", in, nullptr);
        json result = Cimom::dataToJson(d);
        Cimom::freeData(d);
        in->ft->release(in);
        op->ft->release(op);
        Cimom::deleteContext(ctx);
        return result;
    }
    void subscribe()
    {
        std::string keys = ",Name=\"mem\",SystemCreationClassName=\"CIM_ComputerSystem\",SystemName=\"localhost\"";
        std::string filter =
            call({{"op", "create"},
                  {"path", "root/interop:CIM_IndicationFilter.CreationClassName=\"CIM_IndicationFilter\"" + keys},
                  {"properties",
                   {{{"name", "Query"}, {"type", "string"}, {"value", "SELECT * FROM KAV_MemoryIndication"}},
                    {{"name", "SourceNamespace"}, {"type", "string"}, {"value", "root/qnz"}}}}})["path"];
        std::string handler =
            call({{"op", "create"},
                  {"path", "root/interop:CIM_ListenerDestinationCIMXML.CreationClassName=\"CIM_ListenerDestinationCIMXML\"" + keys},
                  {"properties", {{{"name", "Destination"}, {"type", "string"}, {"value", "http://127.0.0.1:9/"}}}}})["path"];
        json f = filter, h = handler;
        call({{"op", "create"},
              {"path", "root/interop:CIM_IndicationSubscription.Filter=" + f.dump() + ",Handler=" + h.dump()},
              {"properties", {{{"name", "Filter"}, {"type", "ref"}, {"value", filter}},
                              {{"name", "Handler"}, {"type", "ref"}, {"value", handler}}}}});
    }
    // Runs "PerformWork" until at least atLeast traps (of the given specific
    // number, or of any number for 0) have been relayed: the memory services
    // see an event on one of their next polls.
    std::vector<Sim::MpTrap> workUntilTraps(size_t atLeast, uint32_t number = 0)
    {
        KAVTest::eventually(
            [&] {
                EXPECT_EQ(0, performWork()["value"].get<int>());
                return (number ? trapsNumbered(number) : Sim::Mp::instance().traps()).size() >= atLeast;
            },
            1000);
        return Sim::Mp::instance().traps();
    }

    static std::vector<Sim::MpTrap> trapsNumbered(uint32_t number)
    {
        std::vector<Sim::MpTrap> out;
        for (const Sim::MpTrap& t : Sim::Mp::instance().traps())
            if (t.specific == number)
                out.push_back(t);
        return out;
    }
    static uint32_t integer(const Sim::MpTrap::Binding& b)
    {
        uint32_t v = 0;
        for (size_t i = 0; i < 4 && i < b.data.size(); ++i)
            v |= uint32_t(b.data[i]) << (8 * i);
        return v;
    }

    KAVTest::TempRoot _root;
    std::unique_ptr<Cimom::ObjectManager> _om;
    std::unique_ptr<Cimom::Server> _server;
};

// Boards, modules, their slots and locations: never two with one path,
// and every association ties two elements that are published.
TEST_P(MemoryModule, PublishesDistinctElementsTiedByTheirAssociations)
{
    std::map<std::string, size_t> counts;
    for (const char* cls : {"KAV_MemoryBoard", "KAV_MemoryBoardSlot", "KAV_MemoryBoardSlotLocation",
                            "KAV_MemoryModule", "KAV_MemoryModuleSlot", "KAV_MemoryModuleSlotLocation"}) {
        SCOPED_TRACE(cls);
        json paths = names(cls);
        std::set<std::string> distinct(paths.begin(), paths.end());
        EXPECT_EQ(paths.size(), distinct.size());
        counts[cls] = paths.size();
    }
    EXPECT_GE(counts["KAV_MemoryBoard"], 1u);
    EXPECT_EQ(counts["KAV_MemoryBoard"], counts["KAV_MemoryBoardSlot"]);
    EXPECT_EQ(counts["KAV_MemoryModuleSlot"], counts["KAV_MemoryModuleSlotLocation"]);
    EXPECT_GE(counts["KAV_MemoryModuleSlot"], counts["KAV_MemoryModule"]);
    if (std::string(GetParam()) == "default") {
        EXPECT_EQ(2u, counts["KAV_MemoryBoard"]); // one per processor
        EXPECT_EQ(8u, counts["KAV_MemoryModule"]);
    }
    ASSERT_EQ(1u, names("KAV_Memory").size());
    ASSERT_EQ(1u, names("KAV_MemoryCollection").size());

    // Each association class: its two roles, key order and the classes of
    // its ends; the ends owned by this module are followed both ways.
    struct Row {
        const char* assoc;
        const char* first;
        const char* second;
        const char* firstClass;
        const char* secondClass;
        size_t perModule; // instances per module (0: not counted so)
    };
    const Row rows[] = {
        {"KAV_MemoryModuleOnBoard", "GroupComponent", "PartComponent", "KAV_MemoryBoard", "KAV_MemoryModule", 1},
        {"KAV_MemoryModuleInSlot", "Antecedent", "Dependent", "KAV_MemoryModuleSlot", "KAV_MemoryModule", 1},
        {"KAV_RealizesMemoryModule", "Dependent", "Antecedent", "KAV_Memory", "KAV_MemoryModule", 1},
        {"KAV_MemoryModuleSlotElementLocation", "PhysicalLocation", "Element", "KAV_MemoryModuleSlotLocation",
         "KAV_MemoryModuleSlot", 0},
        {"KAV_MemoryModuleSlotOnBoard", "GroupComponent", "PartComponent", "KAV_MemoryBoard",
         "KAV_MemoryModuleSlot", 0},
        {"KAV_MemoryBoardSlotElementLocation", "PhysicalLocation", "Element", "KAV_MemoryBoardSlotLocation",
         "KAV_MemoryBoardSlot", 0},
        {"KAV_MemoryBoardInSlot", "Antecedent", "Dependent", "KAV_MemoryBoardSlot", "KAV_MemoryBoard", 0},
        {"KAV_MemberOfMemoryCollection", "Collection", "Member", "KAV_MemoryCollection", nullptr, 0},
        {"KAV_HostedMemoryCollection", "Antecedent", "Dependent", "KAV_ComputerSystem", "KAV_MemoryCollection", 0},
        {"KAV_SystemMemory", "GroupComponent", "PartComponent", "KAV_ComputerSystem", "KAV_Memory", 0},
        {"KAV_SystemMemoryBoard", "GroupComponent", "PartComponent", "KAV_ComputerSystemChassis", "KAV_MemoryBoard", 0},
        {"KAV_SystemMemoryModule", "GroupComponent", "PartComponent", "KAV_ComputerSystemChassis", "KAV_MemoryModule",
         1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.assoc);
        json links = instances(row.assoc);
        EXPECT_FALSE(links.empty());
        if (row.perModule) {
            EXPECT_EQ(counts["KAV_MemoryModule"] * row.perModule, links.size());
        }
        for (const json& l : links) {
            ASSERT_EQ(2u, l["properties"].size());
            EXPECT_EQ(row.first, l["properties"][0]["name"]);
            EXPECT_EQ(row.second, l["properties"][1]["name"]);
            std::string a = property(l, row.first), b = property(l, row.second);
            EXPECT_NE(std::string::npos, a.find(std::string(":") + row.firstClass + "."));
            if (row.secondClass) {
                EXPECT_NE(std::string::npos, b.find(std::string(":") + row.secondClass + "."));
            }
            std::string own = a.find("KAV_Computer") == std::string::npos ? a : b;
            std::string other = own == a ? b : a;
            EXPECT_EQ(1u, associatorNames(own, row.assoc).count(other));
        }
    }
    EXPECT_TRUE(names("KAV_SystemMemoryModuleSlot").empty());
    EXPECT_TRUE(instances("KAV_MemoryCollection")[0]["properties"].size() == 6);
}

INSTANTIATE_TEST_SUITE_P(Profiles, MemoryModule, ::testing::Values("default", "board", "blade"));

class MemoryEvents : public MemoryModule {};

// A DIMM that turns degraded is reported once with trap 6056; a second
// DIMM failing later raises its own alert and the first is not repeated,
// whatever the rebuild did to the order of the instances.
TEST_P(MemoryEvents, DegradedModuleIsReportedOnceWithItsTrap)
{
    subscribe();
    EXPECT_EQ(0, performWork()["value"].get<int>());
    ASSERT_TRUE(Sim::Mp::instance().traps().empty());

    // Board 0, DIMM 3 takes an uncorrectable error; the mirror takes over,
    // so the redundancy is degraded as well.
    Sim::MemoryRom::instance().setDimmStatus(0, 3, 1);
    Sim::MemoryRom::instance().queueEvent(2, 2, (0 << 8) | 3, 0);
    workUntilTraps(1);
    std::vector<Sim::MpTrap> module = trapsNumbered(6056), redundancy = trapsNumbered(2005);
    ASSERT_EQ(1u, module.size());
    ASSERT_EQ(1u, redundancy.size());
    const Sim::MpTrap& t = module[0];
    EXPECT_EQ(6u, t.generic);
    ASSERT_EQ(7u, t.bindings.size());
    EXPECT_EQ((std::vector<uint8_t>{12, 0, 0, 0}), t.bindings[0].data);
    std::vector<uint32_t> boardIndexOid = {1, 3, 6, 1, 4, 1, 47011, 6, 2, 14, 11, 1, 1};
    ASSERT_EQ(boardIndexOid.size() + 2, t.bindings[2].oid.size());
    EXPECT_TRUE(std::equal(boardIndexOid.begin(), boardIndexOid.end(), t.bindings[2].oid.begin()));
    EXPECT_EQ(integer(t.bindings[3]), t.bindings[2].oid.back()); // the module index closes every identifier
    EXPECT_EQ(16384u * 1024u, integer(t.bindings[5]));
    EXPECT_EQ("DR4-16G72-2666A", std::string(t.bindings[4].data.begin(), t.bindings[4].data.end()));
    ASSERT_EQ(3u, redundancy[0].bindings.size());
    EXPECT_EQ(65535u, integer(redundancy[0].bindings[2]));

    // Another DIMM fails later, set in the server's state as a person does
    // with kavsim set: only it is reported.
    Sim::setState(_root.path(), "/memory/dimms/4/status", "degraded");
    Sim::setState(_root.path(), "/memory/events", json::array({{{"type", 2}, {"action", 2}, {"data", 5}}}));
    workUntilTraps(2, 6056);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(0, performWork()["value"].get<int>());
    module = trapsNumbered(6056);
    ASSERT_EQ(2u, module.size());
    EXPECT_NE(integer(module[0].bindings[3]), integer(module[1].bindings[3]));
    EXPECT_EQ(1u, trapsNumbered(2005).size());
}

// The mirror a DIMM's failure degraded is restored once the DIMM is
// repaired: event 4 with trap 2006, flags 8, once.
TEST_P(MemoryEvents, RestoredRedundancyIsReportedOnceWithItsTrap)
{
    subscribe();
    EXPECT_EQ(0, performWork()["value"].get<int>());
    Sim::MemoryRom::instance().setDimmStatus(0, 3, 1);
    Sim::MemoryRom::instance().queueEvent(2, 2, (0 << 8) | 3, 0);
    workUntilTraps(1, 2005);
    ASSERT_EQ(1u, trapsNumbered(2005).size());
    ASSERT_TRUE(trapsNumbered(2006).empty());

    // Repaired: the ROM reports the mirror whole again.
    Sim::MemoryRom::instance().setDimmStatus(0, 3, 0);
    Sim::setState(_root.path(), "/memory/subsystemStatus", 1);
    Sim::MemoryRom::instance().reload();
    Sim::MemoryRom::instance().queueEvent(1, 0, (0 << 8) | 3, 0);
    workUntilTraps(1, 2006);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(0, performWork()["value"].get<int>());
    std::vector<Sim::MpTrap> restored = trapsNumbered(2006);
    ASSERT_EQ(1u, restored.size());
    EXPECT_EQ(6u, restored[0].generic);
    ASSERT_EQ(3u, restored[0].bindings.size());
    EXPECT_EQ((std::vector<uint8_t>{8, 0, 0, 0}), restored[0].bindings[0].data);
    EXPECT_EQ(65535u, integer(restored[0].bindings[2]));
    EXPECT_EQ(1u, trapsNumbered(2005).size());
}

INSTANTIATE_TEST_SUITE_P(Default, MemoryEvents, ::testing::Values("default"));

} // namespace

namespace {

// Servers whose memory tables lack a part: without a redundancy record no
// set and none of its associations; with the firmware tables unreadable no
// system memory, so nothing to realize, and the module keeps working.
class MemoryGaps : public MemoryModule {
protected:
    void SetUp() override {}
};

TEST_F(MemoryGaps, MissingRecordsLeaveOutTheirElementsOnly)
{
    struct Case {
        const char* what;
        std::function<void(Sim::json&)> edit;
        std::map<std::string, size_t> counts;
    } cases[] = {
        {"no redundancy record", nullptr,
         {{"KAV_MemoryRedundancySet", 0}, {"KAV_HostedMemoryRedundancySet", 0},
          {"KAV_MemberOfMemoryRedundancySet", 0}, {"KAV_Memory", 1}, {"KAV_SystemMemory", 1},
          {"KAV_MemoryModule", 8}, {"KAV_RealizesMemoryModule", 8}, {"KAV_MemoryBoard", 2}}},
        {"no firmware tables", [](Sim::json& p) { p.erase("smbios"); },
         {{"KAV_Memory", 0}, {"KAV_SystemMemory", 0}, {"KAV_RealizesMemoryModule", 0}, {"KAV_MemoryModule", 0},
          {"KAV_MemoryBoard", 0}, {"KAV_MemoryCollection", 1}, {"KAV_HostedMemoryCollection", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start("smbiosonly", c.edit);
        for (const auto& [cls, n] : c.counts) {
            EXPECT_EQ(n, names(cls).size()) << cls;
        }
        EXPECT_EQ(0, performWork()["value"].get<int>());
        TearDown();
    }
}

// The firmware tables as the host's device gives them, until the memory
// services' library holds its records: from then on every open fails, as
// a device that stops answering does.
class TablesReadOnce : public Sim::Node {
public:
    explicit TablesReadOnce(std::string bytes) : _bytes(std::move(bytes)) {}
    long read(void* buf, size_t len) override
    {
        size_t n = std::min(len, _bytes.size() - _at);
        memcpy(buf, _bytes.data() + _at, n);
        _at += n;
        return static_cast<long>(n);
    }
    long write(const void*, size_t) override { return -1; }
    int ioctl(unsigned long, void*) override { return -1; }
    short pollEvents(short) override { return 0; }

    // Whether the module's memory services have made their records.
    static bool servicesLoaded()
    {
        void* lib = dlopen("libKAVMemoryMRA.so", RTLD_LAZY | RTLD_NOLOAD);
        if (lib == nullptr)
            return false;
        void** services = static_cast<void**>(dlsym(lib, "gResMemMRI"));
        bool loaded = services != nullptr && *services != nullptr;
        dlclose(lib);
        return loaded;
    }

private:
    std::string _bytes;
    size_t _at = 0;
};

// The tables read by the memory services and unreadable by the time the
// system memory is read: the modules are published without it, and none
// is tied to a system memory that is not there.
TEST_F(MemoryGaps, ModulesWithoutTheSystemMemoryRealizeNothing)
{
    const char* const device = "/vmfs/devices/char/mem/smbios";
    Sim::Devices::instance().serve(
        "tables read once", [&](const std::string& p) { return p == device; },
        [&](const std::string&, int) -> std::unique_ptr<Sim::Node> {
            if (TablesReadOnce::servicesLoaded()) {
                errno = EIO;
                return nullptr;
            }
            return std::unique_ptr<Sim::Node>(new TablesReadOnce(KAVTest::readFile(_root(device))));
        });
    struct Serving {
        ~Serving() { Sim::Devices::instance().stopServing("tables read once"); }
    } serving;
    start("smbiosonly");
    EXPECT_EQ(8u, names("KAV_MemoryModule").size());
    EXPECT_EQ(2u, names("KAV_MemoryBoard").size());
    for (const char* cls : {"KAV_Memory", "KAV_SystemMemory", "KAV_RealizesMemoryModule"})
        EXPECT_TRUE(names(cls).empty()) << cls;
    EXPECT_EQ(8u, instances("KAV_MemoryModuleOnBoard").size());
    EXPECT_EQ(0, performWork()["value"].get<int>());
}

// A memory board that fails is reported with event 2, once, and without a
// trap.
TEST_F(MemoryGaps, AFailedBoardIsReportedOnceWithoutATrap)
{
    start("board");
    std::vector<json> alerts;
    int watch = _om->addWatcher("root/qnz", [&](const std::string&, const CMPIInstance* ind) {
        alerts.push_back(Cimom::instanceToJson(ind));
        return true;
    });
    subscribe();
    EXPECT_EQ(0, performWork()["value"].get<int>());
    alerts.clear();
    size_t before = Sim::Mp::instance().traps().size();

    // A correctable error past its threshold on board 2: the board is degraded.
    Sim::MemoryRom::instance().queueEvent(1, 0, 2 << 8 | 1, 0);
    auto boardAlerts = [&] {
        size_t n = 0;
        for (const json& a : alerts)
            n += property(a, "AlertingManagedElement").get<std::string>().find("KAV_MemoryBoard.") != std::string::npos;
        return n;
    };
    KAVTest::eventually(
        [&] {
            EXPECT_EQ(0, performWork()["value"].get<int>());
            return boardAlerts() != 0;
        },
        1000);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(0, performWork()["value"].get<int>());
    ASSERT_EQ(1u, boardAlerts());
    for (const json& a : alerts)
        if (property(a, "AlertingManagedElement").get<std::string>().find("KAV_MemoryBoard.") != std::string::npos) {
            EXPECT_EQ("2", property(a, "EventID"));
            EXPECT_EQ(json({"-1"}), json({property(a, "IndicationOIDs")[0]}));
            EXPECT_TRUE(property(a, "TrapID").is_null());
        }
    // Traps only for what has one: a module's failure and the redundancy.
    size_t moduleAlerts = 0, moduleTraps = 0;
    for (const json& a : alerts)
        moduleAlerts += property(a, "AlertingManagedElement").get<std::string>().find("KAV_MemoryModule.") !=
                        std::string::npos;
    for (size_t i = before; i < Sim::Mp::instance().traps().size(); ++i) {
        uint32_t n = Sim::Mp::instance().traps()[i].specific;
        EXPECT_TRUE(n == 6056 || n == 2005) << n;
        moduleTraps += n == 6056;
    }
    EXPECT_EQ(moduleAlerts, moduleTraps);
    _om->removeWatcher(watch);
}



// The collection's group status from the boards' and modules' states, by
// the rows of its table the simulated server reaches: the worst module
// counts while every board is OK, and a degraded board makes the group
// degraded whatever its modules.
TEST_F(MemoryGaps, TheCollectionRollsUpBoardsAndModules)
{
    struct Case {
        const char* what;
        std::vector<std::pair<int, const char*>> dimms; // index in the profile's list, status
        std::vector<int> boards;                        // boards whose DIMM 1 takes a correctable error
        int status;
        const char* text;
    } cases[] = {
        {"every board and module OK", {}, {}, 2, "Memory collection status: OK"},
        {"a module degraded", {{2, "degraded"}}, {}, 3, "Memory collection status: Degraded"},
        {"a board degraded", {}, {3}, 3, "Memory collection status: Degraded"},
        {"a board and one of its modules degraded", {{4, "degraded"}}, {3}, 3, "Memory collection status: Degraded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start("board", [&](Sim::json& p) {
            for (const auto& [n, state] : c.dimms)
                p["memory"]["dimms"][n]["status"] = state;
        });
        if (!c.boards.empty()) {
            subscribe();
            performWork();
            for (int b : c.boards)
                Sim::MemoryRom::instance().queueEvent(1, 0, static_cast<uint32_t>(b << 8 | 1), 0);
            ASSERT_TRUE(KAVTest::eventually(
                [&] {
                    performWork();
                    for (const json& board : instances("KAV_MemoryBoard"))
                        if (property(board, "OperationalStatus")[0] == 3)
                            return true;
                    return false;
                },
                1000));
        }
        json collection = instances("KAV_MemoryCollection").at(0);
        EXPECT_EQ(json({c.status}), property(collection, "GroupOperationalStatus"));
        EXPECT_EQ(json({c.text}), property(collection, "GroupStatusDescriptions"));
        TearDown();
    }
}

} // namespace

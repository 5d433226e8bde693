// The profile registration module in the stand-in object manager, asked as
// a management client asks, on a rack server and on a Tarnwick blade.

#include <algorithm>
#include <set>

#include <gtest/gtest.h>

#include "Backends.h"
#include "Layout.h"
#include "ModuleHarness.h"
#include "Mp.h"
#include "ObjectManager.h"
#include "OmObjects.h"
#include "ProfileDC.h"
#include "Server.h"
#include "TestSupport.h"

using nlohmann::json;

namespace {

// Runs each test on a simulated machine chosen by the parameter. Requests go through the server as
// JSON, except the executive's "PerformWork", which calls the object manager directly.
class Registration : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        // The machine has to be laid out under the root before the object manager is started on
        // that same root.
        Sim::layout(Sim::builtInProfile(GetParam()), _root.path());
        Sim::Mp::instance().reload();
        KAVTest::startObjectManager(_root, MODULE_DIR, "KAVProfileRegistration.reg",
                                    "libKAVProfileRegistrationProvider.so", _om, _server);
    }
    void TearDown() override
    {
        // The server goes first, then the object manager it was started with.
        _server.reset();
        _om.reset();
    }
    // The parameter is a C string, so it is wrapped to compare the text and not the pointer.
    bool tarnwick() const { return std::string(GetParam()) == "blade"; }
    // For requests that must succeed; a failure is reported with the request and its answer, and
    // the test goes on. Requests expected to fail go straight to _server->handle().
    json call(const json& request)
    {
        json answer = _server->handle(request, "root");
        EXPECT_TRUE(answer["ok"].get<bool>()) << request.dump() << " -> " << answer.dump();
        return answer;
    }
    json names(const std::string& ns, const std::string& cls)
    {
        return call({{"op", "enumerateNames"}, {"namespace", ns}, {"class", cls}})["paths"];
    }
    json instances(const std::string& ns, const std::string& cls)
    {
        return call({{"op", "enumerate"}, {"namespace", ns}, {"class", cls}})["instances"];
    }
    // A set makes the comparison independent of the order in which the paths arrive.
    std::set<std::string> associatorNames(const std::string& path, const std::string& assocClass)
    {
        json paths = call({{"op", "associatorNames"}, {"path", path}, {"assocClass", assocClass}})["paths"];
        return std::set<std::string>(paths.begin(), paths.end());
    }
    // A missing property comes back as null. Its size() is 0, and converting it to a string or a
    // number throws, which fails the test.
    static json property(const json& inst, const std::string& name)
    {
        for (const json& p : inst["properties"])
            if (p["name"] == name)
                return p["value"];
        return json();
    }
    // "PerformWork" as the executive calls it, with its context entry, or
    // as anybody else does.
    json performWork(bool asExecutive)
    {
        // The two branches answer in different shapes: the server's reply carries "ok" and "code",
        // while the direct call returns the method's own result with its "value".
        std::string path = "root/qnz:KAV_AutoStartProfileRegistration.ProviderName=\"KAVProfileRegistration\"";
        if (!asExecutive)
            return _server->handle({{"op", "invoke"}, {"path", path}, {"method", "PerformWork"}, {"args", json::array()}},
                                   "root");
        Cimom::OmContext* ctx = _om->requestContext("root");
        CMPIArgs* in = KAVTest::executiveArgs();
        CMPIObjectPath* op = Cimom::parseObjectPath(path);
        CMPIData d = _om->invokeMethod(Cimom::contextOf(ctx), op, "PerformWork", in, nullptr);
        // The result is turned into JSON before its data is freed, and the context is deleted only
        // after the call and its arguments are finished with.
        json result = Cimom::dataToJson(d);
        Cimom::freeData(d);
        in->ft->release(in);
        op->ft->release(op);
        Cimom::deleteContext(ctx);
        return result;
    }

    // Declared first and therefore destroyed last, so the directory tree outlasts the object
    // manager and the server.
    KAVTest::TempRoot _root;
    std::unique_ptr<Cimom::ObjectManager> _om;
    std::unique_ptr<Cimom::Server> _server;
};

TEST_P(Registration, PublishesTheServerFamilysProfileSetWithItsAssociations)
{
    // The autostart instance is answered without building the provider.
    json autostart = instances("root/qnz", "KAV_AutoStart");
    // An ASSERT, because the lines below index element 0.
    ASSERT_EQ(1u, autostart.size());
    EXPECT_EQ("KAV_AutoStartProfileRegistration", autostart[0]["className"]);
    // These two numbers mirror the 40 and 0 given to KAV_AUTOSTART_CLASS and have to change with
    // them.
    EXPECT_EQ(40, property(autostart[0], "WorkerPollInterval"));
    EXPECT_EQ(0, property(autostart[0], "WorkerPollIntervalStagger"));

    std::set<int> ids;
    for (const json& p : instances("interop", "KAV_RegisteredProfile")) {
        std::string id = property(p, "InstanceID");
        EXPECT_EQ(0u, id.find("QNZ:"));
        // Skips the four characters of "QNZ:", so "QNZ:39" gives 39.
        ids.insert(std::stoi(id.substr(4)));
        uint16_t org = property(p, "RegisteredOrganization");
        std::string caption = property(p, "Caption");
        std::string name = property(p, "RegisteredName");
        // Rebuilds the caption from the organization code and the name, by the same rule as
        // KAV_RegisteredProfile::getInstance().
        EXPECT_EQ((org == 2 ? "DMTF " : org == 11 ? "SNIA " : "") + name + " Profile", caption);
        EXPECT_EQ(json({3}), property(p, "AdvertiseTypes"));
    }
    std::set<int> expected;
    // The blade expects 1 to 49 without 39, which is 48 ids; the other machine expects 1 to 46,
    // with 39 among them.
    for (int id = 1; id <= (tarnwick() ? 49 : 46); id++)
        if (!(tarnwick() && id == 39))
            expected.insert(id);
    EXPECT_EQ(expected, ids);

    // Referenced and extended profiles, followed both ways.
    for (const char* assoc : {"KAV_ReferencedProfile", "KAV_ExtendsProfile"}) {
        SCOPED_TRACE(assoc);
        json links = instances("interop", assoc);
        EXPECT_FALSE(links.empty());
        for (const json& l : links) {
            std::string antecedent = property(l, "Antecedent"), dependent = property(l, "Dependent");
            // Only membership is checked, since one profile may be linked to several others.
            EXPECT_EQ(1u, associatorNames(dependent, assoc).count(antecedent));
            EXPECT_EQ(1u, associatorNames(antecedent, assoc).count(dependent));
        }
    }

    // The conformance of the central systems: one instance in each namespace
    // per class, the "interop" one serving the profile's side and the
    // "root/qnz" one the system's.
    for (const char* assoc : {"KAV_PRPBaseServerECTP", "KAV_FCPBaseServerECTP"}) {
        SCOPED_TRACE(assoc);
        json here = instances("interop", assoc);
        ASSERT_EQ(1u, here.size());
        ASSERT_EQ(1u, names("root/qnz", assoc).size());
        std::string profile = property(here[0], "ConformantStandard"), element = property(here[0], "ManagedElement");
        // Here the whole set is compared, so an additional element or profile at either end would
        // fail.
        EXPECT_EQ(std::set<std::string>{element}, associatorNames(profile, assoc));
        EXPECT_EQ(std::set<std::string>{profile}, associatorNames(element, assoc));
        json back = call({{"op", "associators"}, {"path", element}, {"assocClass", assoc}})["instances"];
        ASSERT_EQ(1u, back.size());
        EXPECT_EQ(profile, back[0]["path"]);
    }
    json om = instances("interop", "KAV_ObjectManager");
    ASSERT_EQ(1u, om.size());
    // The three are CreationClassName, Name and SystemCreationClassName.
    EXPECT_EQ(3u, om[0]["properties"].size());

    Logger log;
    KAV::ProfileDC dc(log);
    dc.initialize();
    // The expected count is read from the table itself, so adding a record needs no change here.
    // Off the blade there must be no collections.
    EXPECT_EQ(tarnwick() ? dc.getNumRecords() : 0u, instances("root/qnz", "KAV_SIDataCollection").size());
    json older = _server->handle({{"op", "get"}, {"path", "interop:KAV_RegisteredProfile.InstanceID=\"QNZ:39\""}}, "root");
    // Both sides flip together: fetching profile 39 has to fail on the blade and succeed on the
    // other machine.
    EXPECT_EQ(tarnwick(), !older["ok"].get<bool>());
}

TEST_P(Registration, PerformWorkFillsTheDataCollectionsOnceAndOnlyForTheExecutive)
{
    // The refused call comes first, so the check for empty lists below also shows that it filled
    // in nothing.
    json refused = performWork(false);
    EXPECT_FALSE(refused["ok"].get<bool>());
    EXPECT_EQ(CMPI_RC_ERR_ACCESS_DENIED, refused["code"]);
    auto implemented = [&] {
        std::vector<size_t> sizes;
        for (const json& c : instances("root/qnz", "KAV_SIDataCollection")) {
            // An absent array would count as 0 as well, because null has size 0.
            size_t n = property(c, "CollectionClassNames").size();
            EXPECT_EQ(n, property(c, "CollectionClassNameTypes").size());
            EXPECT_EQ(n, property(c, "CollectionClassLevels").size());
            for (const json& name : property(c, "CollectionClassNames"))
                EXPECT_EQ(std::string::npos, name.get<std::string>().find("QN"));
            sizes.push_back(n);
        }
        return sizes;
    };
    std::vector<size_t> before = implemented();
    // With no collections the vector is empty and all_of() is true, so this line holds on both
    // machines.
    EXPECT_TRUE(std::all_of(before.begin(), before.end(), [](size_t n) { return n == 0; }));
    EXPECT_EQ(0, performWork(true)["value"]);
    std::vector<size_t> after = implemented();
    // any_of() on an empty vector is false, which is the expected answer off the blade.
    EXPECT_EQ(tarnwick(), std::any_of(after.begin(), after.end(), [](size_t n) { return n > 0; }));
    EXPECT_EQ(0, performWork(true)["value"]);
    EXPECT_EQ(after, implemented()); // no duplicates
}

// The strings name the machine profile to lay out, and tarnwick() compares against "blade", so
// that spelling must match there.
INSTANTIATE_TEST_SUITE_P(ServerFamilies, Registration, ::testing::Values("default", "blade"));

} // namespace

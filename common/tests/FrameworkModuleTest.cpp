// The provider framework end to end: two modules built on it (the
// demonstration fan and system modules) loaded into the stand-in object
// manager and driven as a client would, with the log lines they write.

#include <gtest/gtest.h>

#include "AssociationWalk.h"
#include "FrameworkModules.h"

using namespace CmpiCpp;
using FwTest::Modules;

namespace {

// The paths carry no host; local() gives the form the modules answer with, "//fwhost/" in front.
// Fan 2 is the hidden one: it has a path but no request finds it.
const std::string F1 = "root/qnz:KAV_FwDemoFan.CreationClassName=\"KAV_FwDemoFan\",DeviceID=\"1\"";
const std::string F2 = "root/qnz:KAV_FwDemoFan.CreationClassName=\"KAV_FwDemoFan\",DeviceID=\"2\"";
const std::string F3 = "root/qnz:KAV_FwDemoFan.CreationClassName=\"KAV_FwDemoFan\",DeviceID=\"3\"";
const std::string CS = "root/qnz:KAV_FwDemoSystem.CreationClassName=\"KAV_FwDemoSystem\",Name=\"fwhost\"";

class FrameworkModule : public ::testing::Test {
protected:
    Modules m;
    std::string local(const std::string& p) { return m.om.local(p); }
    // Taking the log empties it, so each call returns only the lines since the call before. A call
    // whose result is dropped serves to discard earlier lines.
    std::vector<std::string> fanLog() { return m.om.takeLog("KAVFwDemoFan"); }
};

TEST_F(FrameworkModule, AutostartInstancesAnswerBeforeAnyProviderIsBuilt)
{
    // A provider is built when its collection says "cxtor()".
    auto builds = [&] {
        // Counts the builds since the previous call, because fanLog() drains the log. A comparison
        // that holds adds 1.
        int n = 0;
        for (const std::string& l : fanLog())
            n += l == "[KAVFwDemoFan:CmpiManagedInstanceCollection][Info] cxtor()";
        return n;
    };
    // This must come before any other request: the test does not call warmUp(), so that the count
    // of 0 below shows that enumerating and getting the autostart instances built nothing.
    std::vector<CmpiInstance> autostarts = m.om.enumerate("root/qnz", "KAV_AutoStart");
    ASSERT_EQ(2u, autostarts.size()); // one per module, through the subclasses
    const std::string fanAutostart = "root/qnz:KAV_AutoStartFwDemoFan.ProviderName=\"KAVFwDemoFan\"";
    EXPECT_EQ(local(fanAutostart), m.om.get(fanAutostart).getPath().str()); // no host: still found
    EXPECT_EQ(0, builds());
    // The first pass builds the provider and logs one "cxtor()", the second finds it built and
    // logs none, so the expected counts are 1 and then 0.
    for (int pass = 0; pass < 2; pass++) {
        CmpiData r = m.om.invoke(local(fanAutostart), "PerformWork", m.om.args());
        EXPECT_EQ(0u, static_cast<CMPIUint32>(r));
        EXPECT_EQ(pass == 0 ? 1 : 0, builds()); // built by the first only
    }
}

TEST_F(FrameworkModule, InstanceRequestsSkipHiddenFansAndIgnoreTheHost)
{
    // Of the three fans only 1 and 3 are listed, in that order.
    EXPECT_EQ((std::vector<std::string>{local(F1), local(F3)}), m.om.enumerateNames("root/qnz", "KAV_FwDemoFan"));
    // A base class reaches the providers of its subclasses: the two fans and the system.
    EXPECT_EQ(3u, m.om.enumerate("root/qnz", "CIM_EnabledLogicalElement").size());
    // The request names a foreign host, yet the answer carries the local one.
    EXPECT_EQ(local(F1), m.om.get("//elsewhere/" + F1).getPath().str());
    // A hidden fan gives the same status as fan 9 below, which does not exist, so a client cannot
    // tell the two apart.
    EXPECT_EQ(CMPI_RC_ERR_NOT_FOUND, Modules::failure([&] { m.om.get(local(F2)); }).getRC()); // hidden
    EXPECT_EQ(CMPI_RC_ERR_NOT_FOUND,
              Modules::failure([&] { m.om.get("root/qnz:KAV_FwDemoFan.CreationClassName=\"KAV_FwDemoFan\",DeviceID=\"9\""); })
                  .getRC());
}

// The association requests of the fan module, each with its answer and the
// lines its collection writes (after the module has been loaded).
struct AssocCase {
    // One row of the table. A null class sets no such filter, and an empty answer means the
    // request succeeds but delivers nothing. The collection lines are compared whole and in order,
    // so a new or reworded log line in the collection must be entered here too.
    const char* name;
    enum { Associators, AssociatorNames, References, ReferenceNames } op;
    std::string source;
    const char* assocClass;
    const char* resultClass;
    std::vector<std::string> answer;
    std::vector<std::string> collectionLines;
};

std::string coll(const std::string& line)
{
    return "[KAVFwDemoFan:CmpiManagedInstanceCollection][Info] " + line;
}

TEST_F(FrameworkModule, AssociationRequestsDeliverOwnedEndsAndFetchTheOthers)
{
    const std::string h = "//fwhost/";
    // The one reference path expected: its two keys are themselves object paths, so the quotes
    // inside them are escaped with a backslash in the text.
    const std::string s1 = h + "root/qnz:KAV_FwDemoSystemFan.GroupComponent=\"" + h +
                           "root/qnz:KAV_FwDemoSystem.CreationClassName=\\\"KAV_FwDemoSystem\\\",Name=\\\"fwhost\\\"\","
                           "PartComponent=\"" + h +
                           "root/qnz:KAV_FwDemoFan.CreationClassName=\\\"KAV_FwDemoFan\\\",DeviceID=\\\"1\\\"\"";
    // The fan module owns the fans, so asking from the system delivers fan 1 directly, while
    // asking from fan 1 needs an up-call to fetch the system. In the peer case the association
    // names fan 3 without a host and the collection logs it as not owned; the up-call then comes
    // back to the same collection, whose getInstance() and deliver lines appear before "got
    // instance via upcall". Names need no up-call, since the path alone is the answer.
    const AssocCase cases[] = {
        {"owned end", AssocCase::Associators, CS, "KAV_FwDemoSystemFan", "KAV_FwDemoFan", {h + F1},
         {coll("deliver: " + h + F1), coll("associators() delivered: 1")}},
        {"end of another module", AssocCase::Associators, F1, "KAV_FwDemoSystemFan", nullptr, {h + CS},
         {coll("KAV_FwDemoSystemFan references path " + h + CS + ", not owned by this provider. Performing Upcall"),
          coll("got instance via upcall"), coll("deliver upcall instance: " + h + CS), coll("associators() delivered: 1")}},
        {"up-call routed back to this module", AssocCase::Associators, F1, "KAV_FwDemoFanPeer", nullptr, {h + F3},
         {coll("KAV_FwDemoFanPeer references path " + F3 + ", not owned by this provider. Performing Upcall"),
          coll("getInstance() for path: " + F3), coll("deliver: " + h + F3), coll("got instance via upcall"),
          coll("deliver upcall instance: " + h + F3), coll("associators() delivered: 1")}},
        {"result class fails", AssocCase::Associators, CS, "KAV_FwDemoSystemFan", "CIM_System", {},
         {coll("KAV_FwDemoFan result class filter failed"), coll("associators() nothing to deliver")}},
        {"names, not fetched", AssocCase::AssociatorNames, F1, "KAV_FwDemoSystemFan", nullptr, {h + CS},
         {coll("deliver: " + h + CS), coll("associatorNames() delivered: 1")}},
        {"references", AssocCase::ReferenceNames, F1, nullptr, "KAV_FwDemoSystemFan", {s1},
         {coll("KAV_FwDemoFanPeer result class filter failed"), coll("referenceNames() delivered: 1")}},
        {"no association", AssocCase::References, F3, nullptr, "KAV_FwDemoSystemFan", {},
         {coll("references() nothing to deliver")}},
    };
    // Loading and building write lines of their own; warming up and then emptying the log keeps
    // them out of the first case.
    m.warmUp();
    fanLog();
    for (const AssocCase& c : cases) {
        SCOPED_TRACE(c.name);
        KAVTest::OmHarness::Filter f;
        f.assocClass = c.assocClass;
        f.resultClass = c.resultClass;
        std::vector<std::string> got;
        switch (c.op) {
        case AssocCase::Associators: got = m.om.associators(c.source, f); break;
        case AssocCase::AssociatorNames: got = m.om.associatorNames(c.source, f); break;
        case AssocCase::References: got = m.om.references(c.source, f); break;
        case AssocCase::ReferenceNames: got = m.om.referenceNames(c.source, f); break;
        }
        EXPECT_EQ(c.answer, got);
        std::vector<std::string> lines;
        // The decorator writes to the same log under "[KAVFwDemoFan]", so only lines that start
        // with the collection's prefix are kept. rfind() with position 0 tests for that prefix.
        for (const std::string& l : fanLog())
            if (l.rfind("[KAVFwDemoFan:CmpiManagedInstanceCollection]", 0) == 0)
                lines.push_back(l);
        EXPECT_EQ(c.collectionLines, lines);
    }
}

TEST_F(FrameworkModule, RequestsAndTheirDeliveriesAreLoggedByTheOutermostDecorator)
{
    m.warmUp();
    fanLog();
    m.om.enumerateNames("root/qnz", "KAV_FwDemoFan");
    const std::string src = "[KAVFwDemoFan][Info] ";
    const std::string c = "[KAVFwDemoFan:CmpiManagedInstanceCollection][Info] ";
    // The lines nest: the decorator logs the request first and its count last, and for each path
    // the collection's "deliver" comes just before the decorator's.
    EXPECT_EQ((std::vector<std::string>{
                  src + "enumInstanceNames(root/qnz:KAV_FwDemoFan)",
                  c + "enumInstanceNames() for class: KAV_FwDemoFan",
                  c + "deliver: " + local(F1), src + "deliver(" + local(F1) + ")",
                  c + "deliver: " + local(F3), src + "deliver(" + local(F3) + ")",
                  c + "enumInstanceNames() delivered: 2",
                  src + "returned 2 objects from enumInstanceNames()",
              }),
              fanLog());

    // The input argument shows up in the request line as "Seconds=5". The output argument is
    // delivered by name before the return value, which has no name.
    CmpiArgs in = m.om.args();
    in.addArg("Seconds", static_cast<CMPIUint16>(5));
    CmpiArgs out = m.om.args();
    EXPECT_EQ(0u, static_cast<CMPIUint32>(m.om.invoke(local(F1), "Identify", in, &out)));
    EXPECT_EQ("beacon of Fan 1 on for 5s", std::string(out.getArg("Message")));
    EXPECT_EQ((std::vector<std::string>{
                  src + "invokeMethod(path=" + local(F1) + ", methodName=\"Identify\", Seconds=5)",
                  src + "deliver(Message=[string]beacon of Fan 1 on for 5s)",
                  src + "deliver([uint32]0)",
                  src + "returned from invokeMethod()",
              }),
              fanLog());

    // The method is unknown, and the status reaches the client as it is. The lines this writes are
    // discarded before the role requests below.
    EXPECT_EQ(CMPI_RC_ERR_METHOD_NOT_FOUND, Modules::failure([&] { m.om.invoke(local(F1), "Spin", in); }).getRC());
    // The collection refuses a role filter; the object manager then asks
    // for the references without it and keeps those the fan plays the role
    // in.
    KAVTest::OmHarness::Filter roles;
    roles.role = "PartComponent";
    fanLog();
    EXPECT_EQ((std::vector<std::string>{local(CS)}), m.om.associators(F1, roles));
    std::vector<std::string> log = fanLog();
    // Stops the test here if the log is too short, since log[2] and log[3] are read next.
    ASSERT_GE(log.size(), 4u);
    EXPECT_EQ(src + "associators() exception: CMPI_RC_ERR_NOT_SUPPORTED (7): role filters not supported", log[2]);
    EXPECT_EQ(src + "references(path=" + F1 + ", resultClass=, role=)", log[3]);
    // In the association with the system the fan is the PartComponent, so asking for it as
    // GroupComponent leaves nothing.
    roles.role = "GroupComponent";
    EXPECT_EQ(std::vector<std::string>{}, m.om.associators(F1, roles));
}

// Every path the modules' associations answer is found again by
// GetInstance, the system module's and the fan module's alike.
TEST_F(FrameworkModule, EveryPathAnAssociationAnswersIsFoundAgain)
{
    m.warmUp();
    KAVTest::AssociationWalk walk;
    // Gives the walk each instance's path with the paths held in its reference properties. A null
    // reference names no path and is left out.
    walk.instances = [&](const std::string& ns, const std::string& cls) {
        std::vector<KAVTest::AssociationWalk::Instance> out;
        for (const CmpiInstance& i : m.om.enumerate(ns, cls)) {
            out.emplace_back(i.getPath().str(), std::vector<std::string>());
            for (unsigned n = 0; n < i.getPropertyCount(); ++n) {
                CmpiData v = i.getPropertyAt(n).second;
                if (v.getType() == CMPI_ref && !v.isNull())
                    out.back().second.push_back(static_cast<CmpiObjectPath>(v).str());
            }
        }
        return out;
    };
    // A request that fails leaves the list empty instead of ending the walk, because failure()
    // takes up the status it throws.
    walk.related = [&](const std::string& path, bool references) {
        std::vector<std::string> out;
        Modules::failure([&] { out = references ? m.om.referenceNames(path) : m.om.associatorNames(path); });
        return out;
    };
    // Found means that GetInstance raised no status at all; failure() then returns CMPI_RC_OK.
    walk.found = [&](const std::string& path) {
        return Modules::failure([&] { m.om.get(path); }).getRC() == CMPI_RC_OK;
    };
    // Their associations are not enumerated: the walk starts at the elements.
    EXPECT_EQ("", walk.unfound({{"root/qnz", "KAV_FwDemoFan"}, {"root/qnz", "KAV_FwDemoSystem"}}));
}

} // namespace

// The managed instance collection on its own: ownership, look-ups,
// clean-up, the instance requests and the association requests, with the
// stand-in object manager as broker (class hierarchy, up-calls).

#include <gtest/gtest.h>

#include <pthread.h>

#include "CmpiManagedInstanceCollection.h"
#include "FrameworkFakes.h"
#include "OmObjects.h"

using namespace FwTest;
using KAV::CmpiManagedInstanceCollection;

namespace {

// The start of the collection's log lines. The bracketed level follows with no space between, so C
// + "[Info] cxtor()" is the whole line logged on construction.
const std::string C = "[FwUnit:CmpiManagedInstanceCollection]";

// Gives each test an empty collection with its own log. Members are destroyed in reverse order, so
// the collection goes first, while the log it writes to and the list its things report to still
// exist. Keep it declared last.
class Collection : public ::testing::Test {
protected:
    Fixture f;
    // Ids of destroyed things, in the order they were destroyed; each thing gets a pointer to this
    // list.
    std::vector<std::string> deleted;
    std::unique_ptr<CmpiManagedInstanceCollection> coll{new CmpiManagedInstanceCollection(f.log)};
    // Hands the new thing to the collection, which then owns it. The returned pointer is borrowed
    // and dangles once the entry is deleted, cleaned up or cleared, or the collection is reset.
    Thing* add(const std::string& cls, const std::string& id, bool visible = true, const std::string& ns = "root/qnz")
    {
        Thing* t = new Thing(cls, id, ns, &deleted);
        t->setVisible(visible);
        coll->createInstance(t);
        return t;
    }
    // The text of a path under the local host, the form in which the collection's deliveries and
    // its exact look-ups give a path.
    std::string local(const std::string& cls, const std::string& id)
    {
        return makePath("root/qnz", cls, id, "fwhost").str();
    }
    // Taking the lines also empties the log. A bare call therefore drops what the setup logged, so
    // that the next comparison sees the lines of one request.
    std::vector<std::string> lines() { return f.lines(); }
    // Keeps the central system in the object manager's own store, served to up-calls.
    void storeSystem()
    {
        CmpiObjectPath cs = KAV::KAVUtil::getComputerSystemPath();
        CmpiInstance inst = makeCmpiInstance(broker(), cs);
        inst.addProperty("Name", std::string("fwhost"));
        // The returned path belongs to the caller, who frees it through its own function table.
        CMPIObjectPath* made = f.om.om().createInstance(nullptr, cs.toCMPI(), inst.toCMPI());
        made->ft->release(made);
    }
};

TEST_F(Collection, OwnsItsInstancesAndLogsItsLife)
{
    add("Fake_Thing", "1");
    add("Fake_Thing", "2");
    EXPECT_EQ(2u, coll->size());
    // Destroys the collection before the fixture does, so that the deletions and the last log line
    // can be compared. The things go in the order they were added.
    coll.reset();
    EXPECT_EQ((std::vector<std::string>{"1", "2"}), deleted);
    EXPECT_EQ((std::vector<std::string>{C + "[Info] cxtor()", C + "[Info] dxtor()"}), lines());
}

TEST_F(Collection, AnEmptyCollectionDeliversNothing)
{
    PathSink names;
    InstanceSink insts;
    // The host is left empty, as a client may send it.
    CmpiObjectPath req = makePath("root/qnz", "Fake_Thing", "1", "");
    // An enumeration that matches nothing returns 0 and does not throw; a get that finds nothing
    // returns false.
    EXPECT_EQ(0, coll->enumInstanceNames(names, f.context, req));
    EXPECT_EQ(0, coll->enumInstances(insts, f.context, req, nullptr));
    EXPECT_FALSE(coll->getInstance(insts, f.context, req, nullptr));
    lines();
    coll->enumInstanceNames(names, f.context, req);
    EXPECT_EQ((std::vector<std::string>{C + "[Info] enumInstanceNames() for class: Fake_Thing",
                                        C + "[Info] enumInstanceNames() nothing to deliver"}),
              lines());
}

TEST_F(Collection, EnumerationsMatchClassNamespaceAndVisibility)
{
    // Five entries, of which a request for Fake_Thing in root/qnz matches two: 2 is hidden, 3 lies
    // in another namespace and 4 has another class name. That leaves 1 and 5, in the order they
    // were added.
    add("Fake_Thing", "1");
    add("Fake_Thing", "2", false);                // hidden
    add("Fake_Thing", "3", true, "root/cimv2");  // another namespace
    add("Fake_SubThing", "4");                    // a subclass: not matched by the base's name
    add("Fake_Thing", "5");
    PathSink names;
    EXPECT_EQ(2, coll->enumInstanceNames(names, f.context, makeCmpiObjectPath(broker(), "root/qnz", "Fake_Thing")));
    EXPECT_EQ((std::vector<std::string>{local("Fake_Thing", "1"), local("Fake_Thing", "5")}), names.items);
    InstanceSink insts;
    // Asks for one property, yet both are delivered below. Enumeration warns about a property list
    // and ignores it, whereas the association requests refuse one.
    const char* props[] = {"Id", nullptr};
    lines();
    EXPECT_EQ(2, coll->enumInstances(insts, f.context, makeCmpiObjectPath(broker(), "root/qnz", "Fake_Thing"), props));
    EXPECT_EQ((std::vector<unsigned>{2, 2}), insts.propertyCounts); // whole instances
    EXPECT_EQ((std::vector<std::string>{C + "[Info] enumInstances() for class:Fake_Thing",
                                        C + "[Warn] property filters not supported! No exception.",
                                        C + "[Info] deliver: " + local("Fake_Thing", "1"),
                                        C + "[Info] deliver: " + local("Fake_Thing", "5"),
                                        C + "[Info] enumInstances() delivered: 2"}),
              lines());
    EXPECT_EQ(5u, coll->size()); // the hidden one counts
}

TEST_F(Collection, LookUpsByPath)
{
    // The hidden thing is there to separate the two look-ups: the provider's own finds it, the
    // client's getInstance does not.
    Thing* hidden = add("Fake_Thing", "1", false);
    Thing* first = add("Fake_Thing", "2");
    add("Fake_Thing", "2"); // the same path again
    // Each row runs both look-ups on the same path. getManagedInstance compares the path whole,
    // host included; getInstance puts the local host in first, so "client.example" and an empty
    // host both reach thing 2.
    struct {
        const char* name;
        std::string id, host;
        bool got;            // getInstance delivers
        bool managed;        // getManagedInstance finds
    } cases[] = {
        {"hidden: got by nobody but the provider", "1", "fwhost", false, true},
        {"visible, local host", "2", "fwhost", true, true},
        {"another host: only getInstance adjusts it", "2", "client.example", true, false},
        {"no host", "2", "", true, false},
        {"another key", "9", "fwhost", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CmpiObjectPath p = makePath("root/qnz", "Fake_Thing", c.id, c.host);
        InstanceSink s;
        EXPECT_EQ(c.got, coll->getInstance(s, f.context, p, nullptr));
        // Two entries share the path of thing 2, but one instance is delivered: the look-up stops
        // at its first match.
        EXPECT_EQ(c.got ? 1u : 0u, s.items.size());
        EXPECT_EQ(c.managed, coll->getManagedInstance(p) != nullptr);
    }
    EXPECT_EQ(hidden, coll->getManagedInstance(makePath("root/qnz", "Fake_Thing", "1", "fwhost")));
    EXPECT_EQ(first, coll->getManagedInstance(makePath("root/qnz", "Fake_Thing", "2", "fwhost")));
    EXPECT_EQ(first, coll->getManagedInstance(1u));
    // An index just past the end gives null, so a caller can walk the entries until it gets null.
    EXPECT_EQ(nullptr, coll->getManagedInstance(coll->size()));

    // Deletion compares the host too, as getManagedInstance does, so a path naming another host
    // removes nothing and returns false.
    EXPECT_FALSE(coll->deleteInstance(makePath("root/qnz", "Fake_Thing", "2", "elsewhere")));
    EXPECT_TRUE(coll->deleteInstance(makePath("root/qnz", "Fake_Thing", "2", "fwhost")));
    EXPECT_EQ(2u, coll->size()); // the first of the two went, the other stays
    EXPECT_NE(nullptr, coll->getManagedInstance(makePath("root/qnz", "Fake_Thing", "2", "fwhost")));
    EXPECT_FALSE(coll->deleteInstance(makePath("root/qnz", "Fake_Thing", "9", "fwhost")));
    EXPECT_EQ(2u, coll->size());
}

// Many paths at once: an entry per time its path is given, the first
// first; the others keep their order; a path nothing has changes nothing.
TEST_F(Collection, DeletesManyPathsInOnePass)
{
    add("Fake_Thing", "A");
    add("Fake_Thing", "B");
    add("Fake_Thing", "B");
    add("Fake_Thing", "B");
    Thing* c = add("Fake_Thing", "C");
    add("Fake_Thing", "D");
    auto path = [&](const char* id) { return makePath("root/qnz", "Fake_Thing", id, "fwhost"); };
    // From A B B B C D this takes two Bs, because B is given twice, then D and A, while "none"
    // matches nothing: 4 removed. The third B and C stay, in that order, as the indexes below
    // check.
    EXPECT_EQ(4u, coll->deleteInstances({path("B"), path("D"), path("B"), path("none"), path("A")}));
    ASSERT_EQ(2u, coll->size());
    EXPECT_EQ(path("B"), coll->getManagedInstance(0u)->getPath());
    EXPECT_EQ(c, coll->getManagedInstance(1u));
    // An empty list is valid and removes nothing.
    EXPECT_EQ(0u, coll->deleteInstances({}));
    EXPECT_EQ(2u, coll->size());
}

TEST_F(Collection, CleanupDeletesTheHiddenAndKeepsTheOrder)
{
    add("Fake_Thing", "A");
    add("Fake_Thing", "B", false);
    add("Fake_Thing", "C");
    add("Fake_Thing", "D", false);
    coll->cleanup();
    // The hidden things are destroyed inside cleanup() itself, B before D, and the visible ones
    // close up without changing places.
    EXPECT_EQ((std::vector<std::string>{"B", "D"}), deleted);
    ASSERT_EQ(2u, coll->size());
    EXPECT_EQ(local("Fake_Thing", "A"), coll->getManagedInstance(0u)->getPath().str());
    EXPECT_EQ(local("Fake_Thing", "C"), coll->getManagedInstance(1u)->getPath().str());
    coll->cleanup(); // nothing hidden: nothing changes
    EXPECT_EQ(2u, coll->size());
    // Unlike cleanup(), clear() destroys the visible things as well; A and C are appended behind
    // the two already gone.
    coll->clear();
    EXPECT_EQ((std::vector<std::string>{"B", "D", "A", "C"}), deleted);
    EXPECT_EQ(0u, coll->size());
}

TEST_F(Collection, AFailingInstanceEndsTheRequestAndFreesTheCollection)
{
    add("Fake_Thing", "1");
    // The second thing throws when asked for its instance, after the first has already been
    // delivered.
    add("Fake_Thing", "2")->failGetInstance = true;
    InstanceSink s;
    lines();
    CmpiObjectPath req = makeCmpiObjectPath(broker(), "root/qnz", "Fake_Thing");
    // The harness runs the call and returns the status it threw. The collection logs the failure
    // and lets the exception through to its caller, so what was delivered earlier is not taken
    // back.
    EXPECT_EQ(CMPI_RC_ERR_FAILED,
              KAVTest::OmHarness::failure([&] { coll->enumInstances(s, f.context, req, nullptr); }).getRC());
    EXPECT_EQ(1u, s.items.size()); // delivered before the failure
    std::vector<std::string> l = lines();
    ASSERT_FALSE(l.empty());
    EXPECT_EQ(C + "[Error] enumInstances() exception:", l.back());
    PathSink names;
    // The sink throws on its second delivery, so here the failure comes from the receiver and not
    // from a managed instance. It must leave the collection usable in the same way.
    names.failAt = 2; // and a failing sink
    EXPECT_EQ(CMPI_RC_ERR_FAILED,
              KAVTest::OmHarness::failure([&] { coll->enumInstanceNames(names, f.context, req); }).getRC());
    EXPECT_EQ(C + "[Error] enumInstanceNames() exception", lines().back());
    EXPECT_EQ(2u, coll->size()); // the mutex is free again
}

// ---- association requests ----------------------------------------------

TEST_F(Collection, RefusedFiltersFailBeforeAnythingIsDelivered)
{
    // One thing linked to the computer system: each request would have something to deliver if its
    // filter were let through.
    Thing* a = add("Fake_Thing", "1");
    coll->createInstance(new Link("Fake_Link", "L", pathOf(a), [] { return KAV::KAVUtil::getComputerSystemPath(); }));
    const char* props[] = {"Name", nullptr};
    CmpiObjectPath src = a->getPath();
    InstanceSink is;
    PathSink ps;
    // An empty text means no filter, so each row is refused for the one it sets. The first row
    // sets both roles and expects the warning for role alone, since that is checked first.
    struct {
        const char* name;
        std::function<void()> call;
        std::string warn, message;
    } cases[] = {
        {"associators role", [&] { coll->associators(is, f.context, src, "", "", "Part", "Group", nullptr); },
         "role filter not supported", "role filters not supported"},
        {"associatorNames resultRole", [&] { coll->associatorNames(ps, f.context, src, "", "", "", "Group"); },
         "resultRole filter not supported", "resultRole filters not supported"},
        {"associators properties", [&] { coll->associators(is, f.context, src, "", "", "", "", props); },
         "property filters not supported!", "property filters not supported"},
        {"references role", [&] { coll->references(is, f.context, src, "", "Part", nullptr); },
         "role filter not supported", "role filters not supported"},
        {"references properties", [&] { coll->references(is, f.context, src, "", "", props); },
         "property filters not supported!", "property filters not supported"},
        {"referenceNames role", [&] { coll->referenceNames(ps, f.context, src, "", "Part"); },
         "role filter not supported", "role filters not supported"},
    };
    lines();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CmpiStatus st = KAVTest::OmHarness::failure(c.call);
        EXPECT_EQ(CMPI_RC_ERR_NOT_SUPPORTED, st.getRC());
        EXPECT_EQ(c.message, st.getMsg());
        // Exactly one line: the refusal comes before any line about the request itself or a
        // delivery.
        EXPECT_EQ((std::vector<std::string>{C + "[Warn] " + c.warn}), lines());
    }
    EXPECT_TRUE(is.items.empty());
    EXPECT_TRUE(ps.items.empty());
    PathSink names; // associatorNames has no property list to refuse
    // Without filters the same link gives one name. The system was not put in the object manager's
    // store here, and need not be: a name is delivered without fetching its instance.
    EXPECT_EQ(1, coll->associatorNames(names, f.context, src, "", "", "", ""));
}

TEST_F(Collection, AssociationsGiveTheirOtherEnds)
{
    // The system is not in the collection, so delivering it as an instance takes an up-call, which
    // needs it stored first.
    storeSystem();
    auto cs = [] { return KAV::KAVUtil::getComputerSystemPath(); };
    Thing* fan1 = add("Fake_Thing", "1");
    // Hidden from enumerations, but still delivered when a visible association points to it.
    Thing* fan2 = add("Fake_Thing", "2", false);
    coll->createInstance(new Link("Fake_Link", "S1", cs, pathOf(fan1)));
    coll->createInstance(new Link("Fake_Link", "S2", cs, pathOf(fan1)));              // the same end again
    coll->createInstance(new Link("Fake_Link", "S3", cs, pathOf(fan2)));              // to a hidden end
    coll->createInstance(new Link("Fake_Link", "X", cs, pathOf(fan1), "root/cimv2")); // another namespace
    auto hiddenLink = new Link("Fake_Link", "H", cs, pathOf(fan1));
    hiddenLink->setVisible(false);
    coll->createInstance(hiddenLink);
    // Three ends in one association: starting from any of them gives the other two, in this order.
    // The last names a thing that exists nowhere, so it appears among the names but not among the
    // instances.
    coll->createInstance(new MultiLink("Fake_Other", "M", {pathOf(fan1), cs, [] {
                                           return makePath("root/qnz", "Fake_Thing", "gone", "fwhost");
                                       }}, "root/cimv2")); // namespaces not compared
    const std::string f1 = local("Fake_Thing", "1"), f2 = local("Fake_Thing", "2"), sys = cs().str();
    const std::string gone = local("Fake_Thing", "gone");
    const std::string multi = makePath("root/cimv2", "Fake_Other", "M", "fwhost").str();
    // From the system, S1 and S2 give f1 twice, as repeats are kept, S3 gives f2, and M gives f1
    // and the missing end. X is left out for its namespace and H for being hidden. Class filters
    // go by the class hierarchy: CIM_Dependency lets M's class through and not Fake_Link.
    struct {
        const char* name;
        std::string source;
        const char* assocClass;
        const char* resultClass;
        std::vector<std::string> associators, associatorNames, references;
    } cases[] = {
        {"from the system", sys, nullptr, nullptr, {f1, f1, f2, f1}, {f1, f1, f2, f1, gone}, {
             local("Fake_Link", "S1"), local("Fake_Link", "S2"), local("Fake_Link", "S3"), multi}},
        {"from a fan: the system by up-call, a missing end skipped", f1, nullptr, nullptr, {sys, sys, sys},
         {sys, sys, sys, gone}, {local("Fake_Link", "S1"), local("Fake_Link", "S2"), multi}},
        {"association class", sys, "CIM_Dependency", nullptr, {f1}, {f1, gone}, {multi}},
        {"result class", f1, nullptr, "CIM_ComputerSystem", {sys, sys, sys}, {sys, sys, sys}, {}},
        {"a source nobody refers to", local("Fake_Thing", "7"), nullptr, nullptr, {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CmpiObjectPath src = f.om.path(c.source);
        InstanceSink is;
        PathSink ps;
        EXPECT_EQ(int(c.associators.size()),
                  coll->associators(is, f.context, src, c.assocClass, c.resultClass, "", "", nullptr));
        EXPECT_EQ(c.associators, is.items);
        EXPECT_EQ(int(c.associatorNames.size()),
                  coll->associatorNames(ps, f.context, src, c.assocClass, c.resultClass, "", ""));
        EXPECT_EQ(c.associatorNames, ps.items);
        // references filter on the association's own class
        InstanceSink rs;
        PathSink rn;
        // The reference requests take one class, that of the association. The result class row
        // passes CIM_ComputerSystem here, which no association is, and so expects no references.
        const char* refClass = c.assocClass ? c.assocClass : c.resultClass;
        coll->references(rs, f.context, src, refClass, "", nullptr);
        coll->referenceNames(rn, f.context, src, refClass, "");
        EXPECT_EQ(c.references, rs.items);
        EXPECT_EQ(c.references, rn.items);
    }
}

TEST_F(Collection, AFailedUpcallCostsOnlyItsEnd)
{
    Thing* fan1 = add("Fake_Thing", "1");
    // Both links start at the fan. The first leads to the system, which the object manager can
    // supply; the second to a path on another host, which it cannot.
    coll->createInstance(new Link("Fake_Link", "S1", pathOf(fan1), [] { return KAV::KAVUtil::getComputerSystemPath(); }));
    coll->createInstance(new Link("Fake_Link", "S2", pathOf(fan1), [] {
        return makePath("root/qnz", "Fake_Thing", "elsewhere", "otherhost");
    }));
    // Stores the system so that the first up-call succeeds, then drops the lines logged so far.
    storeSystem();
    lines();
    InstanceSink is;
    // The second end fails, yet the request does not: the error is logged, the end is skipped and
    // the count covers the one instance delivered.
    EXPECT_EQ(1, coll->associators(is, f.context, fan1->getPath(), "", "", "", "", nullptr));
    std::vector<std::string> l = lines();
    const std::string other = makePath("root/qnz", "Fake_Thing", "elsewhere", "otherhost").str();
    const std::string sys = KAV::KAVUtil::getComputerSystemPath().str();
    EXPECT_EQ((std::vector<std::string>{
                  C + "[Info] Fake_Link references path " + sys + ", not owned by this provider. Performing Upcall",
                  C + "[Info] got instance via upcall",
                  C + "[Info] deliver upcall instance: " + sys,
                  C + "[Info] Fake_Link references path " + other + ", not owned by this provider. Performing Upcall",
                  C + "[Error] upcall failed!",
                  C + "[Info] associators() delivered: 1",
              }),
              l);
}

} // namespace

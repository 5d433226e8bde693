// The provider decorators around a recording provider: the logging
// decorator's lines and casts, the logged result wrappers, the autostart
// decorator's own answers and its lazy build, and the timing decorator on
// the simulated clock.

#include <gtest/gtest.h>

#include "AutostartDecorator.h"
#include "Backends.h"
#include "FrameworkFakes.h"
#include "LoggedProvider.h"
#include "PerfmonDecorator.h"

using namespace FwTest;

namespace {

// The tests put a decorator around a provider made by one of the factories below, drive it through
// the provider interface, and check the log lines it wrote and the calls that reached the fake
// provider. The factories get no test object, so the tests steer them through the file-level
// variables, which the fixture's constructor sets back before each test. Reading f.lines() also
// empties it, so a comparison covers just the lines written since the last read, and a bare
// f.lines() throws away the constructor's lines.
const std::string I = "[FwUnit][Info] ";

// What the factories build; the tests set it before building.
Calls* calls = nullptr;
// Belongs to the decorator that asked for it, so the pointer dangles once that decorator is
// destroyed. A run that throws or returns null leaves it as it was.
FakeProvider* built = nullptr;
int factoryRuns = 0;
int failFirstRuns = 0;   // throw on this many runs first
bool returnNull = false;

// The order is fixed: count, throw, return null, build. With failFirstRuns at 1 the first run is
// counted, sets it to 0 and throws; the second builds, and factoryRuns is then 2.
CmpiProvider* fakeFactory(const CmpiBroker&, Logger& log)
{
    factoryRuns++;
    if (failFirstRuns > 0) {
        failFirstRuns--;
        throw CmpiStatus(CMPI_RC_ERR_FAILED, "adapter missing");
    }
    if (returnNull)
        return nullptr;
    built = new FakeProvider(*calls, log);
    return built;
}

CmpiProvider* fakeFactoryExe(const CmpiBroker& b, Logger& log, const CMPIContext*)
{
    return fakeFactory(b, log);
}

CmpiProvider* instanceOnlyFactory(const CmpiBroker&, Logger&)
{
    return new InstanceOnly;
}

class Decorators : public ::testing::Test {
protected:
    Fixture f;
    Calls record;
    Decorators()
    {
        // gtest makes a new fixture object for each test, but the file-level variables live on, so
        // every one of them is set here; a switch left on by one test would break the next.
        calls = &record;
        built = nullptr;
        factoryRuns = 0;
        failFirstRuns = 0;
        returnNull = false;
    }
    CmpiObjectPath thing(const std::string& id = "1") { return makePath("root/qnz", "Fake_Thing", id, "fwhost"); }
};

TEST_F(Decorators, LoggingDecoratorCountsWhatReturnsAndPassesFailuresOn)
{
    std::unique_ptr<KAV::LoggedProvider> p(new KAV::LoggedProvider(broker(), f.log, fakeFactory));
    EXPECT_EQ((std::vector<std::string>{I + "provider cxtor()", I + "returned from provider cxtor()"}), f.lines());
    CmpiObjectPath req = makeCmpiObjectPath(broker(), "root/qnz", "Fake_Thing");
    for (int n : {0, 1, 2}) {
        SCOPED_TRACE(n);
        built->deliveries = n;
        PathSink s;
        p->enumInstanceNames(f.context, req, s);
        EXPECT_EQ(size_t(n), s.items.size());
        std::vector<std::string> l = f.lines();
        // One entry line, one line per delivery and one closing line: two deliveries make four.
        // ASSERT ends the test on a mismatch, since front(), back() and l[1] below need those
        // lines to exist.
        ASSERT_EQ(size_t(n) + 2, l.size());
        EXPECT_EQ(I + "enumInstanceNames(root/qnz:Fake_Thing)", l.front());
        EXPECT_EQ(I + "returned " + std::to_string(n) + " object" + (n == 1 ? "" : "s") + " from enumInstanceNames()",
                  l.back());
        if (n) {
            EXPECT_EQ(I + "deliver(" + thing("1").str() + ")", l[1]);
        }
    }
    struct {
        const char* name;
        std::function<void()> call;
        std::string entry, exception;
    } failing[] = {
        {"getInstance", [&] { InstanceSink s; p->getInstance(f.context, thing(), nullptr, s); },
         "getInstance(" + thing().str() + ")", "getInstance() exception: "},
        {"enumInstances", [&] { InstanceSink s; p->enumInstances(f.context, req, nullptr, s); },
         "enumInstances(root/qnz:Fake_Thing)", "enumInstance() exception: "},
    };
    for (const auto& c : failing) {
        SCOPED_TRACE(c.name);
        built->throwNext = true;
        CmpiStatus st = KAVTest::OmHarness::failure(c.call);
        EXPECT_EQ(CMPI_RC_ERR_NOT_FOUND, st.getRC());
        EXPECT_EQ("no such thing", st.getMsg());
        // The exception line takes the place of the "returned" line, so there are exactly two, and
        // the caller still gets the provider's own code and text.
        EXPECT_EQ((std::vector<std::string>{I + c.entry, I + c.exception + st.str()}), f.lines());
    }
    p.reset();
    EXPECT_EQ((std::vector<std::string>{I + "provider dxtor()", I + "returned from provider dxtor()"}), f.lines());
    EXPECT_EQ("destructor", record.ops.back());
}

TEST_F(Decorators, LoggingDecoratorEntryLinesShowArgumentsButNoSecrets)
{
    KAV::LoggedProvider p(broker(), f.log, fakeFactory);
    f.lines();
    // The password, secret and token rows expect eight asterisks whatever the value's length:
    // "abc" and the sixteen-digit token look alike. In a URI just the part before the host's @ is
    // hidden; an @ in the path, as in /a@b, stays. The value with %s and %d must come out as it
    // went in, so it must not serve as a format string.
    struct {
        const char* name;
        std::vector<std::pair<std::string, std::string>> args;
        std::string shown;
    } cases[] = {
        {"no arguments", {}, ""},
        {"a value with a format in it", {{"Text", "50%s done %d"}}, ", Text=50%s done %d"},
        {"a password", {{"AdminPassword", "hunter2"}, {"User", "root"}}, ", AdminPassword=********, User=root"},
        {"a secret", {{"sharedSecret", "abc"}}, ", sharedSecret=********"},
        {"the executive's token", {{"ExecutiveToken", "0123456789abcdef"}}, ", ExecutiveToken=********"},
        {"a URI with user information", {{"URI", "http://admin:pw@fw.example/pkg.zip"}},
         ", URI=http://********@fw.example/pkg.zip"},
        {"a URI without", {{"URI", "http://fw.example/a@b"}}, ", URI=http://fw.example/a@b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CmpiArgs in = f.om.args();
        for (const auto& a : c.args)
            in.addArg(a.first, a.second);
        MethodSink r;
        p.invokeMethod(f.context, thing(), "Flash", in, r);
        EXPECT_EQ((std::vector<std::string>{
                      I + "invokeMethod(path=" + thing().str() + ", methodName=\"Flash\"" + c.shown + ")",
                      I + "deliver([uint32]0)", I + "returned from invokeMethod()"}),
                  f.lines());
    }
    p.cleanup(f.context, true);
    p.activateFilter(f.context, nullptr, "Fake_Alert", thing(), false);
    EXPECT_EQ((std::vector<std::string>{I + "cleanup(terminating=1)", I + "returned from cleanup()",
                                        I + "activateFilter(classname=\"Fake_Alert\", path=" + thing().str() +
                                            ", last=0)",
                                        I + "returned from activateFilter()"}),
              f.lines());
    // The log puts the value's name after the comma. For 3 there is no name and nothing follows
    // the comma, yet the number is returned to the caller as it came.
    for (auto a : std::vector<std::pair<int, std::string>>{{0, "okToUnload"}, {2, "neverUnload"}, {3, ""}}) {
        built->unloadAnswer = static_cast<CmpiProvider::unloadBehaviour>(a.first);
        EXPECT_EQ(a.first, p.unloadOK(f.context));
        EXPECT_EQ((std::vector<std::string>{I + "unloadOK()", I + "returned from unloadOK, " + a.second}), f.lines());
    }
    EXPECT_EQ(KAV::KAVUtil::getBroker(), p.getBroker());
    EXPECT_TRUE(f.lines().empty()); // getBroker writes nothing
}

TEST_F(Decorators, KindCastsRefuseWhatAProviderIsNot)
{
    InstanceOnly only;
    EXPECT_EQ(static_cast<CmpiInstanceProvider*>(&only), KAV::asInstanceProvider(&only));
    struct {
        std::function<void(CmpiProvider*)> cast;
        const char* message;
    } casts[] = {
        {[](CmpiProvider* p) { KAV::asInstanceProvider(p); }, "Not an instance provider"},
        {[](CmpiProvider* p) { KAV::asAssociationProvider(p); }, "Not an association provider"},
        {[](CmpiProvider* p) { KAV::asMethodProvider(p); }, "Not a method provider"},
        {[](CmpiProvider* p) { KAV::asIndicationProvider(p); }, "Not an indication provider"},
    };
    for (const auto& c : casts) {
        SCOPED_TRACE(c.message);
        // A null provider is refused with the same message as one of the wrong kind.
        CmpiStatus st = KAVTest::OmHarness::failure([&] { c.cast(nullptr); });
        EXPECT_EQ(CMPI_RC_ERROR_SYSTEM, st.getRC());
        EXPECT_EQ(c.message, st.getMsg());
    }
    EXPECT_EQ("Not an association provider",
              KAVTest::OmHarness::failure([&] { KAV::asAssociationProvider(&only); }).getMsg());
    // Through the logging decorator, logged as the operation's failure.
    KAV::LoggedProvider p(broker(), f.log, instanceOnlyFactory);
    f.lines();
    InstanceSink s;
    // The build succeeds, as the kind is not checked there; the refusal comes with the first call
    // that needs the missing interface.
    CmpiStatus st = KAVTest::OmHarness::failure([&] { p.associators(f.context, thing(), "", "", "", "", nullptr, s); });
    EXPECT_EQ(CMPI_RC_ERROR_SYSTEM, st.getRC());
    EXPECT_EQ(I + "associators() exception: " + st.str(), f.lines().back());
}

TEST_F(Decorators, AFailedBuildIsLoggedAndThrownOn)
{
    failFirstRuns = 1;
    // The constructor throws, so the object never exists and its destructor writes nothing: the
    // log holds the entry line and the exception line alone.
    CmpiStatus st = KAVTest::OmHarness::failure([&] { KAV::LoggedProvider p(broker(), f.log, fakeFactory); });
    EXPECT_EQ(CMPI_RC_ERR_FAILED, st.getRC());
    EXPECT_EQ((std::vector<std::string>{I + "provider cxtor()", I + "provider cxtor exception: " + st.str()}),
              f.lines());
    // The one planned failure is used up, so this build succeeds. built was null until now,
    // because the first run threw before setting it.
    KAV::LoggedProvider exe(broker(), f.log, fakeFactoryExe, nullptr);
    EXPECT_NE(nullptr, built);
}

TEST_F(Decorators, MethodResultWrapperLogsEachValueInItsOwnFormat)
{
    MethodSink inner;
    LoggedMethodResult r(f.log, inner);
    CmpiArray a = makeCmpiArray(broker(), 2, CMPI_uint16);
    a.setElementAt(0, static_cast<CMPIUint16>(1));
    CmpiArgs holder = f.om.args();
    holder.addArg("List", a);
    holder.addArg("Note", std::string("at 100%d"));
    // An 8-bit integer is a character type in C++, so these two check that -1 and 255 are logged
    // as numbers.
    r.deliver(static_cast<CMPISint8>(-1));
    r.deliver(static_cast<CMPIUint8>(255));
    r.deliver(true);
    r.deliver(holder.getArg("List"));
    r.deliver(holder.getArg("Note"));
    r.deliver(CmpiName("Rate"), 2.5);
    r.deliver(CmpiName("Done"), false);
    r.deliver(CmpiName("Password"), std::string("hunter2"));
    EXPECT_EQ(8, r.size());
    EXPECT_EQ(8u, inner.items.size());
    EXPECT_EQ("Password=hunter2", inner.items.back()); // the value itself goes on unchanged
    EXPECT_EQ((std::vector<std::string>{
                  I + "deliver([sint8]-1)", I + "deliver([uint8]255)", I + "deliver([bool]1)",
                  I + "deliver([" + CmpiData::typeToString(CMPI_uint16) + " array]" + holder.getArg("List").str() + ")",
                  I + "deliver([" + CmpiData::typeToString(CMPI_string) + "]at 100%d)",
                  I + "deliver(Rate=[real64]2.500000", I + "deliver(Done=[bool]0", I + "deliver(Password=[string]********)"}),
              f.lines());
}

// ---- autostart -----------------------------------------------------------

class Autostart : public Decorators {
protected:
    // Declared before d and so destroyed after it: the autostart instance writes its key here when
    // the decorator deletes it.
    std::vector<std::string> deleted;
    std::unique_ptr<KAV::AutostartDecorator> d;
    Thing* autostart = nullptr;
    void build(KAV::ProviderFactory fn = fakeFactory)
    {
        autostart = new Thing("KAV_AutoStartFake", "A", "root/qnz", &deleted);
        d.reset(new KAV::AutostartDecorator(broker(), f.log, autostart, fn));
    }
};

TEST_F(Autostart, AnswersForItsInstanceWithoutBuildingTheProvider)
{
    build();
    // The first pass runs without a provider and ends with a request for key B, which makes the
    // decorator build one. The second pass repeats the requests to show that the decorator's own
    // answers stay the same once a provider exists.
    for (bool after : {false, true}) {
        SCOPED_TRACE(after ? "after the build" : "before the build");
        PathSink names;
        d->enumInstanceNames(f.context, makeCmpiObjectPath(broker(), "root/other", "KAV_AutoStartFake"), names);
        EXPECT_EQ((std::vector<std::string>{autostart->getPath().str()}), names.items);
        InstanceSink insts;
        const char* props[] = {"Id", nullptr};
        d->enumInstances(f.context, makeCmpiObjectPath(broker(), "root/qnz", "KAV_AutoStartFake"), props, insts);
        EXPECT_EQ((std::vector<unsigned>{2}), insts.propertyCounts);
        // The host is not part of the match: an empty one and a foreign one both find the
        // instance.
        for (const char* host : {"", "client.example"}) {
            InstanceSink got;
            d->getInstance(f.context, makePath("root/qnz", "KAV_AutoStartFake", "A", host), nullptr, got);
            EXPECT_EQ(1u, got.items.size());
        }
        EXPECT_EQ(after ? 1 : 0, factoryRuns);
        EXPECT_EQ(after ? 0 : 1, d->unloadOK(f.context)); // doNotUnloadNow until built
        d->cleanup(f.context, false);
        EXPECT_EQ(KAV::KAVUtil::getBroker(), d->getBroker());
        if (!after) {
            InstanceSink other; // another key goes to the provider, which is built
            d->getInstance(f.context, makePath("root/qnz", "KAV_AutoStartFake", "B", "fwhost"), nullptr, other);
        }
    }
    // getInstance is the request for key B at the end of the first pass; unloadOK and cleanup come
    // from the second. The requests for the decorator's own instance left no trace in either pass.
    EXPECT_EQ((std::vector<std::string>{"getInstance", "unloadOK", "cleanup"}), record.ops);
    MethodSink r;
    d->invokeMethod(f.context, autostart->getPath(), "PerformWork", f.om.args(), r); // the provider's
    EXPECT_EQ("invokeMethod PerformWork", record.ops.back());
    EXPECT_EQ(1, factoryRuns);
    d.reset();
    EXPECT_EQ((std::vector<std::string>{"A"}), deleted);
    EXPECT_EQ("destructor", record.ops.back()); // the autostart instance first, then the provider
}

TEST_F(Autostart, AFailedBuildIsTriedAgainOnTheNextRequest)
{
    build();
    failFirstRuns = 1;
    CmpiObjectPath req = makeCmpiObjectPath(broker(), "root/qnz", "Fake_Thing");
    PathSink s;
    // The factory's error reaches the caller, but the failure is not remembered: the second
    // request runs the factory again, which makes 2 runs, and the third uses the provider already
    // built.
    EXPECT_EQ("adapter missing", KAVTest::OmHarness::failure([&] { d->enumInstanceNames(f.context, req, s); }).getMsg());
    d->enumInstanceNames(f.context, req, s);
    EXPECT_EQ(2, factoryRuns);
    d->enumInstanceNames(f.context, req, s);
    EXPECT_EQ(2, factoryRuns);
}

TEST_F(Autostart, AFactoryWithoutAProviderFailsEveryRequestThatNeedsOne)
{
    build();
    returnNull = true;
    f.lines();
    // Asked twice to show that a null result does not count as a finished build: both requests log
    // the error and throw it.
    for (int i = 0; i < 2; i++) {
        MethodSink r;
        CmpiStatus st =
            KAVTest::OmHarness::failure([&] { d->invokeMethod(f.context, autostart->getPath(), "PerformWork", f.om.args(), r); });
        EXPECT_EQ(CMPI_RC_ERROR_SYSTEM, st.getRC());
        EXPECT_EQ("Unable to start provider", st.getMsg());
        EXPECT_EQ((std::vector<std::string>{"[FwUnit][Error] Unable to start provider"}), f.lines());
    }
    PathSink names;
    d->enumInstanceNames(f.context, makeCmpiObjectPath(broker(), "root/qnz", "KAV_AutoStartFake"), names);
    EXPECT_EQ(1u, names.items.size());
    d.reset();
    build(instanceOnlyFactory); // a provider of one kind: the cast says what it is not
    MethodSink r;
    EXPECT_EQ("Not a method provider",
              KAVTest::OmHarness::failure([&] { d->invokeMethod(f.context, thing(), "Go", f.om.args(), r); }).getMsg());
}

// ---- timing ----------------------------------------------------------------

class Perfmon : public Decorators {
protected:
    Perfmon() { Sim::Clock::instance().setManual(10900000000LL); } // 10.900000 s
    // The clock is shared by the whole process, so it must run on real time again for the tests
    // that follow.
    ~Perfmon() override { Sim::Clock::instance().setReal(); }
    static void takes(int64_t us) { Sim::Clock::instance().advance(us * 1000); }
};

TEST_F(Perfmon, LogsTheTimeOfTheBuildEachCallAndTheDestruction)
{
    const std::string P = "[FwUnit:perfmon][Info] ";
    std::unique_ptr<KAV::PerfmonDecorator> d(new KAV::PerfmonDecorator(broker(), f.log, fakeFactory));
    EXPECT_EQ("FwUnit", record.loggerSource); // the provider logs without ":perfmon"
    // The shown time is cut to hundredths, not rounded: 9000 us is 0.009 s and gives 0.00s, where
    // rounding would give 0.01s. In the first case the microseconds within the second fall from
    // 900000 to 100000, so the difference has to borrow from the seconds. The last case throws and
    // is timed all the same.
    struct {
        const char* label;
        int64_t us;
        bool throws;
        std::string shown;
    } cases[] = {
        {"getInstance", 200000, false, "0.20s"}, // 10.900000 to 11.100000
        {"getInstance", 2504000, false, "2.50s"},
        {"getInstance", 9000, false, "0.00s"},
        {"getInstance", 1000000, true, "1.00s"},
    };
    std::vector<std::string> want = {P + "constructor completed in 0.00s"};
    for (const auto& c : cases) {
        // The clock moves just when the fake runs this in the middle of the call, so the measured
        // time is exactly c.us.
        built->during = [&] { takes(c.us); };
        built->throwNext = c.throws;
        InstanceSink s;
        CmpiStatus st = KAVTest::OmHarness::failure([&] { d->getInstance(f.context, thing(), nullptr, s); });
        EXPECT_EQ(c.throws ? CMPI_RC_ERR_NOT_FOUND : CMPI_RC_OK, st.getRC());
        want.push_back(P + c.label + " completed in " + c.shown);
    }
    // The last hook holds a reference to the loop's case, which is gone by now, so it is cleared
    // before the provider is called again.
    built->during = nullptr;
    built->unloadAnswer = CmpiProvider::neverUnload;
    EXPECT_EQ(CmpiProvider::neverUnload, d->unloadOK(f.context));
    want.push_back(P + "unloadOK completed in 0.00s");
    EXPECT_EQ(f.om.broker(), d->getBroker());
    d.reset();
    want.push_back(P + "destructor completed in 0.00s");
    EXPECT_EQ(want, f.lines());
    EXPECT_EQ("destructor", record.ops.back());
}

TEST_F(Perfmon, AFailedBuildAndAMissingKindAreTimedToo)
{
    const std::string P = "[FwUnit:perfmon][Info] ";
    // The time is logged even when the factory throws; the object never exists, so no destructor
    // line follows.
    failFirstRuns = 1;
    EXPECT_EQ(CMPI_RC_ERR_FAILED,
              KAVTest::OmHarness::failure([&] { KAV::PerfmonDecorator d(broker(), f.log, fakeFactory); }).getRC());
    EXPECT_EQ((std::vector<std::string>{P + "constructor completed in 0.00s"}), f.lines());
    KAV::PerfmonDecorator d(broker(), f.log, instanceOnlyFactory);
    InstanceSink s;
    // The refused cast falls inside the timed part, so associators gets its line although no
    // provider method ran.
    CmpiStatus st = KAVTest::OmHarness::failure([&] { d.associators(f.context, thing(), "", "", "", "", nullptr, s); });
    EXPECT_EQ("Not an association provider", st.getMsg());
    EXPECT_EQ((std::vector<std::string>{P + "constructor completed in 0.00s", P + "associators completed in 0.00s"}),
              f.lines());
}

} // namespace

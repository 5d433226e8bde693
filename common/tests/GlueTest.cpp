// The plug-in glue as the object manager meets it: a module loaded by
// dlopen and asked for its four provider tables.

#include <dlfcn.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "CmpiCpp.h"
#include "ObjectManager.h"
#include "OmObjects.h"
#include "TestSupport.h"

namespace {

// Runs the provider module inside the test process, against a real object manager and a root
// directory of its own. A test first makes the marker files it needs under that root, then loads
// the module, then calls an entry point through create, which passes the manager's broker and a
// request context. What happened is read back from the returned tables, from captured standard
// output and from a file in which the provider notes each construction.
class Glue : public ::testing::Test {
protected:
    void SetUp() override
    {
        Cimom::Config config;
        config.classes = CIMOM_CLASSES;
        config.log = [](const std::string&) {};
        _om.reset(new Cimom::ObjectManager(config));
        _ctx = _om->requestContext("root");
    }
    void TearDown() override
    {
        // Null when loading failed, or when a test has closed the module itself.
        if (_module)
            dlclose(_module);
        Cimom::deleteContext(_ctx);
        _om.reset();
    }
    void load(const char* file)
    {
        _module = dlopen(file, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(nullptr, _module) << dlerror();
    }
    template <typename MI> MI* create(const char* entry, const char* name)
    {
        // dlsym yields an untyped pointer, so nothing checks that MI matches the entry; the caller
        // must pair them correctly.
        typedef MI* (*Factory)(const CMPIBroker*, const CMPIContext*, const char*, CMPIStatus*);
        Factory f = reinterpret_cast<Factory>(dlsym(_module, entry));
        // EXPECT rather than ASSERT, because gtest's fatal assertions need a function returning
        // void; the null entry is handled on the next line.
        EXPECT_NE(nullptr, f) << entry;
        return f ? f(_om->broker(), Cimom::contextOf(_ctx), name, nullptr) : nullptr;
    }
    // The provider's constructor appends its line before it can throw, so failed constructions
    // count too.
    size_t built() { return KAVTest::splitLines(KAVTest::readFile(_root("/tmp/glue-built"))).size(); }
    void logToStdout(const std::string& source) { KAVTest::makeMarker(_root("/tmp/" + source + ".stdout"), 0); }

    // As a member it exists before SetUp runs and outlasts TearDown, so the manager and the module
    // live wholly within it.
    KAVTest::TempRoot _root;
    std::unique_ptr<Cimom::ObjectManager> _om;
    Cimom::OmContext* _ctx = nullptr;
    void* _module = nullptr;
};

TEST_F(Glue, TheFourEntryPointsShareOneChainAndOnlyForTheModulesOwnName)
{
    logToStdout("KAVGlueSteady");
    // Marked as well, so that the empty output expected below cannot merely mean that this
    // source's logging was off.
    logToStdout("KAVOther");
    load(STEADY_MODULE);
    KAVTest::StdoutCapture out;
    EXPECT_EQ(nullptr, create<CMPIInstanceMI>("_Generic_Create_InstanceMI", "KAVOther"));
    EXPECT_EQ(nullptr, create<CMPIMethodMI>("_Generic_Create_MethodMI", "KAVOther"));
    EXPECT_EQ("", out.text()); // another module's name: nothing built, nothing logged

    CMPIInstanceMI* imi = create<CMPIInstanceMI>("_Generic_Create_InstanceMI", "KAVGlueSteady");
    CMPIAssociationMI* ami = create<CMPIAssociationMI>("_Generic_Create_AssociationMI", "KAVGlueSteady");
    CMPIMethodMI* mmi = create<CMPIMethodMI>("_Generic_Create_MethodMI", "KAVGlueSteady");
    CMPIIndicationMI* nmi = create<CMPIIndicationMI>("_Generic_Create_IndicationMI", "KAVGlueSteady");
    ASSERT_TRUE(imi && ami && mmi && nmi);
    auto* p = static_cast<CmpiCpp::CmpiInstanceProvider*>(imi->hdl);
    // The two handles point at different base subobjects of one object, so their raw addresses may
    // differ. Each is cast back to its own interface first, then dynamic_cast crosses to the
    // sibling base for comparison.
    EXPECT_EQ(p, dynamic_cast<CmpiCpp::CmpiInstanceProvider*>(static_cast<CmpiCpp::CmpiMethodProvider*>(mmi->hdl)));
    // One reference for each table handed out; the refused requests for the other name added none.
    EXPECT_EQ(4, p->getRefcount());
    // The autostart decorator has not built the provider.
    EXPECT_EQ(0u, built());
    // One cleanup for each of the four references, all sent through the instance table.
    for (int i = 0; i < 4; i++) {
        CMPIStatus st = imi->ft->cleanup(imi, Cimom::contextOf(_ctx), 1);
        EXPECT_EQ(CMPI_RC_OK, st.rc);
    }
}

TEST_F(Glue, AChainThatCannotBeBuiltIsLoggedAndTriedAgain)
{
    logToStdout("KAVGlueBroken");
    load(BROKEN_MODULE);
    KAVTest::StdoutCapture out;
    EXPECT_EQ(nullptr, create<CMPIMethodMI>("_Generic_Create_MethodMI", "KAVGlueBroken"));
    EXPECT_EQ(nullptr, create<CMPIInstanceMI>("_Generic_Create_InstanceMI", "KAVGlueBroken"));
    std::string text = out.text();
    // Two requests, two constructions: the first failure is not remembered.
    EXPECT_EQ(2u, built());
    EXPECT_NE(std::string::npos,
              text.find("[KAVGlueBroken][Error] _Generic_Create_MethodMI: KAVGlueBroken constructor threw CmpiStatus "
                        "exception: CMPI_RC_ERR_FAILED (1): no hardware here"))
        << text;
    EXPECT_NE(std::string::npos, text.find("_Generic_Create_InstanceMI: KAVGlueBroken constructor threw")) << text;
}

TEST_F(Glue, TheProcessIdIsAppendedToTheLogSourceOnce)
{
    logToStdout("KAVGlueSteady");
    load(STEADY_MODULE);
    std::string source = "[KAVGlueSteady:" + std::to_string(getpid()) + "]";
    KAVTest::StdoutCapture out;
    CMPIInstanceMI* imi = create<CMPIInstanceMI>("_Generic_Create_InstanceMI", "KAVGlueSteady");
    ASSERT_NE(nullptr, imi);
    std::string text = out.text();
    EXPECT_NE(std::string::npos, text.find(source + "[Info] provider cxtor()")) << text;
    // Appended twice, a process id of 4711 would show as 4711:4711.
    EXPECT_EQ(std::string::npos, text.find(std::to_string(getpid()) + ":" + std::to_string(getpid()))) << text;
    CMPIStatus st = imi->ft->cleanup(imi, Cimom::contextOf(_ctx), 1);
    EXPECT_EQ(CMPI_RC_OK, st.rc);
}

// The timing decorator is in the chain only when a regular file
// "/tmp/KAVPerfmon" owned by root exists when the chain is built.
TEST_F(Glue, TheTimingMarkerChoosesTheTimingDecoratorOncePerChain)
{
    struct Case {
        const char* what;
        uid_t owner; // -1: no marker
        bool timed;
    } cases[] = {{"no marker", static_cast<uid_t>(-1), false},
                 {"owned by root", 0, true},
                 {"owned by another user", 1000, false}};
    logToStdout("KAVGlueSteady");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The root is shared by all cases, so a marker left by the previous one must go first.
        unlink(_root("/tmp/KAVPerfmon").c_str());
        if (c.owner != static_cast<uid_t>(-1))
            KAVTest::makeMarker(_root("/tmp/KAVPerfmon"), c.owner);
        load(STEADY_MODULE);
        KAVTest::StdoutCapture out;
        CMPIMethodMI* mmi = create<CMPIMethodMI>("_Generic_Create_MethodMI", "KAVGlueSteady");
        ASSERT_NE(nullptr, mmi);
        // The first request the autostart instance cannot answer builds the provider.
        CmpiCpp::CmpiObjectPath path(Cimom::newObjectPath("root/qnz", "KAV_AutoStartGlueSteady"));
        Cimom::OmResult result([](const CMPIData&) {});
        CMPIArgs* in = Cimom::newArgs();
        CMPIArgs* outArgs = Cimom::newArgs();
        CMPIStatus st = mmi->ft->invokeMethod(mmi, Cimom::contextOf(_ctx), result.toCMPI(), path.toCMPI(), "Nothing",
                                              in, outArgs);
        EXPECT_NE(CMPI_RC_OK, st.rc); // the test provider has no methods
        if (st.msg)
            st.msg->ft->release(st.msg);
        in->ft->release(in);
        outArgs->ft->release(outArgs);
        st = mmi->ft->cleanup(mmi, Cimom::contextOf(_ctx), 1);
        EXPECT_EQ(CMPI_RC_OK, st.rc);
        std::string text = out.text();
        // Without proof that the provider was built, a missing timing line would say nothing in
        // the untimed cases.
        EXPECT_NE(std::string::npos, text.find("test provider built")) << text;
        EXPECT_EQ(c.timed, text.find(":perfmon][Info] constructor completed in") != std::string::npos) << text;
        dlclose(_module);
        // Keeps TearDown from closing the same handle again after the last case.
        _module = nullptr;
    }
}

} // namespace

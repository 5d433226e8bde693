// The classes through the CIM-XML front, as pywbem reads them: every
// module of the provider build on the default simulated server, asked by
// pywbem/baseclasses.py (the standard classes above the system's) and
// pywbem/classes.py (the classes themselves).

#include <gtest/gtest.h>

#include "PywbemPeer.h"

namespace {

TEST(Pywbem, BaseClassesHoldTheirSubclassesAndAClassANamespaceLacksIsAnError)
{
    KAV_NEED_PYWBEM();
    KAVTest::PywbemFront f;
    ASSERT_TRUE(f.ok()) << f.problem();
    KAVTest::CommandRun r = f.run("baseclasses.py", {f.root() + "/etc/kavcimom/providers.reg"});
    EXPECT_EQ(0, r.status) << r.output;
    EXPECT_NE(std::string::npos, r.output.find(" managed elements\n")) << r.output;
}

// A table of classes as pywbem reads them from the front and as pywbem's
// MOF compiler makes them of the tree's MOF and the DMTF schema; the flags
// of the class operations, a value mapping and the operations' errors (see
// pywbem/classes.py). What the script unpacks for the compiler is gone
// once it has compared.
TEST(Pywbem, ClassesAreServedAsTheirMofDeclaresThem)
{
    KAV_NEED_PYWBEM();
    KAV_NEED_SCHEMA();
    KAVTest::PywbemFront f;
    ASSERT_TRUE(f.ok()) << f.problem();
    KAVTest::TempDir scratch;
    KAVTest::CommandRun r = f.run("classes.py", {KAVTest::dmtfSchemaArchive(), KAVTest::sourceDir()},
                                  "TMPDIR=" + KAVTest::quoted(scratch.path()));
    EXPECT_EQ(0, r.status) << r.output;
    EXPECT_EQ(std::vector<std::string>{"13 classes compared"}, KAVTest::splitLines(r.output)) << r.output;
    // (pywbem's compiler keeps one lexer table there, a file it rewrites.)
    EXPECT_EQ("", KAVTest::runCommand("find " + KAVTest::quoted(scratch.path()) + " -mindepth 1 -type d").output);
}

} // namespace

// The classes through the CIM-XML front, as pywbem reads them: every
// module of the provider build on the default simulated server, asked by
// pywbem/baseclasses.py (the standard classes above the system's),
// pywbem/classes.py (the classes themselves), pywbem/namespacecopy.py
// (each namespace's classes copied into a repository of pywbem's) and
// pywbem/classassociations.py (the associations of classes).

#include <set>
#include <string>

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

// Each namespace the front serves, copied whole into an empty repository
// as a client keeping the classes of a server does: pywbem's MOF compiler
// takes its qualifier declarations and every class of it, each class it
// names (a reference's, an embedded instance's) being there too.
TEST(Pywbem, EachNamespaceCopiesIntoAnEmptyRepository)
{
    KAV_NEED_PYWBEM();
    KAVTest::PywbemFront f;
    ASSERT_TRUE(f.ok()) << f.problem();
    KAVTest::TempDir scratch;
    KAVTest::CommandRun r = f.run("namespacecopy.py", {}, "TMPDIR=" + KAVTest::quoted(scratch.path()));
    EXPECT_EQ(0, r.status) << r.output;
    std::set<std::string> copied;
    for (const std::string& line : KAVTest::splitLines(r.output)) {
        const size_t colon = line.find(": ");
        const std::string count = colon == std::string::npos ? "" : line.substr(colon + 2);
        if (count.size() > 8 && count.compare(count.size() - 8, 8, " classes") == 0 &&
            count.find_first_not_of("0123456789") == count.size() - 8)
            copied.insert(line.substr(0, colon));
        else
            ADD_FAILURE() << line;
    }
    for (const char* ns : {"interop", "root/interop", "root/qnz", "root/cimv2"})
        EXPECT_EQ(1u, copied.count(ns)) << ns << "\n" << r.output;
}

// The association operations of a class, with each of their filters and
// flags, against what the namespace's classes declare (see
// pywbem/classassociations.py).
TEST(Pywbem, TheAssociationsOfAClassAreItsAssociationClasses)
{
    KAV_NEED_PYWBEM();
    KAVTest::PywbemFront f;
    ASSERT_TRUE(f.ok()) << f.problem();
    KAVTest::CommandRun r = f.run("classassociations.py", {});
    EXPECT_EQ(0, r.status) << r.output;
    EXPECT_EQ(std::string::npos, r.output.find("WRONG")) << r.output;
    EXPECT_NE(std::string::npos, r.output.find("the fan's sensor: ok")) << r.output;
}

} // namespace

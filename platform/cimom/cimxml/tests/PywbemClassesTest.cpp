// The standard classes above the system's through the CIM-XML front, as
// pywbem reads them: every module of the provider build on the default
// simulated server, asked by pywbem/baseclasses.py.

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

} // namespace

// A subscription through the CIM-XML front as pywbem makes, finds, feeds,
// changes and ends it (pywbem/subscription.py), with the toy provider's
// alerts received by pywbem's own listener.

#include <gtest/gtest.h>

#include "PywbemPeer.h"

namespace {

// The toy's registrations of the provider build, alone.
std::string toyRegistered()
{
    std::string out;
    for (const std::string& line : KAVTest::splitLines(KAVTest::everyModuleRegistered()))
        if (line.find(" KAVToy ") != std::string::npos)
            out += line + "\n";
    return out;
}

TEST(PywbemSubscription, MadeFoundFedChangedAndEndedByTheReturnedPaths)
{
    KAV_NEED_PYWBEM();
    const std::string toy = toyRegistered();
    ASSERT_NE(std::string::npos, toy.find("Toy_Alert")) << toy;
    KAVTest::PywbemFront f(toy);
    ASSERT_TRUE(f.ok()) << f.problem();
    KAVTest::CommandRun r = f.run("subscription.py", {});
    EXPECT_EQ(0, r.status) << r.output;
    EXPECT_EQ(std::string::npos, r.output.find("WRONG")) << r.output;
    EXPECT_NE(std::string::npos, r.output.find("nothing left: ok")) << r.output;
}

} // namespace

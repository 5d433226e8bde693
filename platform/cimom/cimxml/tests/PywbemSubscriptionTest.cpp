// A subscription through the CIM-XML front as pywbem makes, finds, feeds,
// changes and ends it (pywbem/subscription.py), with the toy provider's
// alerts received by pywbem's own listener; and its path's Filter and
// Handler keys, its filter's SourceNamespaces and the subscription as
// the association of its ends as pywbem reads them
// (pywbem/subscriptionkeys.py).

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

// The script run through the front before the toy alone, each of its
// checks passed and nothing left behind.
void runOnTheToy(const char* script)
{
    const std::string toy = toyRegistered();
    ASSERT_NE(std::string::npos, toy.find("Toy_Alert")) << toy;
    KAVTest::PywbemFront f(toy);
    ASSERT_TRUE(f.ok()) << f.problem();
    KAVTest::CommandRun r = f.run(script, {});
    EXPECT_EQ(0, r.status) << r.output;
    EXPECT_EQ(std::string::npos, r.output.find("WRONG")) << r.output;
    EXPECT_NE(std::string::npos, r.output.find("nothing left: ok")) << r.output;
}

TEST(PywbemSubscription, MadeFoundFedChangedAndEndedByTheReturnedPaths)
{
    KAV_NEED_PYWBEM();
    runOnTheToy("subscription.py");
}

TEST(PywbemSubscription, ItsKeysAreReferencesAndItAssociatesItsEnds)
{
    KAV_NEED_PYWBEM();
    runOnTheToy("subscriptionkeys.py");
}

} // namespace

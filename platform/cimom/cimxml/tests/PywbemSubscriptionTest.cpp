// A subscription through the CIM-XML front as pywbem makes, finds, feeds,
// changes and ends it (pywbem/subscription.py), with the toy provider's
// alerts received by pywbem's own listener; its path's Filter and
// Handler keys, its filter's SourceNamespaces and the subscription as
// the association of its ends as pywbem reads them
// (pywbem/subscriptionkeys.py); and pywbem's subscription manager with
// its listeners over HTTP and HTTPS, through the front over HTTP and over
// HTTPS (pywbem/subscriptionmanager.py).

#include <gtest/gtest.h>

#include "Authority.h"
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

// The subscription manager as a script uses it, through the front over
// HTTP and over HTTPS: its listeners over both get what is subscribed, and
// every remove leaves nothing behind; a front without authorities for
// https destinations has the object manager refuse one, saying why.
TEST(PywbemSubscription, TheSubscriptionManagerWithListenersOverHttpAndHttps)
{
    KAV_NEED_PYWBEM();
    KAVTest::TempDir dir;
    Authority authority(dir.path(), "authority");
    const Certified listener = authority.issue("listener", "DNS:localhost,IP:127.0.0.1");
    ASSERT_TRUE(authority.ok()) << authority.problem();
    const std::string toy = toyRegistered();
    {
        KAVTest::PywbemFront f(toy, "default", true,
                               [&](CimXml::FrontConfig& c) { c.exportCaFile = authority.certificate; });
        ASSERT_TRUE(f.ok()) << f.problem();
        for (const std::string& url : {f.url, f.httpsUrl}) {
            SCOPED_TRACE(url);
            KAVTest::CommandRun r = f.run("subscriptionmanager.py", {url, listener.certificate, listener.key});
            EXPECT_EQ(0, r.status) << r.output;
            EXPECT_EQ(std::string::npos, r.output.find("WRONG")) << r.output;
            EXPECT_NE(std::string::npos, r.output.find("nothing more received: ok")) << r.output;
        }
    }
    KAVTest::PywbemFront f(toy);
    ASSERT_TRUE(f.ok()) << f.problem();
    KAVTest::CommandRun r = f.run("subscriptionmanager.py", {f.url, "--https-refused"});
    EXPECT_EQ(0, r.status) << r.output;
    EXPECT_NE(std::string::npos, r.output.find("an https destination refused: ok")) << r.output;
}

} // namespace

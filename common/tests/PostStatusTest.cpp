// The group status post of a provider, answered by the test peers'
// "PostStatus" method through the stand-in object manager.

#include <gtest/gtest.h>

#include "FrameworkFixture.h"
#include "KAVUtil.h"

using namespace CmpiCpp;
using KAV::KAVUtil;
using nlohmann::json;

namespace {

// The tests hand KAVUtil::postStatus() a fan collection and look at what reaches the test peers
// and what goes to the log. collection() makes the instance, statuses() the array for its
// GroupOperationalStatus property, and post() runs the call and returns the log text. The
// framework object holds the recorded posts, and the test runner builds a new fixture for each
// test, so posts pile up just within one test.
class PostStatus : public ::testing::Test {
protected:
    void SetUp() override
    {
        KAV_NEED_ROOT("the logs are read through a root-owned marker");
        // A server older than Mk10: providers post their status.
        fw.editSmbios("bios", [](json& r) { r["length"] = 24; });
        fw.editSmbios("system", [](json& r) { r["productName"] = "Stratum R3 Mk9"; });
    }
    // The instance comes without GroupOperationalStatus; each test adds the property in the form
    // it needs, or leaves it out.
    CmpiInstance collection()
    {
        CmpiBroker broker(KAVUtil::getBroker());
        return makeCmpiInstance(broker, makeCmpiObjectPath(broker, "root/qnz", "KAV_FanCollection"));
    }
    // The length is fixed when the array is created, and an empty list gives an array without
    // elements, which is one of the error cases below.
    static CmpiArray statuses(std::initializer_list<unsigned> values)
    {
        CmpiArray a = makeCmpiArray(CmpiBroker(KAVUtil::getBroker()), static_cast<unsigned>(values.size()),
                                    CMPI_uint16);
        unsigned i = 0;
        for (unsigned v : values)
            a.setElementAt(i++, static_cast<CMPIUint16>(v));
        return a;
    }
    std::string post(const CmpiInstance& c)
    {
        return fw.logOf([&](Logger& l) { KAVUtil::postStatus(l, fw.context(), c); });
    }
    KAVTest::Framework fw;
};

TEST_F(PostStatus, PostsTheFirstGroupStatusWithTheCollectionsClass)
{
    struct {
        std::initializer_list<unsigned> group;
        unsigned posted;
    } cases[] = {{{3, 2}, 3}, {{2}, 2}, {{25}, 0}, {{18, 6}, 18}};
    // The first element is what gets posted, so {18, 6} gives 18, whatever follows it. A first
    // value of 25 is posted as 0.
    for (const auto& c : cases) {
        // The peers keep earlier posts, so without this the count of one would fail from the
        // second case on.
        fw.peers().posts.clear();
        CmpiInstance fans = collection();
        fans.addProperty("GroupOperationalStatus", statuses(c.group));
        post(fans);
        // This has to stop the test on failure, because the next lines read element 0.
        ASSERT_EQ(1u, fw.peers().posts.size());
        EXPECT_EQ("KAV_FanCollection", fw.peers().posts[0].first);
        EXPECT_EQ(c.posted, fw.peers().posts[0].second);
    }
}

TEST_F(PostStatus, AnUnusableGroupStatusIsReportedAndNothingPosted)
{
    CmpiInstance none = collection();
    CmpiInstance scalar = collection();
    scalar.addProperty("GroupOperationalStatus", static_cast<CMPIUint16>(2));
    CmpiInstance empty = collection();
    empty.addProperty("GroupOperationalStatus", statuses({}));
    // The rows point at the instances above, which must therefore stay alive until the loop is
    // done.
    struct {
        const CmpiInstance* c;
        const char* line;
    } cases[] = {
        {&none, "[Error] GroupOperationalStatus not found in collection in KAVUtil::postStatus()"},
        {&scalar, "[Error] Bad type for GroupOperationalStatus in KAVUtil::postStatus()"},
        {&empty, "[Error] No elements in GroupOperationalStatus in KAVUtil::postStatus()"},
    };
    for (const auto& c : cases)
        EXPECT_NE(std::string::npos, post(*c.c).find(c.line)) << c.line;
    // Checked once after all three cases, as a post from any of them would remain in the list.
    EXPECT_TRUE(fw.peers().posts.empty());
}

TEST_F(PostStatus, AFailedUpCallIsLoggedAndIgnored)
{
    CmpiInstance fans = collection();
    fans.addProperty("GroupOperationalStatus", statuses({6}));
    // Both return codes must end the same way: an informational log line, and a normal return to
    // the caller.
    for (int rc : {6, 100}) {
        fw.peers().postRc = rc;
        std::string log = post(fans);
        EXPECT_NE(std::string::npos,
                  log.find("[Info] ignoring exception thrown in invokeMethod() upcall in KAVUtil::postStatus(): "))
            << log;
        EXPECT_NE(std::string::npos, log.find("refused")) << log;
    }
    // A refused post is recorded too, so two entries mean one attempt for each code and no retry.
    EXPECT_EQ(2u, fw.peers().posts.size());
}

} // namespace

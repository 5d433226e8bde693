// The CIM-XML front as pywbem sees it: every module of this build on the
// default simulated server, asked through the front by the scripts beside
// this file (pywbem/), which read every answer strictly.

#include <gtest/gtest.h>

#include "PywbemPeer.h"

namespace {

// The fans enumerated with their properties, each found again by its path.
TEST(Pywbem, EnumeratedFansAreFoundAgain)
{
    KAV_NEED_PYWBEM();
    KAVTest::PywbemFront f;
    ASSERT_TRUE(f.ok()) << f.problem();
    KAVTest::CommandRun r = f.run("smoke.py", {});
    EXPECT_EQ(0, r.status) << r.output;
    EXPECT_NE(std::string::npos, r.output.find(" fans\n")) << r.output;
}

} // namespace

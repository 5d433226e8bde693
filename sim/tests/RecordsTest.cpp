#include <gtest/gtest.h>

#include <string>

#include "Backends.h"
#include "Layout.h"
#include "Mp.h"
#include "TestSupport.h"

namespace {

// A test reads every record; a server that runs for days keeps the latest
// few, the newest always among them.
TEST(Records, KeptWholeOrTheLatestOnly)
{
    KAVTest::TempRoot root;
    Sim::layout(Sim::defaultProfile(), root.path());
    Sim::Mp& mp = Sim::Mp::instance();
    mp.reload();
    struct {
        size_t kept, atLeast, atMost;
    } cases[] = {{0, 50, 50}, {4, 4, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kept);
        Sim::keepLatestRecords(c.kept);
        size_t before = mp.cliCommands().size();
        for (int i = 0; i < 50; ++i)
            mp.recordCli("command " + std::to_string(i));
        std::vector<std::string> cli = mp.cliCommands();
        size_t got = c.kept == 0 ? cli.size() - before : cli.size();
        EXPECT_GE(got, c.atLeast);
        EXPECT_LE(got, c.atMost);
        EXPECT_EQ("command 49", cli.back());
    }
    Sim::keepLatestRecords(0);
}

} // namespace

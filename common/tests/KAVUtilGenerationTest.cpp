// The generation test of the utilities, each case in a fresh process (the
// result is kept for the life of a process).

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include "KAVUtil.h"
#include "Logger.h"
#include "Layout.h"
#include "TestSupport.h"

using KAV::KAVUtil;
using nlohmann::json;

namespace {

TEST(Generation, Mk10OrNewerFromTheBiosRecordOrTheMakersProductName)
{
    struct {
        const char* maker;
        const char* product;
        int biosLength; // 0: no BIOS record
        bool agentless;
    } cases[] = {
        {"QN", "Stratum R3 Mk9", 26, true}, // the BIOS record says so
        {"QN", "Stratum R3 Mk9", 24, false},
        {"qn", "Stratum r3 mk10", 24, true},
        {"VYR", "X MK10", 0, true},
        {"Other", "Stratum R3 Mk10", 24, false},
        {"QN", nullptr, 24, false}, // no system record
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.maker) + " " + (c.product ? c.product : "-"));
        pid_t pid = fork();
        ASSERT_NE(-1, pid);
        if (pid == 0) {
            KAVTest::TempRoot root;
            json doc = Sim::defaultProfile().doc;
            json kept = json::array();
            for (json r : doc["smbios"]["records"]) {
                std::string type = r.value("type", "");
                if (type == "bios" && c.biosLength == 0)
                    continue;
                if (type == "system" && c.product == nullptr)
                    continue;
                if (type == "bios")
                    r["length"] = c.biosLength;
                if (type == "system") {
                    r["manufacturer"] = c.maker;
                    r["productName"] = c.product;
                }
                kept.push_back(r);
            }
            doc["smbios"]["records"] = kept;
            Sim::layout(Sim::Profile{"generation", doc}, root.path());
            Logger quiet;
            _exit(KAVUtil::isAgentlessOnlyServer(quiet) ? 1 : 0);
        }
        int status = 0;
        ASSERT_EQ(pid, waitpid(pid, &status, 0));
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(c.agentless ? 1 : 0, WEXITSTATUS(status));
    }
}

} // namespace

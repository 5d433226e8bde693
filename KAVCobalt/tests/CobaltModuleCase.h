#ifndef KAV_COBALT_TESTS_COBALTMODULECASE_H
#define KAV_COBALT_TESTS_COBALTMODULECASE_H
// A test of the array module in the stand-in object manager on a profile
// of the test's own, with look-ups over what the module answers.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Cobalt.h"
#include "ModuleHarness.h"

namespace CobaltTest {

class ModuleCase : public ::testing::Test {
protected:
    void SetUp() override { Sim::Cobalt::instance().reload(); }
    void start(const Sim::Profile& profile)
    {
        h.reset(new KAVTest::ModuleHarness(profile, MODULE_DIR, "KAVCobalt.reg", "libKAVCobaltProvider.so"));
    }
    // The one instance of cls whose key holds text.
    nlohmann::json one(const std::string& cls, const std::string& text)
    {
        nlohmann::json found;
        for (const nlohmann::json& i : h->instances(cls))
            if (i["path"].get<std::string>().find(text) != std::string::npos)
                found = i;
        EXPECT_FALSE(found.is_null()) << cls << " " << text;
        return found;
    }
    // How many of the paths are of cls.
    static size_t count(const std::vector<std::string>& paths, const std::string& cls)
    {
        return std::count_if(paths.begin(), paths.end(),
                             [&](const std::string& p) { return p.find(":" + cls + ".") != std::string::npos; });
    }
    std::unique_ptr<KAVTest::ModuleHarness> h;
};

} // namespace CobaltTest

#endif

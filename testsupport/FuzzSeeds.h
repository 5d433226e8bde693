#ifndef KAV_TEST_FUZZ_SEEDS_H
#define KAV_TEST_FUZZ_SEEDS_H
// A fuzz target's seeds are built from readable descriptions kept beside
// them; a test checks each seed against what its description builds, and
// writes them all anew when KAV_WRITE_SEEDS=1.

#include <cstdlib>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "Profile.h"
#include "TestSupport.h"

namespace KAVTest {

// descriptions: a JSON file of named descriptions; corpus: the seeds'
// directory, one file per name. Both relative to the source tree.
inline void checkSeeds(const std::string& descriptions, const std::string& corpus,
                       const std::function<std::string(const Sim::json&)>& build)
{
    std::string src = sourceDir() + "/";
    Sim::json seeds = Sim::json::parse(readFile(src + descriptions));
    const char* w = getenv("KAV_WRITE_SEEDS");
    bool write = w != nullptr && std::string(w) == "1";
    for (auto it = seeds.begin(); it != seeds.end(); ++it) {
        SCOPED_TRACE(it.key());
        std::string bytes = build(it.value());
        std::string file = src + corpus + "/" + it.key();
        if (write)
            writeFile(file, bytes);
        EXPECT_TRUE(readFile(file) == bytes) << file << " differs from its description (KAV_WRITE_SEEDS=1 writes it anew)";
    }
}

} // namespace KAVTest

#endif

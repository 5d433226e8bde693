// The seeds of the NIC list and lease reader fuzz targets match their
// descriptions: lines joined by line feeds, or one text repeated.

#include <string>

#include <gtest/gtest.h>

#include "FuzzSeeds.h"

namespace {

std::string textSeed(const Sim::json& d)
{
    std::string out;
    if (d.contains("repeat")) {
        for (int i = 0; i < d["repeat"]["times"].get<int>(); ++i)
            out += d["repeat"]["text"].get<std::string>();
        return out + "\n";
    }
    for (const auto& l : d["lines"])
        out += l.get<std::string>() + "\n";
    if (d.value("noFinalLineEnd", false) && !out.empty())
        out.pop_back();
    return out;
}

TEST(EthernetFuzzSeeds, MatchTheirDescriptions)
{
    KAVTest::checkSeeds("common/ManagedResourceInterfaces/EthernetMRI/tests/fuzz/seeds-niclist.json",
                        "common/ManagedResourceInterfaces/EthernetMRI/tests/fuzz/corpus", textSeed);
    KAVTest::checkSeeds("common/ManagedResourceAdapters/EthernetMRA/tests/fuzz/seeds-leases.json",
                        "common/ManagedResourceAdapters/EthernetMRA/tests/fuzz/corpus", textSeed);
}

} // namespace

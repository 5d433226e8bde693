// The processor and memory classes publish what Debian's dmidecode decodes
// from the same simulated firmware table: processor speeds, core and thread
// counts, cache levels, sizes, associativity and write policies, DIMM sizes
// and locators.

#include <map>
#include <set>

#include <gtest/gtest.h>

#include "ModuleHarness.h"
#include "SmBiosBuilder.h"

using nlohmann::json;

namespace {

// dmidecode's records of one type: field -> value, one map per record.
std::vector<std::map<std::string, std::string>> decode(const std::string& dump, const char* type)
{
    // Stderr is thrown away so that only decoded text reaches the parser. The status check does
    // not stop the test, so whatever was printed is still parsed.
    KAVTest::CommandRun run = KAVTest::runCommand("/usr/sbin/dmidecode --from-dump " + dump + " -t " + type + " 2>/dev/null");
    EXPECT_EQ(0, run.status) << run.output;
    std::vector<std::map<std::string, std::string>> records;
    for (const std::string& line : KAVTest::splitLines(run.output)) {
        // A "Handle " line opens a new record. Text before the first one, such as the tool's
        // banner, has no record to go to and is skipped below.
        if (line.compare(0, 7, "Handle ") == 0) {
            records.emplace_back();
            continue;
        }
        size_t colon = line.find(": ");
        // Only lines indented by exactly one tab and holding ": " are fields. A second tab marks
        // an entry of a list under a field, and a list's heading ends in a bare colon, so both are
        // dropped. The size check comes first because line[1] is read after it.
        if (records.empty() || line.size() < 2 || line[0] != '\t' || line[1] == '\t' || colon == std::string::npos)
            continue;
        // In "\tSize: 16 GB" the colon is at 5, so the name is the 4 characters from 1 and the
        // value starts at 7.
        records.back()[line.substr(1, colon - 1)] = line.substr(colon + 2);
    }
    return records;
}

// The number is read up to the first non-digit and then shifted by its unit: "32 kB" gives 32 <<
// 10 = 32768. Text without a known unit returns the bare number, and text with no leading number
// makes stoull throw.
uint64_t bytes(const std::string& text) // "32 kB", "1 MB", "16 GB"
{
    uint64_t n = std::stoull(text);
    if (text.find("kB") != std::string::npos)
        return n << 10;
    if (text.find("MB") != std::string::npos)
        return n << 20;
    if (text.find("GB") != std::string::npos)
        return n << 30;
    return n;
}

TEST(DmidecodePeer, ProcessorsCachesAndModulesMatchTheTable)
{
    Sim::Profile profile = Sim::builtInProfile("default");
    KAVTest::TempDir dir(true);
    std::string dump = dir.path() + "/smbios.dump";
    KAVTest::writeFile(dump, Sim::dmidecodeDump(Sim::buildSmBios(profile.doc["smbios"])));

    // Multisets, because two equal processors give equal rows; a plain set would merge them and
    // hide a missing one.
    std::multiset<std::vector<uint64_t>> expected, published;
    for (auto& r : decode(dump, "4"))
        if (r["Status"].find("Populated") != std::string::npos && r["Status"].find("Unpopulated") == std::string::npos)
            expected.insert({std::stoull(r["Max Speed"]), std::stoull(r["Core Count"]), std::stoull(r["Thread Count"])});
    {
        KAVTest::ModuleHarness h(profile, CPU_MODULE_DIR, "KAVCPU.reg", "libKAVCPUProvider.so");
        for (const json& p : h.instances("KAV_Processor")) {
            std::string path = p["path"];
            // The core and thread counts are on the associated capabilities instance, not on the
            // processor. The check is an ASSERT because caps[0] is read right after it.
            std::vector<std::string> caps = h.associatorNames(path, "KAV_ProcessorElementCapabilities");
            ASSERT_EQ(1u, caps.size());
            json c = h.call({{"op", "get"}, {"path", caps[0]}})["instances"].at(0);
            published.insert({h.property(p, "MaxClockSpeed").get<uint64_t>(),
                              h.property(c, "NumberOfProcessorCores").get<uint64_t>(),
                              h.property(c, "NumberOfHardwareThreads").get<uint64_t>()});
        }
        // Two empty sets would compare equal, so the table must have given at least one processor.
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(expected, published);

        // Caches: level, size, associativity and write policy.
        const std::map<std::string, uint64_t> associativity = {
            {"Direct Mapped", 2}, {"2-way Set-associative", 3}, {"4-way Set-associative", 4},
            {"Fully Associative", 5}, {"8-way Set-associative", 6}, {"16-way Set-associative", 7}};
        const std::map<std::string, uint64_t> policy = {
            {"Write Back", 2}, {"Write Through", 3}, {"Varies With Memory Address", 4}};
        expected.clear();
        published.clear();
        for (auto& r : decode(dump, "7")) {
            // "Enabled, Not Socketed, Level 2" is cut just after "Level ", leaving "2".
            uint64_t level = std::stoull(r["Configuration"].substr(r["Configuration"].find("Level ") + 6));
            // The size in bytes is compared with NumberOfBlocks directly, so the test expects
            // blocks of one byte. Text that is in neither table counts as 0.
            expected.insert({level, bytes(r["Installed Size"]), associativity.count(r["Associativity"]) ? associativity.at(r["Associativity"]) : 0,
                             policy.count(r["Operational Mode"]) ? policy.at(r["Operational Mode"]) : 0});
        }
        // Level, associativity and write policy are read from the association, while the size
        // needs a second request for the cache at its Antecedent end.
        for (const json& a : h.instances("KAV_AssociatedProcessorCacheMemory")) {
            json cache = h.call({{"op", "get"}, {"path", h.property(a, "Antecedent")}})["instances"].at(0);
            published.insert({h.property(a, "Level").get<uint64_t>(), h.property(cache, "NumberOfBlocks").get<uint64_t>(),
                              h.property(a, "Associativity").get<uint64_t>(), h.property(a, "WritePolicy").get<uint64_t>()});
        }
        EXPECT_EQ(expected, published);
    }

    // DIMMs: size and locator.
    std::multiset<std::pair<uint64_t, std::string>> dimms, modules;
    // Empty slots are left out, as their size text has no number for bytes() to read.
    for (auto& r : decode(dump, "17"))
        if (r["Size"].find("No Module") == std::string::npos)
            dimms.insert({bytes(r["Size"]), r["Locator"]});
    KAVTest::ModuleHarness m(profile, MEMORY_MODULE_DIR, "KAVMemory.reg", "libKAVMemoryProvider.so");
    for (const json& mod : m.instances("KAV_MemoryModule")) {
        std::string label = m.property(mod, "BankLabel");
        // The label is cut at the first blank after the DIMM number: "PROC 1 DIMM 12 x" becomes
        // "PROC 1 DIMM 12". With no such blank, find returns npos and the whole label stays.
        modules.insert({m.property(mod, "Capacity").get<uint64_t>(), label.substr(0, label.find(' ', label.find("DIMM ") + 5))});
    }
    EXPECT_FALSE(dimms.empty());
    EXPECT_EQ(dimms, modules);
}

} // namespace

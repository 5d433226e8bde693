// The processor module's model on the simulated servers, asked as a
// management client asks.

#include <algorithm>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "KAV_Processor.h"
#include "KAV_ProcessorCollection.h"
#include "ModuleHarness.h"

using nlohmann::json;

namespace {

// Runs its tests against one simulated server per parameter, the name of a built-in profile.
// GoogleTest builds a new fixture for each test, so each starts with a harness of its own; the
// parameter is set before construction, which is why the member initializer can read it.
class CPUModule : public ::testing::TestWithParam<const char*> {
protected:
    KAVTest::ModuleHarness h{Sim::builtInProfile(GetParam()), MODULE_DIR, "KAVCPU.reg", "libKAVCPUProvider.so"};
};

// Checks the model against itself, so that one body serves servers of different sizes: what the
// capabilities and the class listings say about the number of processors, cores and threads must
// agree, and the links between them must match those counts and be walkable.
TEST_P(CPUModule, PublishesEachProcessorWithItsPartsAndAssociations)
{
    json processors = h.instances("KAV_Processor");
    ASSERT_FALSE(processors.empty());
    std::map<std::string, size_t> counts;
    for (const char* cls : {"KAV_Processor", "KAV_ProcessorChip", "KAV_ProcessorCapabilities", "KAV_ProcessorLocation",
                            "KAV_CacheMemory", "KAV_ProcessorCore", "KAV_HardwareThread"}) {
        SCOPED_TRACE(cls);
        json paths = h.names(cls);
        std::set<std::string> distinct(paths.begin(), paths.end());
        // A set drops duplicates, so equal sizes mean that no two instances of the class share a
        // path.
        EXPECT_EQ(paths.size(), distinct.size());
        counts[cls] = paths.size();
    }
    size_t n = processors.size();
    EXPECT_EQ(n, counts["KAV_ProcessorChip"]);
    EXPECT_EQ(n, counts["KAV_ProcessorCapabilities"]);
    size_t cores = 0, threads = 0;
    // The expected core and thread totals are summed from what each processor claims in its
    // capabilities, then compared with the instances actually listed.
    for (const json& c : h.instances("KAV_ProcessorCapabilities")) {
        cores += h.property(c, "NumberOfProcessorCores").get<size_t>();
        threads += h.property(c, "NumberOfHardwareThreads").get<size_t>();
    }
    EXPECT_EQ(cores, counts["KAV_ProcessorCore"]);
    EXPECT_EQ(threads, counts["KAV_HardwareThread"]);
    // Fixed totals for one known server keep the comparisons above from passing when both sides
    // are wrong alike. Here 64 threads over 32 cores makes two threads per core.
    if (std::string(GetParam()) == "default") {
        EXPECT_EQ(2u, n);
        EXPECT_EQ(32u, cores);
        EXPECT_EQ(64u, threads);
        EXPECT_EQ(6u, counts["KAV_CacheMemory"]);
    }
    json group = h.property(h.instances("KAV_ProcessorCollection").at(0), "GroupOperationalStatus");
    // One entry per processor plus the roll-up in front: two processors give three.
    EXPECT_EQ(n + 1, group.size());

    // One association class to check: its two reference roles, in the order the instance must list
    // them, and the number of links expected.
    struct Row {
        const char* assoc;
        const char* first; // roles in key order
        const char* second;
        size_t count;
    };
    const Row rows[] = {
        {"KAV_SystemProcessor", "PartComponent", "GroupComponent", n},
        {"KAV_SystemPhysicalProcessor", "PartComponent", "GroupComponent", n},
        {"KAV_ProcessorElementCapabilities", "ManagedElement", "Capabilities", n},
        {"KAV_RealizesProcessor", "Antecedent", "Dependent", n},
        {"KAV_ProcessorElementLocation", "PhysicalLocation", "Element", n},
        {"KAV_AssociatedProcessorCacheMemory", "Antecedent", "Dependent", counts["KAV_CacheMemory"]},
        {"KAV_ProcessorCoreComponent", "GroupComponent", "PartComponent", cores},
        {"KAV_HWThreadComponent", "GroupComponent", "PartComponent", threads},
        {"KAV_HostedProcessorCollection", "Antecedent", "Dependent", 1},
        {"KAV_MemberOfProcessorCollection", "Collection", "Member", n},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.assoc);
        json links = h.instances(row.assoc);
        EXPECT_EQ(row.count, links.size());
        for (const json& l : links) {
            const json& props = l["properties"];
            // Must stop the test here: with fewer than two properties the unsigned subtraction
            // below would wrap and index far outside the array.
            ASSERT_GE(props.size(), 2u);
            // The references are counted from the end because an association may put properties of
            // its own before them, as the cache association does with its level.
            EXPECT_EQ(row.first, props[props.size() - 2]["name"]);
            EXPECT_EQ(row.second, props[props.size() - 1]["name"]);
            std::string a = h.property(l, row.first), b = h.property(l, row.second);
            // The walk starts from the first role's object, unless that path contains
            // "KAV_Computer"; then it starts from the second.
            std::string own = a.find("KAV_Computer") == std::string::npos ? a : b;
            std::string other = own == a ? b : a;
            std::vector<std::string> found = h.associatorNames(own, row.assoc);
            // The far end must turn up exactly once, neither missing nor doubled. Other results
            // are allowed, since one object may have many partners, as a processor has cores.
            EXPECT_EQ(1, std::count(found.begin(), found.end(), other)) << own;
        }
    }
    // The cache's association carries its record's level and kind first.
    json cache = h.instances("KAV_AssociatedProcessorCacheMemory").at(0);
    EXPECT_EQ("Level", cache["properties"][0]["name"]);
    EXPECT_TRUE(h.property(cache, "LineSize").is_null());

    // Any method but the worker's is not found.
    json other = h.call({{"op", "invoke"},
                         {"path", "root/qnz:KAV_AutoStartCPU.ProviderName=\"KAVCPU\""},
                         {"method", "Reset"},
                         {"args", json::array()}},
                        false);
    EXPECT_EQ(CMPI_RC_ERR_METHOD_NOT_FOUND, other["code"]);
}

// The platform-services firmware: only the tiered server's tables give its
// version (the record of firmware type 9); it is one identity of the
// computer system, installed on it and its element.
TEST_P(CPUModule, PublishesThePlatformServicesFirmwareWhereTheTablesGiveIt)
{
    bool given = std::string(GetParam()) == "tiered";
    json firmware = h.instances("KAV_SPSFirmware");
    ASSERT_EQ(given ? 1u : 0u, firmware.size());
    // Both identity links stand or fall with the firmware: one each where it is published, none
    // elsewhere.
    EXPECT_EQ(firmware.size(), h.names("KAV_SPSInstalledFirmwareIdentity").size());
    EXPECT_EQ(firmware.size(), h.names("KAV_SPSElementFirmwareIdentity").size());
    // The other servers have nothing further to check, and at(0) on their empty list would throw.
    if (!given)
        return;
    const json& f = firmware.at(0);
    // Property names with the values expected. A braced value such as {2} makes a JSON array, to
    // match an array property, while a bare 5 matches a single number.
    const std::pair<const char*, json> values[] = {
        {"InstanceID", "QNZ:KAV_SPSFirmware:0"},
        {"Name", "SPS firmware"},
        {"Caption", "SPS firmware"},
        {"ElementName", "SPS firmware"},
        {"HealthState", 5},
        {"Status", "OK"},
        {"OperationalStatus", {2}},
        {"StatusDescriptions", {"Status:OK"}},
        {"Description", "SPS firmware. Status:OK"},
        {"IdentityInfoType", {"CIM:SoftwareFamily", "QNZ:SoftwareCategory"}},
        {"IdentityInfoValue", {"QNZ:", "SPS"}},
        // Five-part version 4, 1, 4, 0x153, 0x23: hexadecimal, the fifth
        // part's low four bits.
        {"VersionString", "4.1.4.153.3"},
        {"IsEntity", true},
        {"Manufacturer", "Marwick Ostrand Systems Company"},
        {"Classifications", {10}},
        {"ClassificationDescriptions", {"SPS Firmware"}},
    };
    for (const auto& v : values)
        EXPECT_EQ(v.second, h.property(f, v.first)) << v.first;

    std::string path = f["path"];
    // The two links name their roles differently and add them in different orders: the installed
    // identity puts the system first, the element identity the firmware.
    struct Row {
        const char* assoc;
        const char* firmwareRole;
        const char* systemRole;
        const char* first; // the reference added first
    } rows[] = {{"KAV_SPSInstalledFirmwareIdentity", "InstalledSoftware", "System", "System"},
                {"KAV_SPSElementFirmwareIdentity", "Antecedent", "Dependent", "Antecedent"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.assoc);
        json link = h.instances(row.assoc).at(0);
        EXPECT_EQ(row.first, link["properties"][0]["name"]);
        EXPECT_EQ(path, h.property(link, row.firmwareRole));
        std::string system = h.property(link, row.systemRole);
        EXPECT_NE(std::string::npos, system.find("KAV_ComputerSystem")) << system;
        // The whole answer is compared, not just searched, so each end must lead to the other and
        // to nothing else through this association, in both directions.
        EXPECT_EQ(std::vector<std::string>{system}, h.associatorNames(path, row.assoc));
        EXPECT_EQ(std::vector<std::string>{path}, h.associatorNames(system, row.assoc));
    }
    json element = h.instances("KAV_SPSElementFirmwareIdentity").at(0);
    EXPECT_EQ(3, h.property(element, "UpgradeCondition"));
    EXPECT_EQ(json({2, 6}), h.property(element, "ElementSoftwareStatus"));
}

// Each parameterized test runs once per name, so two tests make eight runs. The "storage" profile
// is left out because it publishes no element-location links, where the association table expects
// one per processor; it has a test of its own below.
INSTANTIATE_TEST_SUITE_P(Profiles, CPUModule, ::testing::Values("default", "board", "blade", "tiered"));

// Without a management processor (the storage server has none) the
// locations cannot be split: the class refuses its instances with 100, its
// keys still name each socket by its processor number, and no processor's
// element-location link names a location the class refuses.
TEST(ProcessorLocation, WithoutTheManagementProcessorNoLinkNamesARefusedLocation)
{
    KAVTest::ModuleHarness h(Sim::builtInProfile("storage"), MODULE_DIR, "KAVCPU.reg", "libKAVCPUProvider.so");
    // A raw call is used so that the refusal itself, its code and its message, can be examined.
    json refused = h.call({{"op", "enumerate"}, {"namespace", "root/qnz"}, {"class", "KAV_ProcessorLocation"}}, false);
    EXPECT_EQ(CMPI_RC_ERR_FAILED, refused["code"]) << refused.dump();
    EXPECT_NE(std::string::npos, refused.value("message", "").find("(provider status 100)")) << refused.dump();
    // Listing names must still work where listing instances fails, so the paths cannot depend on
    // splitting the location.
    json names = h.names("KAV_ProcessorLocation");
    ASSERT_EQ(2u, names.size());
    for (const char* n : {"1", "2"}) {
        // The closing quotes are part of the search text, so the key for processor 1 cannot match
        // one numbered 10. Name and PhysicalPosition both carry the processor number here.
        std::string key = std::string(":KAV_ProcessorLocation.Name=\"QNZ:KAV_ProcessorLocation:") + n +
                          "\",PhysicalPosition=\"" + n + "\"";
        EXPECT_EQ(1, std::count_if(names.begin(), names.end(), [&](const json& p) {
                      return p.get<std::string>().find(key) != std::string::npos;
                  })) << names.dump();
    }
    EXPECT_TRUE(h.names("KAV_ProcessorElementLocation").empty());
    // The links are also sought by walking from each chip, as an empty listing alone would not
    // show that the walk leaves them out too.
    for (const json& chip : h.names("KAV_ProcessorChip"))
        EXPECT_TRUE(h.associatorNames(chip, "KAV_ProcessorElementLocation").empty()) << chip;
    EXPECT_EQ(2u, h.names("KAV_RealizesProcessor").size()) << "the other links stand";
}

// Thread counts that do not divide among the cores give cores and no
// threads: fewer threads than cores (4/2) and a remainder (4/6).
TEST(CPUModel, CoresWithoutAnEvenShareOfThreadsHaveNoThreads)
{
    Sim::Profile p = Sim::builtInProfile("default");
    std::vector<std::pair<int, int>> counts = {{4, 2}, {4, 6}};
    size_t n = 0;
    // Changes the first two processor records of this test's own profile copy; the test on n keeps
    // the index within counts.
    for (json& r : p.doc["smbios"]["records"])
        if (r["type"] == "processor" && n < counts.size()) {
            r["coreCount"] = counts[n].first;
            // Enabled cores are kept equal to the core count, so that the thread count is the only
            // uneven figure.
            r["coreEnabled"] = counts[n].first;
            r["threadCount"] = counts[n].second;
            ++n;
        }
    // Makes sure both pairs were applied; otherwise the totals below would say nothing about them.
    ASSERT_EQ(2u, n);
    KAVTest::ModuleHarness h(p, MODULE_DIR, "KAVCPU.reg", "libKAVCPUProvider.so");
    // Four cores from each processor are still published. Neither 2 nor 6 threads share out evenly
    // over 4 cores, so no thread, and no link to one, may appear.
    EXPECT_EQ(8u, h.names("KAV_ProcessorCore").size());
    EXPECT_TRUE(h.names("KAV_HardwareThread").empty());
    EXPECT_TRUE(h.names("KAV_HWThreadComponent").empty());
}

// The processors' own roll-up: 2 below 0 below 10 below 3 below 5 below 6,
// an unknown value giving way to whatever comes next.
TEST(ProcessorCollection, UpdateWorstRanksTheProcessorStatuses)
{
    // Statuses in the order they are met and the worst expected. {3, 10, 0} goes to 3 and stays
    // there; {7, 2} takes the unranked 7 and then drops it for 2; {5, 6, 2} shows that a later 2
    // does not lower a 6.
    struct Case {
        std::vector<unsigned> statuses;
        unsigned worst;
    } cases[] = {{{}, 2},        {{2, 5}, 5},     {{10, 0}, 10}, {{0, 10}, 10}, {{6, 2, 5}, 6},
                 {{3, 10, 0}, 3}, {{5, 3, 10}, 5}, {{2, 0, 2}, 0}, {{7, 2}, 2},    {{5, 6, 2}, 6}};
    for (const Case& c : cases) {
        // The same seed as in the collection's getInstance, so the empty case gives 2.
        auto worst = static_cast<KAV::operationalStatus>(2);
        for (unsigned s : c.statuses)
            worst = KAV::KAV_ProcessorCollection::updateWorst(worst, static_cast<KAV::operationalStatus>(s));
        EXPECT_EQ(c.worst, static_cast<unsigned>(worst)) << ::testing::PrintToString(c.statuses);
    }
}

TEST(ProcessorLocation, PositionTextOrdersTheParts)
{
    // The swap moves only the first two parts, so {5, 0, 7} gives "2:1:3", and a nonzero second
    // kind leaves the order alone. Three parts are needed to tell a swap from the Tarnwick
    // reversal, "3:2:1". In the last case the 0 is the first kind and there is no second, so the
    // lone part stands as it is.
    struct Case {
        std::vector<std::string> parts;
        std::vector<uint16_t> kinds;
        bool tarnwick;
        const char* text;
    } cases[] = {{{"1", "2"}, {5, 0}, false, "2:1"},
                 {{"1", "2", "3"}, {5, 0, 7}, false, "2:1:3"},
                 {{"1", "2", "3"}, {5, 6, 7}, false, "1:2:3"},
                 {{"1", "2", "3"}, {5, 0, 7}, true, "3:2:1"},
                 {{"1"}, {0}, false, "1"}};
    for (const Case& c : cases)
        EXPECT_EQ(c.text, KAV::processorPosition(c.parts, c.kinds, c.tarnwick));
}

} // namespace

// The two probe programs, run as the host's scripts run them.
#include <gtest/gtest.h>

#include "SmBiosFixture.h"

using namespace SmBiosTestSupport;
using Sim::json;

namespace {

// runProgram starts the program with execv, which searches no PATH, so the whole path is built
// here. If nothing can be run at that path the child exits with 127, a status no case here
// expects, so a probe that was not built fails the test.
std::string probe(const char* name)
{
    return KAVTest::buildDir() + "/common/ManagedResourceInterfaces/SmBios/" + name;
}

// 0x41 combines the populated flag, bit 6, with status code 1, enabled. 0x00 clears both and
// stands for an empty socket.
json cpu(const char* socket, bool populated)
{
    return {{"type", "processor"}, {"socket", socket}, {"status", populated ? 0x41 : 0x00}};
}

// The system record comes first and the processors follow in the order given. An empty list still
// leaves the system record, which the query answers with 253, while a table without any system
// record gives 252.
json tarnwick(std::vector<json> cpus, const char* family = "Tarnwick")
{
    json recs = json::array({{{"type", "system"}, {"family", family}}});
    for (auto& c : cpus)
        recs.push_back(c);
    return {{"records", recs}};
}

struct Case {
    const char* what;
    json table;
    // Exit status as the parent sees it, 0 to 255. The -1 that runProgram returns for a program
    // ended by a signal therefore matches no case.
    int status;
    // Must match everything printed, the newline included; an empty text means the program may
    // print nothing.
    const char* output;
};

void runCases(const char* program, const std::vector<Case>& cases)
{
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a root of its own, so none can read the table of the case before. It has
        // to stay in scope until the program has ended.
        KAVTest::TempRoot root;
        writeTable(root, c.table);
        std::string out;
        EXPECT_EQ(c.status, runProgram({probe(program)}, out));
        EXPECT_EQ(c.output, out);
    }
}

} // namespace

// The middle number of a designation is the blade, and the lowest one among the populated sockets
// decides. Addresses rise by 0x80000000 per blade from 0x0fe062110000 for the first: blade 3 adds
// 0x100000000 and gives 0x0fe162110000. The range check applies to the lowest number found, so
// -2147483648 beside a valid blade 3 ends in 253.
TEST(Probes, BmcAddressQuery)
{
    json badSum = tarnwick({cpu("1/3/1", true)});
    // The records alone would give blade 3, so the 255 can only come from the checksum.
    badSum["entryPoint"] = {{"checksum", "bad"}};
    runCases("bmcaddrquery",
             {
                 {"smallest blade wins", tarnwick({cpu("1/3/1", true), cpu("1/2/2", true)}), 0, "0x000fe0e2110000\n"},
                 {"first blade", tarnwick({cpu("1/1/1", true)}, "Tarnwick XL"), 0, "0x000fe062110000\n"},
                 {"empty sockets ignored", tarnwick({cpu("1/3/1", true), cpu("1/2/2", false)}), 0, "0x000fe162110000\n"},
                 {"eighth blade", tarnwick({cpu("2/8/1", true)}), 0, "0x000fe3e2110000\n"},
                 {"designations not numbers", tarnwick({cpu("Proc 1", true), cpu("1-2-3", true)}), 253, ""},
                 {"blade beyond eight", tarnwick({cpu("1/9/1", true)}), 253, ""},
                 {"blade zero", tarnwick({cpu("1/0/1", true)}), 253, ""},
                 // Numbers at and past the ends of an int: one past the
                 // range makes the designation unreadable, the lowest int
                 // is a blade below the first.
                 {"numbers beyond an int", tarnwick({cpu("1/2147483648/1", true), cpu("99999999999/2/1", true),
                                                     cpu("1/2/-2147483649", true), cpu("1/3/1", true)}),
                  0, "0x000fe162110000\n"},
                 {"lowest int as the blade", tarnwick({cpu("1/-2147483648/1", true), cpu("1/3/1", true)}), 253, ""},
                 {"highest int as the blade", tarnwick({cpu("1/2147483647/1", true)}), 253, ""},
                 {"no processors", tarnwick({}), 253, ""},
                 {"another family", tarnwick({cpu("1/3/1", true)}, "Stratum"), 254, ""},
                 {"no system record", {{"records", json::array({cpu("1/3/1", true)})}}, 252, ""},
                 {"scan fails", badSum, 255, ""},
             });
}

// The status is the answer itself: 1 for yes, 0 for no, 254 when a record needed for the decision
// is missing. A BIOS record of 25 bytes settles it even without a system record; at 24 bytes the
// maker and the product name decide.
TEST(Probes, Mk10OrNewer)
{
    // A null maker leaves the system record out, and the product name is then not used.
    auto table = [](int biosLength, const char* maker, const char* product) {
        json recs = json::array({{{"type", "bios"}, {"length", biosLength}}});
        if (maker)
            recs.push_back({{"type", "system"}, {"manufacturer", maker}, {"productName", product}});
        return json{{"records", recs}};
    };
    // With 24 bytes the BIOS record does not decide, so a 1 shows that the scan reached the system
    // record from the moved entry point.
    json moved = table(24, "QN", "Stratum R3 Mk10");
    moved["entryPoint"] = {{"offset", 32}};
    json badSum = table(26, "QN", "x");
    badSum["entryPoint"] = {{"intermediateChecksum", "bad"}};
    runCases("mk10ornewer", {
                                {"long BIOS record", table(26, "Other", "Stratum B2 Mk9"), 1, ""},
                                {"long BIOS record, no system", table(25, nullptr, ""), 1, ""},
                                {"product names the generation", table(24, "vyr", "Stratum mK10 node"), 1, ""},
                                {"older generation", table(24, "QN", "Stratum B2 Mk9"), 0, ""},
                                {"another maker", table(24, "Other", "MK10"), 0, ""},
                                {"no system record", table(24, nullptr, ""), 254, ""},
                                {"no BIOS record", {{"records", json::array({{{"type", "system"}}})}}, 254, ""},
                                {"entry point away from the start", moved, 1, ""},
                                {"scan fails", badSum, 255, ""},
                            });
}

TEST(Probes, BuiltInProfiles)
{
    // The rack profiles' product names decide the generation only for the
    // default one: "Stratum R5" and "Stratum R1" leave it to the BIOS record.
    // With a short BIOS record the default's "Mk10" still gives 1, and the
    // Mk9 blade's name gives 0.
    struct {
        const char* profile;
        // 0 keeps the length the profile has; 24 makes the BIOS record too short to decide alone,
        // which turns smbiosonly from 1 to 0.
        int biosLength;
        int bmc;
        const char* address;
        int mk10;
    } cases[] = {{"default", 0, 254, "", 1}, {"default", 24, 254, "", 1}, {"board", 0, 254, "", 1},
                 {"smbiosonly", 0, 254, "", 1}, {"smbiosonly", 24, 254, "", 0},
                 {"blade", 0, 0, "0x000fe162110000\n", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.profile) + " BIOS record length " + std::to_string(c.biosLength));
        KAVTest::TempRoot root;
        // A copy of the section, so the length set below stays within this case.
        json smbios = Sim::builtInProfile(c.profile).doc["smbios"];
        if (c.biosLength)
            for (auto& r : smbios["records"])
                if (r["type"] == "bios")
                    r["length"] = c.biosLength;
        writeTable(root, smbios);
        std::string out;
        EXPECT_EQ(c.bmc, runProgram({probe("bmcaddrquery")}, out));
        EXPECT_EQ(c.address, out);
        // Runs on the same table as the query above. Only the status counts here; the text is not
        // compared.
        EXPECT_EQ(c.mk10, runProgram({probe("mk10ornewer")}, out));
    }
}

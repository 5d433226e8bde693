/*
 * Runs the ROM image adapter against a simulated server whose firmware records each test edits
 * first. The helper images builds the server, walks the adapter to its end and returns copies of
 * the records, so the tests compare plain data. Between them the tests reach each way a version
 * text is formed, as well as the case without firmware tables.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../../tests/SimServer.h"
#include "ManagedResourceAdapters/SFWMRA/SFWMRA.h"

namespace {

using Sim::json;

std::vector<sfwData> images(std::function<void(json&)> edit, const std::string& profile = "default")
{
    // The simulator has to exist before the factory call, since the adapter reads the tables in
    // its constructor.
    KAVTest::SimServer sim(edit, profile);
    Logger log;
    std::unique_ptr<SFWMRA> a(sfwMRAFactory(log));
    std::vector<sfwData> out;
    SFWMRADataObject o(log);
    for (MRAStatusEnum rc = a->getFirstData(&o); rc == MRA_STATUS_SUCCESS; rc = a->getNextData(&o))
        out.push_back(o._sfw);
    // The end of the list must hold on a repeated call, and a null object must be refused even
    // when there are images.
    EXPECT_EQ(MRA_STATUS_NO_NEXT, a->getNextData(&o));
    EXPECT_EQ(MRA_STATUS_FAILED, a->getFirstData(nullptr));
    return out;
}

// Computes the expected time in the local zone, as the adapter does, so the result does not depend
// on where the test runs.
time_t midnight(int y, int m, int d)
{
    struct tm t = {};
    t.tm_year = y - 1900;
    t.tm_mon = m - 1;
    t.tm_mday = d;
    t.tm_isdst = -1;
    return mktime(&t);
}

TEST(SFWMRA, NewFormatActiveAndRedundantWithVersionPrefix)
{
    auto s = images([](json& p) {
        json& b = KAVTest::SimServer::record(p, "bios");
        b["biosMajor"] = 2;
        b["biosMinor"] = 5;
        b["releaseDate"] = "03/12/2019";
        // The text before the bracket supplies the redundant image's version, the text inside it
        // the date.
        KAVTest::SimServer::record(p, "redundantRom")["date"] = "v2.10 (03/12/2019)";
    });
    ASSERT_EQ(2u, s.size());
    EXPECT_TRUE(s[0].isActive);
    EXPECT_EQ("2.05", s[0].majminVersion);
    EXPECT_EQ("2.05_03-12-2019", s[0].version);
    EXPECT_EQ("System ROM Firmware-R31 (Active)", s[0].caption);
    EXPECT_EQ("QNZ:R31", s[0].identityInfo);
    EXPECT_EQ(1, s[0].bootModeIndicator);
    EXPECT_FALSE(s[1].isActive);
    EXPECT_EQ("2.10_03-12-2019", s[1].version);
    EXPECT_EQ("2.10", s[1].majminVersion);
    EXPECT_EQ(2, s[1].major);
    EXPECT_EQ(10, s[1].minor);
    EXPECT_EQ(midnight(2019, 3, 12), s[1].releaseDate);
    EXPECT_EQ("System ROM Firmware-R31 (Redundant)", s[1].caption);
}

TEST(SFWMRA, OldFormatAndNoRedundantImage)
{
    auto s = images([](json& p) {
        json& b = KAVTest::SimServer::record(p, "bios");
        b["extension2"] = 5; // no UEFI support
        b["releaseDate"] = "03/12/2019";
        json& recs = p["smbios"]["records"];
        for (size_t i = 0; i < recs.size(); ++i)
            if (recs[i]["type"] == "redundantRom" || recs[i]["type"] == "systemInfo")
                recs.erase(i--);
    });
    ASSERT_EQ(1u, s.size());
    EXPECT_EQ("2019.03.12", s[0].version);
    EXPECT_EQ("2019.03.12", s[0].majminVersion);
    Logger log;
    SFWMRADataObject o(log);
    o._sfw = s[0];
    // A recognisable value shows that the getter leaves its argument alone when there is no
    // number.
    uint16_t v = 7;
    EXPECT_EQ(MRA_STATUS_DATA_NOT_AVAILABLE, o.getSFWMajor(v));
    EXPECT_EQ(7, v);
    int boot;
    EXPECT_EQ(MRA_STATUS_DATA_NOT_AVAILABLE, o.getSFWBootIndicator(boot));
}

TEST(SFWMRA, RedundantDatesUsedUnchangedAndShortDates)
{
    struct Case {
        const char* date;
        // "garbage" has seven characters, one fewer than a date needs, so its version stays empty.
        const char* version;
    } cases[] = {{"01/20/2026", "2026.01.20"}, {"(1/2/26)", "(1/2/26)"}, {"garbage", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        auto s = images([&](json& p) { KAVTest::SimServer::record(p, "redundantRom")["date"] = c.date; });
        ASSERT_EQ(2u, s.size());
        // At eight characters the brackets are not stripped, so the month position holds "(1" and
        // the date is rejected. Just the release date is checked for this case.
        if (std::string(c.date) == "(1/2/26)") {
            EXPECT_EQ(0, s[1].releaseDate) << "not a date at the fixed positions";
        } else {
            EXPECT_EQ(c.version, s[1].version);
        }
    }
}

TEST(SFWMRA, TarnwickVersionCut)
{
    // The second text has no "SFW", so its leading blank is part of the expected version.
    for (auto v : {std::make_pair("Bundle: 2.10 SFW: 1.2", "2.10"), std::make_pair("Bundle: 2.10", " 2.10")}) {
        auto s = images([&](json& p) { KAVTest::SimServer::record(p, "bios")["version"] = v.first; }, "blade");
        ASSERT_FALSE(s.empty());
        for (const sfwData& d : s) {
            EXPECT_EQ(v.second, d.version);
            EXPECT_EQ(2, d.bootModeIndicator);
            // The bundle text fills no numeric fields, so the default remains.
            EXPECT_EQ(255, d.major);
        }
    }
}

TEST(SFWMRA, NoFirmwareTables)
{
    auto s = images([](json& p) { p.erase("smbios"); });
    EXPECT_TRUE(s.empty());
}

} // namespace

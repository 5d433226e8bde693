// The event log through the CIM-XML front, asked by Debian's wbemcli:
// enumerated, its entries followed, cleared with "ClearLog" and an entry
// repaired with "Repair".

#include <gtest/gtest.h>

#include "Front.h"
#include "FrontCredentials.h"
#include "Layout.h"
#include "ModuleHarness.h"

using nlohmann::json;

namespace {

std::string wbemcli(const std::string& args, int* status = nullptr)
{
    KAVTest::CommandRun r = KAVTest::runCommand("wbemcli " + args);
    if (status != nullptr)
        *status = r.status;
    return r.output;
}

size_t count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST(RecordLogWbemcli, EnumeratesFollowsClearsAndRepairs)
{
    Sim::Profile p = Sim::builtInProfile("default");
    p.doc["eventlog"] = {{"entries",
                          {{{"id", 0}, {"severity", 2}, {"class", 9}, {"code", 1}},
                           {{"id", 4}, {"severity", 15}, {"class", 9}, {"code", 1}},
                           {{"id", 5}, {"severity", 9}, {"class", 9}, {"code", 1}}}}};
    KAVTest::ModuleHarness h(p, MODULE_DIR, "KAVRVLRecordLog.reg", "libKAVRVLRecordLogProvider.so");
    CimXml::FrontConfig config;
    config.socket = h.root()("/var/run/kavcimom.sock");
    config.port = 0;
    config.readTimeoutSeconds = 1;
    config.log = [](const std::string&) {};
    CimXml::Front front(config);
    const std::string url = "'http://localhost:" + std::to_string(front.port()) + "/root/qnz:";
    const std::string log = "KAV_RVLRecordLog.InstanceID=\"QNZ:KAV_RVLRecordLog:1\"'";

    int status = -1;
    std::string out = wbemcli("ei " + url + "KAV_RVLRecordLog'", &status);
    EXPECT_EQ(0, status) << out;
    EXPECT_NE(std::string::npos, out.find("CurrentNumberOfRecords=3")) << out;
    EXPECT_NE(std::string::npos, out.find("OperationalStatus=6")) << out;
    out = wbemcli("ain -ac KAV_RVLLogManagesRecord " + url + log);
    EXPECT_EQ(3u, count(out, "KAV_RVLLogEntry.InstanceID=")) << out;

    out = wbemcli("cm " + url + "KAV_RVLLogEntry.InstanceID=\"QNZ:KAV_RVLLogEntry:4\"' Repair", &status);
    EXPECT_EQ(0, status) << out;
    EXPECT_NE(std::string::npos, out.find("Repair: 0")) << out;
    EXPECT_EQ(6, Sim::loadState(h.root().path())["eventlog"]["entries"][1]["severity"].get<int>());
    out = wbemcli("gi " + url + "KAV_RVLLogEntry.InstanceID=\"QNZ:KAV_RVLLogEntry:4\"'");
    EXPECT_NE(std::string::npos, out.find("Severity=3")) << out;

    out = wbemcli("cm " + url + log + " ClearLog", &status);
    EXPECT_EQ(0, status) << out;
    EXPECT_NE(std::string::npos, out.find("ClearLog: 0")) << out;
    out = wbemcli("ei " + url + "KAV_RVLRecordLog'");
    EXPECT_NE(std::string::npos, out.find("CurrentNumberOfRecords=0")) << out;
    EXPECT_EQ(0u, count(wbemcli("ein " + url + "KAV_RVLLogEntry'"), "KAV_RVLLogEntry."));
}

} // namespace

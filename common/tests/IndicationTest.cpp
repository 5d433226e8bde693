// The alert indications' instances on a simulated server, with the host's
// IP endpoints served through the stand-in object manager, and their
// forwarding to the enclosure manager.

#include <gtest/gtest.h>

#include <map>

#include "FrameworkFixture.h"
#include "KAVIndication.h"
#include "KAVUtil.h"
#include "HostSeam.h"
#include "Mp.h"

using namespace CmpiCpp;
using KAV::QNAlertIndication;
using nlohmann::json;

namespace {

// Every property of an instance, as name and value text; arrays as their
// elements' texts joined by "|".
std::vector<std::pair<std::string, std::string>> properties(const CmpiInstance& inst)
{
    std::vector<std::pair<std::string, std::string>> out;
    for (unsigned i = 0; i < inst.getPropertyCount(); ++i) {
        std::pair<CmpiName, CmpiData> p = inst.getPropertyAt(i);
        std::string text;
        if (p.second.isArray()) {
            CmpiArray a = p.second;
            for (unsigned e = 0; e < a.getSize(); ++e)
                text += (e ? "|" : "") + a.getElementAt(e).str();
        } else {
            text = p.second.str();
        }
        out.emplace_back(p.first.str(), text);
    }
    return out;
}

std::map<std::string, std::string> propertyMap(const CmpiInstance& inst)
{
    std::map<std::string, std::string> m;
    for (const auto& p : properties(inst))
        m[p.first] = p.second;
    return m;
}

class Indication : public ::testing::Test {
protected:
    KAVTest::Framework fw;
};

TEST_F(Indication, ABareAlertHasTheDefaultPropertySet)
{
    QNAlertIndication ind(fw.log(), "KAV_FanIndication", "root/qnz", KAV::severityMajor);
    time_t before = KAVHost::timeNow();
    CmpiInstance inst = ind.getInstance();
    time_t after = KAVHost::timeNow();
    EXPECT_EQ("//node-a.example/root/qnz:KAV_FanIndication", inst.getPath().str());
    const std::vector<std::pair<std::string, std::string>> expect = {
        {"IndicationIdentifier", "KAV:KAV_FanIndication:" + std::to_string(ind.getId())},
        {"PerceivedSeverity", "5"},
        {"IndicationTime", "*"},
        {"Description", "unknown"},
        {"EventID", "0"},
        {"EventTime", "*"},
        {"AlertType", "1"},
        {"ProviderName", "unknown"},
        {"RecommendedActions", "none"},
        {"SystemName", "node-a.example"},
        {"SystemCreationClassName", "unknown"},
        {"AlertingManagedElement", ""},
        {"AlertingElementFormat", "0"},
        {"Summary", "unknown"},
        {"EventCategory", "0"},
        {"ProbableCause", "0"},
        {"ProbableCauseDescription", "unknown"},
        {"ProviderVersion", "03.14.00"},
        // The server's identity, from the default profile's firmware tables
        // (its virtual identity record makes the system record's the
        // virtual ones).
        {"OSType", "39"},
        {"OSVersion", "*"},
        {"SystemFirmwareVersion", "R31"},
        {"SystemSerialNumber", "QNV0012345"},
        {"SystemVirtualSerialNumber", "QNS0012345"},
        {"SystemProductID", "QN-R3M10-0001"},
        {"SystemModel", "Stratum R3 Mk10"},
        {"SystemGUID", "5A3F9E21-7C44-4B1D-9A0E-2C6B8D4E1F70"},
        {"SystemVirtualUUID", "8F3C2A71-5D0E-4B6A-9C24-1E7B3D590A01"},
        {"ImpactedDomain", "4"},
    };
    auto props = properties(inst);
    ASSERT_EQ(expect.size(), props.size());
    for (size_t i = 0; i < expect.size(); ++i) {
        EXPECT_EQ(expect[i].first, props[i].first);
        if (expect[i].second != "*") {
            EXPECT_EQ(expect[i].second, props[i].second) << expect[i].first;
        }
    }
    for (const char* t : {"IndicationTime", "EventTime"}) {
        time_t at = static_cast<CmpiDateTime>(inst.getProperty(t)).getTimeT();
        EXPECT_LE(before, at);
        EXPECT_GE(after, at);
    }
    // Every instance of one object carries its identifier.
    EXPECT_EQ(propertyMap(inst)["IndicationIdentifier"], propertyMap(ind.getInstance())["IndicationIdentifier"]);
}

TEST_F(Indication, SettersFillTheirPropertiesWithTheirShapes)
{
    QNAlertIndication ind(fw.log(), "KAV_EthernetPortIndication", "root/qnz", KAV::severityWarning);
    ind.setDescription("Link down");
    ind.setEventID("12");
    ind.setAlertType(KAV::alertTypeDevice);
    ind.setProviderName("QN Ethernet");
    ind.setRecommendedActions("Check the cable");
    ind.setSystemCreationClassName("KAV_ComputerSystem");
    ind.setAlertingManagedElement("//h/root/qnz:KAV_EthernetPort.DeviceID=\"1\"");
    ind.setAlertingElementFormat(2);
    ind.setSummary("Port down");
    ind.setEventCategory(3);
    ind.setEventSubCategory(7);
    ind.setOtherEventCategory("not published");
    ind.setProbableCause(52);
    ind.setProbableCauseDescription("Link failure");
    ind.setHWLogicalLocation("vmnic0");
    ind.setHWFirmwareVersion("1.2");
    ind.setHWManufacturer("Maker");
    ind.setHWSerialNumber("SN1");
    ind.setHWPartNumber("PN1");
    ind.setDeviceModel("Model 1");
    ind.setHWPhysicalLocation("Slot 1");
    ind.setDeviceControllerLogicalLocation("ctl0");
    auto m = propertyMap(ind.getInstance());
    const std::map<std::string, std::string> expect = {
        {"PerceivedSeverity", "3"},
        {"Description", "Link down"},
        {"EventID", "12"},
        {"AlertType", "5"},
        {"ProviderName", "QN Ethernet"},
        {"RecommendedActions", "Check the cable"},
        {"SystemCreationClassName", "KAV_ComputerSystem"},
        {"AlertingManagedElement", "//h/root/qnz:KAV_EthernetPort.DeviceID=\"1\""},
        {"AlertingElementFormat", "2"},
        {"Summary", "Port down"},
        {"EventCategory", "3"},
        {"EventSubCategory", "7"},
        {"ProbableCause", "52"},
        {"ProbableCauseDescription", "Link failure"},
        {"HWLogicalLocation", "vmnic0"},
        {"HWPhysicalLocation", "Slot 1"},
        {"HWFirmwareVersion", "1.2|"},
        {"HWManufacturer", "Maker"},
        {"HWSerialNumber", "SN1|"},
        {"HWPartNumber", "PN1"},
        {"DeviceModel", "Model 1"},
        {"DeviceControllerLogicalLocation", "ctl0"},
    };
    for (const auto& e : expect)
        EXPECT_EQ(e.second, m[e.first]) << e.first;
    for (const auto& p : m)
        EXPECT_EQ(std::string::npos, p.second.find("not published")) << p.first;
}

TEST_F(Indication, TemperatureVariablesInTheShortestFloatForm)
{
    struct {
        float caution, fatal;
        const char* values;
    } cases[] = {{85, 92.5f, "85|92.5"}, {0, 0, "0|0"}, {1234567, 0.1f, "1.23457e+06|0.1"}};
    for (const auto& c : cases) {
        QNAlertIndication ind(fw.log(), "KAV_TemperatureIndication", "root/qnz", KAV::severityCritical);
        ind.setTemperatureVariables(c.caution, c.fatal);
        auto m = propertyMap(ind.getInstance());
        EXPECT_EQ("UpperThresholdCritical|UpperThresholdFatal", m["VariableNames"]);
        EXPECT_EQ("9|9", m["VariableTypes"]);
        EXPECT_EQ(c.values, m["VariableValues"]);
    }
}

TEST_F(Indication, NetworkAddressesFromTheHostsIpEndpoints)
{
    KAV_NEED_ROOT("the logs are read through a root-owned marker");
    using KAVTestPeers::Endpoint;
    const std::vector<Endpoint> three = {{4096, "10.0.0.1", ""}, {1, "10.9.9.9", "::9"}, {4097, "", "fe80::1"}};
    struct {
        std::vector<Endpoint> endpoints;
        int failAt;
        const char* addresses; // null: no property
        bool errorLine;
    } cases[] = {
        {three, -1, "10.0.0.1|fe80::1", false},
        {{}, -1, nullptr, false},
        {{{1, "1.1.1.1", "::1"}}, -1, nullptr, false},
        {three, 2, nullptr, true}, // fails at the last endpoint: none at all
        {three, 0, nullptr, true},
    };
    for (const auto& c : cases) {
        fw.peers().endpoints = c.endpoints;
        fw.peers().failAt = c.failAt;
        CmpiInstance inst = CmpiInstance(makeCmpiInstance(CmpiBroker(KAV::KAVUtil::getBroker()),
                                                          makeCmpiObjectPath(CmpiBroker(KAV::KAVUtil::getBroker()),
                                                                             "root/qnz", "X")));
        std::string log = fw.logOf([&](Logger& l) {
            QNAlertIndication ind(l, "KAV_FanIndication", "root/qnz", KAV::severityMinor);
            ind.setNetworkIPAddress(fw.context());
            inst = ind.getInstance();
        });
        auto m = propertyMap(inst);
        if (c.addresses) {
            EXPECT_EQ(c.addresses, m["NetworkAddresses"]);
        } else {
            EXPECT_EQ(0u, m.count("NetworkAddresses"));
        }
        EXPECT_EQ(c.errorLine,
                  log.find("[Error] setNetworkIPAddress: caught CmpiStatus exception: ") != std::string::npos)
            << log;
    }
    // A second call replaces the first one's addresses.
    QNAlertIndication ind(fw.log(), "KAV_FanIndication", "root/qnz", KAV::severityMinor);
    fw.peers().failAt = -1;
    fw.peers().endpoints = three;
    ind.setNetworkIPAddress(fw.context());
    fw.peers().endpoints = {{4096, "192.168.1.1", ""}};
    ind.setNetworkIPAddress(fw.context());
    EXPECT_EQ("192.168.1.1", propertyMap(ind.getInstance())["NetworkAddresses"]);
}

TEST(IndicationEnclosure, ABladesAlertNamesItsEnclosureAndDomain)
{
    KAVTest::Framework fw("blade");
    QNAlertIndication ind(fw.log(), "KAV_FanIndication", "root/qnz", KAV::severityMinor);
    auto m = propertyMap(ind.getInstance());
    EXPECT_EQ("Enclosure-Lab-A", m["EnclosureName"]);
    EXPECT_EQ("Lab-Rack-07", m["RackName"]);
    EXPECT_EQ("09A3C1E6-5B2F-4E7D-8C11-7F2A6B9D0E34", m["RackUUID"]);
    EXPECT_EQ("3", m["ImpactedDomain"]);

    // In a multi-system chassis the record is not a blade's.
    fw.editSmbios("chassis", [](json& r) { r["chassisType"] = 25; });
    Sim::Mp::instance().reload();
    QNAlertIndication rk(fw.log(), "KAV_FanIndication", "root/qnz", KAV::severityMinor);
    m = propertyMap(rk.getInstance());
    EXPECT_EQ(0u, m.count("EnclosureName"));
    EXPECT_EQ("4", m["ImpactedDomain"]);
}

} // namespace

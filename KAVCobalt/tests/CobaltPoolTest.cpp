// The array module's initiator ports and endpoints, driver identity,
// pools, capabilities and status collection, as classes on their own
// over last-seen records a test sets, with the framework's broker.

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "FrameworkFixture.h"
#include "KAVPhysloc.h"
#include "KAVUtil.h"
#include "KAV_CBArraySystem.h"
#include "KAV_CBISASPort.h"
#include "KAV_CBISASSCSIProtocolEndpoint.h"
#include "KAV_CBPoolAssociations.h"
#include "KAV_CBUtil.h"
#include "taplink.h"

using namespace CmpiCpp;
using namespace KAV;

namespace {

// One property as name, CIM type and value text ("a|b" for arrays).
struct Prop {
    std::string name;
    CMPIType type;
    std::string value;
    bool operator==(const Prop& o) const { return name == o.name && type == o.type && value == o.value; }
};

std::ostream& operator<<(std::ostream& os, const Prop& p)
{
    return os << p.name << ":" << p.type << "=" << p.value;
}

std::vector<Prop> propsOf(const CmpiInstance& inst)
{
    std::vector<Prop> out;
    for (unsigned i = 0; i < inst.getPropertyCount(); ++i) {
        std::pair<CmpiName, CmpiData> p = inst.getPropertyAt(i);
        std::string text;
        if (p.second.isArray()) {
            CmpiArray a = p.second;
            for (unsigned e = 0; e < a.getSize(); ++e)
                text += (e ? "|" : "") + a.getElementAt(e).str();
        } else if (p.second.getType() == CMPI_ref) {
            text = CmpiObjectPath(p.second).str();
        } else {
            text = p.second.str();
        }
        out.push_back({p.first.str(), static_cast<CMPIType>(p.second.getType() | (p.second.isArray() ? CMPI_ARRAY : 0)), text});
    }
    return out;
}

// The keys of a path, in order, as name=value.
std::vector<std::string> keysOf(const CmpiObjectPath& p)
{
    std::vector<std::string> out;
    for (unsigned i = 0; i < p.getKeyCount(); ++i) {
        std::pair<CmpiName, CmpiData> k = p.getKeyAt(i);
        out.push_back(k.first.str() + "=" +
                      (k.second.getType() == CMPI_ref ? CmpiObjectPath(k.second).str() : k.second.str()));
    }
    return out;
}

const CMPIType u16 = CMPI_uint16, u16a = CMPI_uint16A, str = CMPI_string, stra = CMPI_stringA;

class CobaltPool : public ::testing::Test {
protected:
    void SetUp() override { KAVPhysloc::init(255); }
    void TearDown() override { KAVPhysloc::close(255); }
    // A controller whose last-seen record has this serial number and a slot.
    void setRecord(CobaltController& cb, const std::string& serial, unsigned slot = 3)
    {
        CobaltControllerData cd;
        physloc_t loc = BMC_physloc_NULL;
        loc.detail = 5;
        loc.source = 1;
        loc.slot = static_cast<uint8_t>(slot);
        cd.setPhysloc(loc);
        cd.setControllerSerialNumber(serial);
        cb.setLastCBData(cd);
    }
    KAVTest::Framework fw;
};

TEST_F(CobaltPool, InitiatorPortAndEndpointNameTheSerialAndPort)
{
    struct Row {
        const char* serial;
        const char* port;
        const char* id; // DeviceID and Name
    };
    const Row rows[] = {{"ABC1234", "1I", "ABC1234:1I"},
                        {"AB 12 34", "1I", "AB1234:1I"},
                        {"", "2E", ":2E"},
                        {"   ", "1I", ":1I"}};
    CobaltController cb(fw.log());
    KAV_CBISASPort port(fw.log(), "root/qnz", 2, &cb, "1I");
    for (const Row& r : rows) {
        SCOPED_TRACE(r.serial + std::string("/") + r.port);
        setRecord(cb, r.serial);
        std::string system = KAVCBUtil::getCBArraySystemName(cb.getLastCBData(), 2);
        KAV_CBISASPort p(fw.log(), "root/qnz", 2, &cb, r.port);
        KAV_CBISASSCSIProtocolEndpoint e(fw.log(), "root/qnz", 2, &cb, r.port);
        EXPECT_EQ((std::vector<std::string>{"CreationClassName=KAV_CBISASPort",
                                            "SystemCreationClassName=KAV_CBArraySystem", "SystemName=" + system,
                                            std::string("DeviceID=") + r.id}),
                  keysOf(p.getPath()));
        EXPECT_EQ((std::vector<std::string>{"CreationClassName=KAV_CBISASSCSIProtocolEndpoint",
                                            "SystemCreationClassName=KAV_CBArraySystem", "SystemName=" + system,
                                            std::string("Name=") + r.id}),
                  keysOf(e.getPath()));
        EXPECT_EQ("KAV_CBISASPort", p.getClassName().str());
        EXPECT_EQ("KAV_CBISASSCSIProtocolEndpoint", e.getClassName().str());
        EXPECT_EQ(r.port, e.getPort());
        EXPECT_EQ(2, e.getControllerID());
        EXPECT_EQ(p.getPath().str(), p.getInstance().getPath().str());
    }
    // Without a serial number, the array system tag keeps two controllers apart.
    CobaltController other(fw.log());
    setRecord(other, "", 4);
    setRecord(cb, "", 3);
    KAV_CBISASPort a(fw.log(), "root/qnz", 1, &cb, "1I"), b(fw.log(), "root/qnz", 2, &other, "1I");
    EXPECT_NE(a.getPath().str(), b.getPath().str());
    EXPECT_EQ(0u, a.getPath().getKey("SystemName").str().find("PCISLOT-"));
}

TEST_F(CobaltPool, InitiatorPortAndEndpointAlwaysReportOK)
{
    CobaltController cb(fw.log());
    setRecord(cb, "QNC1");
    CobaltControllerData failed = cb.getLastCBData();
    failed.setControllerOperationalStatus(controllerOperationalStatusError);
    cb.setLastCBData(failed);
    const std::string system = KAVCBUtil::getCBArraySystemName(cb.getLastCBData(), 1);
    KAV_CBISASPort port(fw.log(), "root/qnz", 1, &cb, "2I");
    EXPECT_EQ((std::vector<Prop>{{"CreationClassName", str, "KAV_CBISASPort"},
                                 {"SystemCreationClassName", str, "KAV_CBArraySystem"},
                                 {"SystemName", str, system},
                                 {"DeviceID", str, "QNC1:2I"},
                                 {"PortType", u16, "94"},
                                 {"ElementName", str, "Port:2I"},
                                 {"Caption", str, "Port:2I"},
                                 {"OperationalStatus", u16a, "2"},
                                 {"HealthState", u16, "5"},
                                 {"StatusDescriptions", stra, "Controller port is operating properly"},
                                 {"EnabledDefault", u16, "2"},
                                 {"EnabledState", u16, "5"},
                                 {"RequestedState", u16, "12"},
                                 {"UsageRestriction", u16, "4"}}),
              propsOf(port.getInstance()));
    KAV_CBISASSCSIProtocolEndpoint endpoint(fw.log(), "root/qnz", 1, &cb, "2I");
    EXPECT_EQ((std::vector<Prop>{{"CreationClassName", str, "KAV_CBISASSCSIProtocolEndpoint"},
                                 {"SystemCreationClassName", str, "KAV_CBArraySystem"},
                                 {"SystemName", str, system},
                                 {"Name", str, "QNC1:2I"},
                                 {"ElementName", str, "Protocol Endpoint for Port:2I"},
                                 {"Caption", str, "Protocol Endpoint for Port:2I"},
                                 {"ProtocolIFType", u16, "1"},
                                 {"OtherTypeDescription", str, "SCSI"},
                                 {"Role", u16, "2"},
                                 {"HealthState", u16, "5"},
                                 {"OperationalStatus", u16a, "2"},
                                 {"StatusDescriptions", stra, "Endpoint is operating properly"},
                                 {"EnabledDefault", u16, "2"},
                                 {"EnabledState", u16, "5"},
                                 {"RequestedState", u16, "12"}}),
              propsOf(endpoint.getInstance()));
}

// Each association: its class, the roles in key order, and the other end
// from either end, nothing from a third path.
TEST_F(CobaltPool, InitiatorAssociationsLeadFromBothEnds)
{
    CobaltController cb(fw.log());
    setRecord(cb, "QNC1");
    KAV_CBArraySystem array(fw.log(), "root/qnz", 1, &cb);
    KAV_CBISASPort port(fw.log(), "root/qnz", 1, &cb, "1I");
    KAV_CBISASSCSIProtocolEndpoint endpoint(fw.log(), "root/qnz", 1, &cb, "1I");
    // Any managed instance stands in for the port controller here.
    KAV_CBISASPort portController(fw.log(), "root/qnz", 1, &cb, "PC");
    const std::string a = array.getPath().str(), p = port.getPath().str(), e = endpoint.getPath().str(),
                      c = portController.getPath().str();
    KAV_CBArraySystemISASPort ap(fw.log(), "root/qnz", &array, &port);
    KAV_CBArraySystemISASSCSIProtocolEndpoint ae(fw.log(), "root/qnz", &array, &endpoint);
    KAV_CBISASPortISASSCSIProtocolEndpoint pe(fw.log(), "root/qnz", &port, &endpoint);
    KAV_CBPortControllerISASPort cp(fw.log(), "root/qnz", &portController, &port);
    struct Row {
        EndAssociation* assoc;
        const char* cls;
        std::vector<std::string> keys;
        std::string first, second;
    };
    const Row rows[] = {
        {&ap, "KAV_CBArraySystemISASPort", {"GroupComponent=" + a, "PartComponent=" + p}, a, p},
        {&ae, "KAV_CBArraySystemISASSCSIProtocolEndpoint", {"Antecedent=" + a, "Dependent=" + e}, a, e},
        {&pe, "KAV_CBISASPortISASSCSIProtocolEndpoint", {"Dependent=" + e, "Antecedent=" + p}, p, e},
        {&cp, "KAV_CBPortControllerISASPort", {"Dependent=" + p, "Antecedent=" + c}, c, p},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.cls);
        EXPECT_EQ(r.cls, r.assoc->getClassName().str());
        EXPECT_EQ(r.keys, keysOf(r.assoc->getPath()));
        std::vector<Prop> props = propsOf(r.assoc->getInstance());
        ASSERT_EQ(2u, props.size());
        EXPECT_EQ(r.keys[0], props[0].name + "=" + props[0].value);
        EXPECT_EQ(r.keys[1], props[1].name + "=" + props[1].value);
        EXPECT_EQ(r.second, r.assoc->getAssociatedPath(r.first == a ? array.getPath()
                                                                    : r.first == p ? port.getPath()
                                                                                   : portController.getPath())
                                .str());
        EXPECT_TRUE(r.assoc->getAssociatedPath(KAVUtil::getComputerSystemPath()).empty());
    }
    EXPECT_EQ(c, cp.getAssociatedPath(port.getPath()).str());
    EXPECT_TRUE(cp.getAssociatedPath(array.getPath()).empty());
    EXPECT_EQ(p, pe.getAssociatedPath(endpoint.getPath()).str());
}

} // namespace

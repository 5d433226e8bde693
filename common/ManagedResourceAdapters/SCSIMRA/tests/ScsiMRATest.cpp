// The parallel SCSI adapter on simulated MPT controllers. The library keeps
// its list for the life of the process: each test runs in its own.

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "../../tests/SimServer.h"
#include "OwnProcess.h"
#include "ScsiMRA.h"
#include "Scsi.h"

namespace {

using Sim::json;

json pciFn(const std::string& address, int bus, int slot)
{
    return json{{"address", address}, {"bus", bus}, {"device", 0}, {"function", 1}, {"name", "vmhba" + std::to_string(bus)},
                {"vendor", "1000"}, {"device_id", "0030"}, {"subvendor", "1e8b"}, {"subdevice", "322a"},
                {"class", "0100"}, {"revision", 8}, {"module", "mptspi"}, {"physicalSlot", slot},
                {"slotDescription", "PCIe Slot " + std::to_string(slot)}};
}

json ctl(int ioc, const std::string& pci, const std::string& subdevice, bool listed = true)
{
    return json{{"ioc", ioc}, {"pci", pci}, {"adapterType", 0}, {"port", ioc}, {"subsystemVendor", "1e8b"},
                {"subsystemDevice", subdevice}, {"firmware", 0x01032000 + ioc}, {"driver", "3.04.20"},
                {"host", 4 + ioc}, {"serial", "QNS001234" + std::to_string(ioc)}, {"status", 1},
                {"baseIO", 0x3000 + ioc}, {"listed", listed}};
}

// The buses of the default server's three slots.
const int slotBus[] = {0x12, 0x37, 0x5d};

std::string addr(int i)
{
    char b[16];
    snprintf(b, sizeof b, "0000:%02x:00.1", slotBus[i]);
    return b;
}

// Servers with SCSI functions in the first slots (function 1 beside what
// the slot holds) and the scsi section given.
KAVTest::SimServer* server(int functions, const json& scsi)
{
    return new KAVTest::SimServer([&](json& doc) {
        // Only these controllers: the server's own SCSI function goes.
        json kept = json::array();
        for (const json& f : doc["pci"]["functions"])
            if (f.value("class", "") != "0100")
                kept.push_back(f);
        doc["pci"]["functions"] = kept;
        for (int i = 0; i < functions; ++i)
            doc["pci"]["functions"].push_back(pciFn(addr(i), slotBus[i], i + 1));
        if (scsi.is_null())
            doc.erase("scsi");
        else
            doc["scsi"] = scsi;
    });
}

TEST(ScsiMRATest, FamilyMap)
{
    struct Case {
        int key, type, model;
    } cases[] = {
        {0x00DA0B3E, 3, 14}, {0x00F40B3E, 3, 18}, {0x31081E8B, 3, 17}, {0x322A1E8B, 3, 19},
        {0x10001000, 3, 20}, {0x1E8B322A, -1, 16}, {0, -1, 16},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.type, get_ctlr_type(c.key)) << std::hex << c.key;
        EXPECT_EQ(c.model, get_ctlr_model(c.key)) << std::hex << c.key;
    }
}

TEST(ScsiMRATest, DirectoryScanBuildsTheListAndRefreshesItInPlace)
{
    json unknown = ctl(1, addr(1), "0999");
    json other = ctl(2, addr(2), "322a");
    other["adapterType"] = 1; // not parallel SCSI: skipped
    std::unique_ptr<KAVTest::SimServer> s(server(2, json{{"controllers", json::array({ctl(0, addr(0), "322a"), unknown, other})}}));
    ASSERT_EQ(2, GetScsiHostCount());
    ASSERT_EQ(2, CreateScsiHBAList());
    scsicntrl* head = do_controller_poll(1);
    ASSERT_NE(nullptr, head);
    ASSERT_NE(nullptr, head->next);
    EXPECT_EQ(nullptr, head->next->next);

    struct Want {
        int slot, model;
        const char* name;
        const char* vendor;
        int host, seq;
    } want[] = {{1, 19, "SCSI_CNTRL_MODEL_LSIU320E", "LSI", 4, 0}, {2, 16, "SCSI_CNTRL_GENERIC", "", 5, 1}};
    scsicntrl* r = head;
    for (const Want& w : want) {
        EXPECT_EQ(w.slot, r->vlrScsiCntlrSlot);
        EXPECT_EQ(w.slot, r->vlrScsiCntlrIndex);
        EXPECT_EQ(2, r->vlrScsiCntlrBusIndex); // function 1
        EXPECT_EQ(w.model, r->vlrScsiCntlrModel);
        EXPECT_STREQ(w.name, r->vlrScsiCntlrModelName);
        EXPECT_STREQ(w.name, r->vlrScsiCntlrProductName);
        EXPECT_STREQ(w.vendor, r->vlrScsiCntlrVendorName);
        EXPECT_EQ("Slot " + std::to_string(w.slot), r->vlrScsiCntlrHwLocation);
        EXPECT_STREQ("mptscsih", r->driver);
        EXPECT_STREQ("3.04.20", r->vlrScsiCntlrSWVers);
        EXPECT_EQ(w.host, r->host);
        EXPECT_EQ(static_cast<unsigned>(w.seq), r->controller_seq);
        EXPECT_EQ(3u, r->controller_type);
        EXPECT_EQ(2, r->vlrScsiCntlrCondition);
        EXPECT_EQ(3, r->vlrScsiCntlrBusWidth);
        EXPECT_EQ(1, r->vlrScsiCntlrStatus);
        r = r->next;
    }

    // A refresh changes firmware, driver, status and serial only, in place.
    s->set("/scsi/controllers/0/status", 3);
    s->set("/scsi/controllers/0/serial", "QNS0099999");
    s->set("/scsi/controllers/0/driver", "3.04.21");
    s->set("/scsi/controllers/0/subsystemDevice", "00da");
    EXPECT_EQ(head, do_controller_poll(0));
    EXPECT_EQ(3, head->vlrScsiCntlrStatus);
    EXPECT_STREQ("QNS0099999", head->vlrScsiCntlrSerialNum);
    EXPECT_STREQ("3.04.21", head->vlrScsiCntlrSWVers);
    EXPECT_EQ(19, head->vlrScsiCntlrModel);
    // A second build in the process keeps the list.
    EXPECT_EQ(head, do_controller_poll(1));
}

TEST(ScsiMRATest, APciCountThatDiffersScansByNumber)
{
    // Two listed controllers, three SCSI functions: controllers 0 to 31 are
    // tried until three answer; 7 is never asked.
    json scsi{{"controllers", json::array({ctl(0, addr(0), "322a"), ctl(1, addr(1), "322a"), ctl(4, addr(2), "3108", false),
                               ctl(7, addr(2), "3108", false)})}};
    std::unique_ptr<KAVTest::SimServer> s(server(3, scsi));
    ASSERT_EQ(3, CreateScsiHBAList());
    scsicntrl* r = do_controller_poll(1);
    unsigned seqs[] = {0, 1, 4};
    for (unsigned seq : seqs) {
        ASSERT_NE(nullptr, r);
        EXPECT_EQ(seq, r->controller_seq);
        r = r->next;
    }
    EXPECT_EQ(nullptr, r);
}

TEST(ScsiMRATest, FailedAndDamagedAnswers)
{
    // The second controller's texts fill their fields without a NUL: they
    // are cut at the record's fields.
    json scsi{{"controllers", json::array({ctl(0, addr(0), "322a"), ctl(1, addr(1), "322a")})},
              {"faults",
               json::array({{{"request", "ioc-info"}, {"ioc", 1}, {"fault", "garbled"}, {"times", 1}},
                            {{"request", "host-info"}, {"ioc", 1}, {"fault", "garbled"}, {"times", 1}}})}};
    std::unique_ptr<KAVTest::SimServer> s(server(2, scsi));
    ASSERT_EQ(2, CreateScsiHBAList());
    scsicntrl* head = do_controller_poll(1);
    ASSERT_NE(nullptr, head);
    ASSERT_NE(nullptr, head->next);
    EXPECT_EQ(19, head->vlrScsiCntlrModel);
    scsicntrl* second = head->next;
    EXPECT_EQ(std::string(31, 'Q'), second->vlrScsiCntlrSWVers);
    EXPECT_EQ(std::string(16, 'Q'), second->vlrScsiCntlrSerialNum);

    // Failed refresh requests leave the values as they were.
    s->set("/scsi/faults", json::array({{{"request", "host-info"}, {"ioc", 0}, {"fault", "busy"}},
                                       {{"request", "ioc-info"}, {"ioc", 0}, {"fault", "gone"}}}));
    s->set("/scsi/controllers/0/status", 3);
    s->set("/scsi/controllers/0/driver", "9.9");
    EXPECT_EQ(head, do_controller_poll(0));
    EXPECT_EQ(1, head->vlrScsiCntlrStatus);
    EXPECT_STREQ("3.04.20", head->vlrScsiCntlrSWVers);
}

TEST(ScsiMRATest, HostInformationFailingWhenBuilt)
{
    json scsi{{"controllers", json::array({ctl(0, addr(0), "322a")})},
              {"faults", json::array({{{"request", "host-info"}, {"ioc", 0}, {"fault", "error"}, {"times", 1}}})}};
    std::unique_ptr<KAVTest::SimServer> s(server(1, scsi));
    ASSERT_EQ(1, CreateScsiHBAList());
    scsicntrl* head = do_controller_poll(1);
    ASSERT_NE(nullptr, head);
    EXPECT_EQ(0, head->vlrScsiCntlrModel);
    EXPECT_STREQ("", head->vlrScsiCntlrModelName);
    EXPECT_STREQ("", head->vlrScsiCntlrVendorName);
    EXPECT_EQ(0, head->vlrScsiCntlrStatus);
    EXPECT_EQ(0, head->host);
}

TEST(ScsiMRATest, NoControlDevice)
{
    std::unique_ptr<KAVTest::SimServer> s(server(1, json()));
    KAVTest::StdoutCapture out;
    EXPECT_EQ(0, CreateScsiHBAList());
    EXPECT_EQ(nullptr, do_controller_poll(1));
    EXPECT_EQ("No Scsi Controller\nNo Scsi Controller\n", out.text());
}

} // namespace

int main(int argc, char** argv) { return KAVTest::runEachTestAlone(argc, argv); }

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>

#include "CobaltFixture.h"
#include "HostSeam.h"
#include "qnbmic.h"

namespace {

class QnBmicDiscoveryTest : public CobaltFixture {
protected:
    void TearDown() override { bmic_free_whitelist(); }
    // A section of controllers, each on the nodes given; the second and
    // later controllers get their own serials.
    void controllers(const std::vector<std::vector<std::string>>& nodes)
    {
        Sim::json s = Sim::json::object();
        s["controllers"] = Sim::json::array();
        for (size_t i = 0; i < nodes.size(); ++i) {
            Sim::json c = controllerWith(nodes[i]);
            c["serial"] = "QNC00300" + std::to_string(10 + i);
            s["controllers"].push_back(c);
        }
        layOut(s);
    }
    std::vector<std::string> discover(int* rc = nullptr)
    {
        bmic_controller_address_t* head = nullptr;
        int r = bmic_discover_controllers(&head);
        if (rc)
            *rc = r;
        std::vector<std::string> out;
        for (bmic_controller_address_t* p = head; p != nullptr; p = p->next) {
            EXPECT_EQ(0xFFFF, p->slot);
            EXPECT_EQ(std::vector<uint8_t>(8, 0), std::vector<uint8_t>(p->lunaddrbytes, p->lunaddrbytes + 8));
            out.push_back(p->device_node);
        }
        bmic_free_controller_list(&head);
        EXPECT_EQ(nullptr, head);
        return out;
    }
    std::vector<std::string> probed()
    {
        std::vector<std::string> out;
        for (const auto& c : log())
            if (c.code() == 0x11)
                out.push_back(c.node);
        return out;
    }
    static const uint32_t board = 0x0a311e8b;
};

typedef std::vector<std::string> Paths;

TEST_F(QnBmicDiscoveryTest, Layouts)
{
    struct Case {
        const char* name;
        std::vector<Paths> nodes;
        Paths found;
        Paths probed;
    } cases[] = {
        {"flat legacy directory",
         {{"/dev/vciss/c0d0", "/dev/vciss/c0d0p1", "/dev/vciss/c0d1"}, {"/dev/vciss/c1d0", "/dev/qncb0"}},
         {"/dev/vciss/c0d0", "/dev/vciss/c1d0"},
         {"/dev/vciss/c0d0", "/dev/vciss/c1d0"}},
        {"host subdirectories",
         {{"/dev/vciss/host0/c0d0"}, {"/dev/vciss/host1/c0d0", "/dev/vciss/host1/c0d1"}, {"/dev/vciss/host2/c2d0"}},
         {"/dev/vciss/host0/c0d0", "/dev/vciss/host1/c0d0"},
         {"/dev/vciss/host0/c0d0", "/dev/vciss/host1/c0d0"}},
        {"disc subdirectories", {{"/dev/vciss/disc0/c0d0"}}, {"/dev/vciss/disc0/c0d0"}, {"/dev/vciss/disc0/c0d0"}},
        {"hypervisor nodes",
         {{"/dev/vciss-c0d0", "/dev/vciss-c0d1"}, {"/dev/qncb1"}, {"/dev/qnvcb2"},
          {"/vmfs/devices/char/vmkdriver/qndcb3"}},
         {"/dev/vciss-c0d0", "/dev/qncb1", "/dev/qnvcb2", "/vmfs/devices/char/vmkdriver/qndcb3"},
         {"/dev/vciss-c0d0", "/dev/qncb1", "/dev/qnvcb2", "/vmfs/devices/char/vmkdriver/qndcb3"}},
        {"legacy directory without controllers", {{"/dev/qncb0"}}, {"/dev/qncb0"}, {"/dev/qncb0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        controllers(c.nodes);
        if (std::string(c.name) == "legacy directory without controllers")
            Sim::makeDirs(root("/dev/vciss/other"));
        int rc = -1;
        EXPECT_EQ(c.found, discover(&rc));
        EXPECT_EQ(0, rc);
        EXPECT_EQ(c.probed, probed());
    }
    EXPECT_EQ(1, bmic_running_on_hypervisor());
}

// The hypervisor flag is process-wide and never cleared: seen from a fresh
// process, the legacy directory alone does not set it, the hypervisor's
// directories do even when they hold no controller.
TEST_F(QnBmicDiscoveryTest, HypervisorFlag)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            controllers({{"/dev/vciss/c0d0"}});
            bmic_controller_address_t* head = nullptr;
            bmic_discover_controllers(&head);
            bool found = head != nullptr;
            bmic_free_controller_list(&head);
            _exit(found && bmic_running_on_hypervisor() == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
            layOut(Sim::json());
            bmic_controller_address_t* head = nullptr;
            int rc = bmic_discover_controllers(&head);
            _exit(rc == 0 && head == nullptr && bmic_running_on_hypervisor() == 1 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(QnBmicDiscoveryTest, NodesThatAreSkipped)
{
    controllers({{"/dev/vciss/c0d0"}, {"/dev/vciss/c2d0"}, {"/dev/vciss/c3d0"}});
    KAVTest::writeFile(root("/dev/vciss/c1d0"), ""); // a regular file
    // c2d0 refuses IDENTIFY CONTROLLER, c3d0 vanishes before it is opened.
    Sim::Cobalt::instance().inject(Sim::CobaltFault{Sim::CobaltFault::CommandStatus, 4, 0x11, 1, 0, 1});
    Sim::Cobalt::instance().inject(Sim::CobaltFault{Sim::CobaltFault::Gone, 0, 0xFF, 2, 0, 1});
    EXPECT_EQ(Paths({"/dev/vciss/c0d0"}), discover());
    EXPECT_EQ(Paths({"/dev/vciss/c0d0", "/dev/vciss/c2d0"}), probed());
}

// The whitelist admits by board id; the SCSI generic test also needs the
// stored 16-byte product id, so an empty whitelist never admits such a node.
TEST_F(QnBmicDiscoveryTest, WhitelistAndScsiGenericNodes)
{
    controllers({{"/dev/vciss/c0d0", "/dev/sg0"}, {"/dev/sg1"}});
    EXPECT_EQ(Paths({"/dev/vciss/c0d0"}), discover());
    ASSERT_EQ(0, bmic_whitelist_add_board(board, "QN AC24i Array  -extra", 22)); // cut to 16
    ASSERT_EQ(0, bmic_whitelist_add_board(board, "something else  ", 16));       // already there
    // The same controller by its driver node and its generic node, the
    // second controller by its generic node.
    EXPECT_EQ(Paths({"/dev/vciss/c0d0", "/dev/sg0", "/dev/sg1"}), discover());
    bmic_free_whitelist();
    ASSERT_EQ(0, bmic_whitelist_add_board(0x01020304, "QN AC24i Array  ", 16));
    EXPECT_EQ(Paths(), discover());
    // A model string shorter than 16 never matches an INQUIRY product id.
    bmic_free_whitelist();
    ASSERT_EQ(0, bmic_whitelist_add_board(board, "QN AC24i", 8));
    EXPECT_EQ(Paths({"/dev/vciss/c0d0"}), discover());
    // The generic test also wants a storage array controller of ours.
    bmic_free_whitelist();
    bmic_whitelist_add_board(board, "QN AC24i Array  ", 16);
    Sim::Cobalt::instance().inject(Sim::CobaltFault{Sim::CobaltFault::Garbled, 0x0000000D, 0x12, 0, 0, 1});
    EXPECT_EQ(Paths({"/dev/vciss/c0d0", "/dev/sg1"}), discover());
}

TEST_F(QnBmicDiscoveryTest, NativeInstances)
{
    Sim::json s = Sim::json::object();
    s["controllers"] = Sim::json::array();
    int positions[] = {0, 2};
    for (int i = 0; i < 2; ++i) {
        Sim::json c = controllerWith({});
        c["native"] = {{"position", positions[i]}, {"id", 40 + i}};
        s["controllers"].push_back(c);
    }
    s["controllers"][1]["native"]["pciBoardWord"] = "0b000e11";
    s["nativeApis"] = {"nqncb.api"};
    layOut(s);
    // Only the second API is registered: the first open finds nothing.
    vmk_MgmtUserHandle h = init_nqncb();
    ASSERT_NE(nullptr, h);
    bmic_controller_address_t* head = nullptr;
    QNCB_DriverInfo* info = static_cast<QNCB_DriverInfo*>(calloc(1, sizeof(QNCB_DriverInfo)));
    ASSERT_EQ(0, bmic_nqncb_discover_controllers(h, &head, info));
    std::vector<int> slots;
    for (bmic_controller_address_t* p = head; p != nullptr; p = p->next) {
        EXPECT_STREQ("", p->device_node);
        slots.push_back(p->slot);
    }
    EXPECT_EQ(std::vector<int>({40, 41}), slots);
    EXPECT_STREQ("nqncb", info->driverName);
    bmic_free_controller_list(&head);
    char name[32], version[32];
    ASSERT_EQ(0, bmic_nqncb_identify_driver_info(h, name, version));
    EXPECT_STREQ("1.2.4-QN", version);
    // The board id is read from the word after the segment.
    bmic_controller_pci_info_t pci;
    ASSERT_EQ(0, bmic_nqncb_get_pci_info(h, 2, &pci));
    EXPECT_EQ(0x98, pci.bus);
    EXPECT_EQ(0x0a311e8bu, pci.boardID);
    EXPECT_EQ(-1, bmic_nqncb_get_pci_info(h, 1, &pci));
    EXPECT_EQ(0, Sim::Cobalt::instance().reservedCallbackCalls());
    vmk_MgmtUserDestroy(h);
    // A handle is needed.
    EXPECT_EQ(-1, bmic_nqncb_discover_controllers(nullptr, &head, info));
    free(info);
    // With no API registered there is no handle.
    s["nativeApis"] = Sim::json::array();
    layOut(s);
    EXPECT_EQ(nullptr, init_nqncb());
}

// The storage server: two controllers, the first also behind a SCSI
// generic node; the second numbers its drives from 0x80.
TEST_F(QnBmicDiscoveryTest, StorageServer)
{
    Sim::layout(Sim::builtInProfile("storage"), root.path());
    Sim::Cobalt::instance().reload();
    bmic_whitelist_add_board(0x0a311e8b, "QN AC24i Array  ", 16);
    bmic_whitelist_add_board(0x0a521e8b, "QN AC8e Array   ", 16);
    EXPECT_EQ(Paths({"/dev/vciss/c0d0", "/dev/vciss/c1d0", "/dev/sg2"}), discover());
    int fd = KAVHost::devOpen("/dev/vciss/c1d0", O_RDWR);
    ASSERT_GE(fd, 0);
    uint8_t lun[8] = {0};
    bmic_identify_controller_t id;
    cobalt_error_info_t err;
    ASSERT_EQ(0, bmic_identify_controller(fd, lun, &id, &err));
    EXPECT_EQ(-128, bmic_drive_number_offset(&id));
    bmic_drive_bitmap_t present;
    bmic_get_phy_disk_bitmap(&id, &present);
    for (int d = bmic_next_disk(&present, -1); d >= 0; d = bmic_next_disk(&present, d)) {
        bmic_identify_physical_device_t pd;
        EXPECT_EQ(0, bmic_identify_physical_device(fd, lun, d - bmic_drive_number_offset(&id), &pd, &err));
        EXPECT_EQ(0u, err.command_status) << d;
    }
    KAVHost::devClose(fd);
}

} // namespace

// The attribute-tree reader on a small tree made for each test: values,
// searches, paths, links inside and outside the tree, loops of links, and
// directory listings; and against the machine's own /sys.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "SysFs.h"
#include "TestSupport.h"

namespace {

class SysFsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/kavsysfsXXXXXX";
        ASSERT_NE(nullptr, mkdtemp(tmpl));
        top = tmpl;
        base = top + "/sys";
        mkdir(base.c_str(), 0755);
    }
    void TearDown() override { ASSERT_EQ(0, system(("rm -rf " + top).c_str())); }
    void dir(const std::string& rel) { ASSERT_EQ(0, system(("mkdir -p " + base + "/" + rel).c_str())); }
    void file(const std::string& rel, const std::string& text)
    {
        std::ofstream(base + "/" + rel, std::ios::binary) << text;
    }
    void link(const std::string& rel, const std::string& target)
    {
        ASSERT_EQ(0, symlink(target.c_str(), (base + "/" + rel).c_str()));
    }
    // A small network tree: two interfaces linked to their PCI devices.
    void netTree()
    {
        dir("devices/pci0000:00/0000:00:1c.0/0000:02:00.0/net/vmnic0");
        dir("devices/pci0000:00/0000:00:1c.0/0000:02:00.1/net/vmnic1");
        file("devices/pci0000:00/0000:00:1c.0/0000:02:00.0/class", "0x020000\n");
        file("devices/pci0000:00/0000:00:1c.0/0000:02:00.1/class", "0x020000\n");
        file("devices/pci0000:00/0000:00:1c.0/0000:02:00.0/net/vmnic0/address", "02:51:4e:6c:8d:30\n");
        file("devices/pci0000:00/0000:00:1c.0/0000:02:00.0/net/vmnic0/operstate", "up\n");
        file("devices/pci0000:00/0000:00:1c.0/0000:02:00.1/net/vmnic1/operstate", "down\n");
        dir("class/net");
        link("class/net/vmnic0", "../../devices/pci0000:00/0000:00:1c.0/0000:02:00.0/net/vmnic0");
        link("class/net/vmnic1", "../../devices/pci0000:00/0000:00:1c.0/0000:02:00.1/net/vmnic1");
        link("class/net/outside", "../../../../etc");
        dir("kernel/debug/tracing");
        file("kernel/debug/tracing/trace", "secret\n");
    }
    std::string top, base;
    Logger log{"SysFsTest"};
};

TEST_F(SysFsTest, ValuesAreMadePretty)
{
    struct Case {
        const char* raw;
        const char* pretty;
    } cases[] = {{"up\n", "up"}, {"a  b", "a b"}, {"a\n\nb", "a  b"}, {"a\tb ", "a\tb"}, {"", ""}};
    for (const Case& c : cases)
        EXPECT_EQ(c.pretty, KAVSysFs::makePretty(c.raw)) << c.raw;
}

TEST_F(SysFsTest, SearchesAndPaths)
{
    SysFs fs(log);
    EXPECT_FALSE(fs.exists("class"));
    EXPECT_FALSE(fs.existsPath(base));
    EXPECT_EQ("", fs.getValue(base + "/x"));
    netTree();
    fs.synchronize(base);
    EXPECT_TRUE(fs.exists(base)); // the root's own name
    EXPECT_TRUE(fs.exists("operstate"));
    EXPECT_TRUE(fs.exists("operstate", "down"));
    EXPECT_FALSE(fs.exists("operstate", "dormant"));
    EXPECT_FALSE(fs.exists(""));
    EXPECT_TRUE(fs.existsDeviceClass(0x0200));
    EXPECT_FALSE(fs.existsDeviceClass(0x0106));
    // The kernel's debug tree is not read.
    EXPECT_FALSE(fs.exists("trace"));
    std::vector<std::string> paths = fs.getPaths("operstate", "notset");
    ASSERT_EQ(2u, paths.size());
    EXPECT_EQ(base + "/devices/pci0000:00/0000:00:1c.0/0000:02:00.0/net/vmnic0/operstate", paths[0]);
    // A match hides what lies below it.
    EXPECT_EQ(1u, fs.getPaths("devices", "notset").size());
    EXPECT_EQ(1u, fs.getPaths("operstate", "up").size());
    EXPECT_TRUE(fs.existsPath(base));
    EXPECT_TRUE(fs.existsPath(base + "/class/net/vmnic0"));
    EXPECT_FALSE(fs.existsPath(base + "/class/net/vmnic9"));
    EXPECT_FALSE(fs.existsPath("/proc/net"));
    fs.deleteAll();
    EXPECT_FALSE(fs.exists("operstate"));
}

TEST_F(SysFsTest, LinksAreFollowedInsideTheTree)
{
    netTree();
    SysFs fs(log);
    fs.synchronize(base);
    // A link's value is its target, made absolute.
    EXPECT_EQ(base + "/devices/pci0000:00/0000:00:1c.0/0000:02:00.0/net/vmnic0",
              fs.getValue(base + "/class/net/vmnic0"));
    // Through a link to an attribute of the linked directory.
    EXPECT_EQ("down", fs.getValue(base + "/class/net/vmnic1/operstate"));
    EXPECT_EQ("02:51:4e:6c:8d:30", fs.getValue(base + "/class/net/vmnic0/address"));
    // Out of the tree: nothing.
    EXPECT_EQ("", fs.getValue(base + "/class/net/outside/passwd"));
    EXPECT_EQ("", fs.getValue("/etc/passwd"));
}

TEST_F(SysFsTest, LoopsAndDeepParentsEndQuietly)
{
    dir("d");
    link("d/l", "../d/l");
    link("d/up", "../../../../../../../../x");
    SysFs fs(log);
    fs.synchronize(base);
    EXPECT_EQ("", fs.getValue(base + "/d/l/a/b"));
    EXPECT_EQ("", fs.getValue(base + "/d/up/y"));
    // More ".." than the path is deep stops at the root.
    EXPECT_EQ("/x", KAVSysFs::makeAbsolutePath("../../../../x", "/a/b"));
    EXPECT_EQ("/a/x", KAVSysFs::makeAbsolutePath("../x", "/a/b/c"));
    EXPECT_EQ("plain", KAVSysFs::makeAbsolutePath("plain", "/a/b"));
}

TEST_F(SysFsTest, StartAtALinkAndListDirectories)
{
    netTree();
    SysFs fs(log);
    fs.synchronize(base + "/class/net/vmnic0");
    EXPECT_FALSE(fs.exists("operstate")); // a linked start is not followed
    std::vector<std::string> names{"kept"};
    EXPECT_EQ(5, fs.dirList(base + "/class/net", names));
    EXPECT_EQ((std::vector<std::string>{"outside", "vmnic0", "vmnic1", "kept"}), names);
    std::vector<std::string> none;
    EXPECT_EQ(0, fs.dirList(base + "/class/net/vmnic0", none));
    EXPECT_EQ(-1, fs.dirList(base + "/absent", none));
    std::string rel = base.substr(1) + "/class";
    EXPECT_EQ(3, fs.dirList(rel, none));
    EXPECT_TRUE(isFile(base + "/class/net/vmnic0", 0xA000));
    EXPECT_TRUE(isFile(base + "/class", 0x4000));
    EXPECT_FALSE(isFile(base + "/class", 0x8000));
}

// The machine's own network classes: each interface's link resolves, as
// readlink -f sees it, to a directory that carries its address.
TEST(SysFsMachine, NetworkClassMatchesReadlink)
{
    if (!isFile("/sys/class/net/lo", 0xA000))
        GTEST_SKIP() << "no /sys/class/net/lo on this machine";
    Logger log("SysFsMachine");
    SysFs fs(log);
    fs.synchronize(SysFs::networkPath);
    std::string want = KAVTest::runCommand("readlink -f /sys/class/net/lo").output;
    while (!want.empty() && want.back() == '\n')
        want.pop_back();
    EXPECT_EQ(want, fs.getValue("/sys/class/net/lo"));
    EXPECT_TRUE(fs.existsPath("/sys/class/net/lo"));
}

} // namespace

namespace {

std::vector<std::string> words(const std::string& text)
{
    std::vector<std::string> out;
    std::string w;
    for (char c : text + "\n") {
        if (c == ' ' || c == '\n' || c == '"') {
            if (!w.empty())
                out.push_back(w);
            w.clear();
        } else {
            w += c;
        }
    }
    return out;
}

// Every network class device systool names is a path of the tree, and
// every device class lspci lists is found among the PCI devices' classes.
TEST(SysFsMachine, AgreesWithSystoolAndLspci)
{
    KAVTest::CommandRun systool = KAVTest::runCommand("systool -c net");
    KAVTest::CommandRun lspci = KAVTest::runCommand("lspci -n");
    if (systool.status != 0 || lspci.status != 0 || !isFile("/sys/devices/pci0000:00", 0x4000))
        GTEST_SKIP() << "systool or lspci missing (scripts/deps.sh installs them), or no PCI tree";
    Logger log("SysFsMachine");
    SysFs fs(log);
    fs.synchronize(SysFs::networkPath);
    std::vector<std::string> w = words(systool.output);
    int devices = 0;
    for (size_t i = 0; i + 3 < w.size(); ++i)
        if (w[i] == "Class" && w[i + 1] == "Device" && w[i + 2] == "=") {
            ++devices;
            EXPECT_TRUE(fs.existsPath(SysFs::networkPath + "/" + w[i + 3])) << w[i + 3];
        }
    EXPECT_GT(devices, 0);
    fs.synchronize("/sys/devices/pci0000:00");
    for (const std::string& line : KAVTest::splitLines(lspci.output)) {
        std::vector<std::string> f = words(line);
        if (f.size() < 2 || f[1].size() != 5 || f[1] == "ffff:")
            continue;
        unsigned cls = static_cast<unsigned>(strtoul(f[1].substr(0, 4).c_str(), nullptr, 16));
        EXPECT_TRUE(fs.existsDeviceClass(cls)) << line;
    }
}

} // namespace

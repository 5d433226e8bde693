// "Included" writes of every module that keeps them in its data store,
// with the store's file system full and then read-only: a write that could
// not be stored is refused and changes nothing (the flag, its event-filter
// bit, the store), what was stored reads back after a restart, and reads
// keep working.

#include <gtest/gtest.h>

#include "ModuleHarness.h"
#include "ModuleTest.h"
#include "PrivateMounts.h"

using nlohmann::json;
using KAVTest::ModuleHarness;

namespace {

struct Module {
    const char* dir;
    const char* reg;
    const char* library;
    const char* store;      // the store's name
    const char* membership; // the class with the writable "Included"
    const char* variable;   // the event-filter variable
    bool hbaConf;           // reads the host's /etc/hba.conf
};

const Module modules[] = {
    {ETHERNET_DIR, "KAVEthernetPort.reg", "libKAVEthernetPortProvider.so", "KAVEthernetPort",
     "KAV_EthernetMemberOfCollection", "VLHVM4", false},
    {POWER_DIR, "KAVPowerSupply.reg", "libKAVPowerSupplyProvider.so", "KAVPowerSupply", "KAV_MemberOfPowerCollection",
     "VLHVM2", false},
    {POWER_DIR, "KAVPowerSupply.reg", "libKAVPowerSupplyProvider.so", "KAVPowerSupply", "KAV_MemberOfPowerRedundancy",
     "VLHVM2", false},
    {FC_DIR, "KAVFCHBA.reg", "libKAVFCHBAProvider.so", "KAVFCHBA", "KAV_FCHBAFCPortGroupSystemSpecific", "VLHVM5",
     true},
    {MP_DIR, "KAVMPLite.reg", "libKAVMPLiteProvider.so", "KAVMPLite", "KAV_MPMemberOfCollection", "VLHVM3", false},
};

class IncludedStore : public ::testing::Test {
protected:
    static void SetUpTestSuite() { _private = KAVTest::privateMountNamespace(); }
    void SetUp() override
    {
        if (!_private.empty())
            GTEST_SKIP() << "no private mount namespace: " << _private;
    }
    static std::string _private;
};
std::string IncludedStore::_private;

std::vector<uint8_t> variable(const char* name)
{
    std::vector<uint8_t> bits;
    Sim::Mp::instance().variable(name, bits);
    return bits;
}

std::vector<KAVTest::RegisteredModule> registered(const Module& m)
{
    std::vector<KAVTest::RegisteredModule> loaded = {{m.dir, m.reg, m.library}};
    if (std::string(m.store) == "KAVEthernetPort")
        loaded.push_back({HOSTNET_DIR, "KAVHostNetwork.reg", "libKAVHostNetwork.so"});
    return loaded;
}

// The module on the default server (the Ethernet module beside the host's
// network classes, the Fibre Channel module with the server's hba.conf
// bound where the HBA API reads it), its store's directory to be covered.
struct Loaded {
    explicit Loaded(const Module& m)
        : h(Sim::builtInProfile("default"), registered(m)), hbaConf("/etc/hba.conf"), dir(h.root()("/etc/cim")),
          bound(m.hbaConf ? hbaConf.bind(h.root()("/etc/hba.conf")) : "")
    {
    }
    json write(const std::string& member, bool value)
    {
        return h.call(KAVTest::includedWrite(member, value), false);
    }
    json included(const std::string& member)
    {
        return ModuleHarness::property(h.call({{"op", "get"}, {"path", member}})["instances"][0], "Included");
    }
    ModuleHarness h;
    KAVTest::CoveredDirectory hbaConf, dir;
    const std::string bound; // "" once hba.conf is bound, or needs none
};

TEST_F(IncludedStore, AWriteThatCannotBeStoredIsRefusedAndChangesNothing)
{
    for (const Module& m : modules) {
        SCOPED_TRACE(m.membership);
        Loaded l(m);
        ModuleHarness& h = l.h;
        ASSERT_EQ("", l.bound);
        ASSERT_EQ("", l.dir.tmpfs(64 * 1024));
        const std::string file = h.root()(std::string("/etc/cim/") + m.store + ".txt");

        json names = h.names(m.membership);
        ASSERT_FALSE(names.empty());
        const std::string member = names[0];
        ASSERT_EQ(json(true), l.included(member));
        const std::string stored = KAVTest::readFile(file);
        ASSERT_NE(std::string::npos, stored.find(" 1\r\n"));
        const std::vector<uint8_t> bits = variable(m.variable);

        l.dir.fill();
        json answer = l.write(member, false);
        EXPECT_FALSE(answer["ok"].get<bool>()) << answer.dump();
        EXPECT_EQ(json(1), answer["code"]);
        EXPECT_NE(std::string::npos, answer["message"].get<std::string>().find("could not be stored")) << answer;
        EXPECT_EQ(json(true), l.included(member));
        EXPECT_EQ(bits, variable(m.variable));
        EXPECT_EQ(stored, KAVTest::readFile(file));

        // Room again: the write is taken and kept over a restart.
        l.dir.empty();
        answer = l.write(member, false);
        EXPECT_TRUE(answer["ok"].get<bool>()) << answer.dump();
        EXPECT_EQ(json(false), l.included(member));
        const std::vector<uint8_t> written = variable(m.variable);
        EXPECT_NE(bits, written);
        h.restart();

        // Read-only from the next load on: the stored value still reads,
        // a write is refused and leaves it.
        ASSERT_EQ("", l.dir.readOnly());
        EXPECT_EQ(json(false), l.included(member));
        answer = l.write(member, true);
        EXPECT_FALSE(answer["ok"].get<bool>()) << answer.dump();
        EXPECT_EQ(json(1), answer["code"]);
        EXPECT_EQ(json(false), l.included(member));
        EXPECT_EQ(written, variable(m.variable));
    }
}

// A store that cannot even be made (a read-only directory at the first
// load): the module still answers, and a write it could not keep is
// refused.
TEST_F(IncludedStore, WithoutAStoreReadsWorkAndWritesAreRefused)
{
    for (const Module& m : modules) {
        SCOPED_TRACE(m.membership);
        Loaded l(m);
        ASSERT_EQ("", l.bound);
        ASSERT_EQ("", l.dir.readOnly());
        json names = l.h.names(m.membership);
        ASSERT_FALSE(names.empty());
        const std::string member = names[0];
        json answer = l.write(member, false);
        EXPECT_FALSE(answer["ok"].get<bool>()) << answer.dump();
        EXPECT_EQ(json(1), answer["code"]);
        EXPECT_EQ(json(true), l.included(member));
        EXPECT_FALSE(KAVTest::fileExists(l.h.root()(std::string("/etc/cim/") + m.store + ".txt")));
    }
}

} // namespace

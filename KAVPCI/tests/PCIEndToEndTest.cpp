// Other modules' associations to PCI functions, with the PCI module loaded
// beside them in one object manager: every PCI end they name is a
// KAV_PCIDevice the PCI module serves (the two ports of the dual-port card
// name the one function), and following the association from the other
// end delivers that instance among its functions (fetched from the PCI
// module).

#include <cerrno>
#include <cstring>
#include <memory>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <vector>

#include <gtest/gtest.h>

#include "ModuleHarness.h"

using nlohmann::json;

namespace {

struct PeerModule {
    std::vector<KAVTest::RegisteredModule> modules; // the module, and what it needs beside it
    const char* association;                        // its association to a KAV_PCIDevice
};

TEST(PCIEndToEnd, OtherModulesPCIAssociationsResolve)
{
    const PeerModule peers[] = {
        {{{ETH_MODULE_DIR, "KAVEthernetPort.reg", "libKAVEthernetPortProvider.so"},
          {HOSTNET_DIR, "KAVHostNetwork.reg", "libKAVHostNetwork.so"}},
         "KAV_EthernetPortControllerPCIDevice"},
        {{{FC_MODULE_DIR, "KAVFCHBA.reg", "libKAVFCHBAProvider.so"}}, "KAV_FCHBAPortControllerPCIDevice"},
        {{{SAS_MODULE_DIR, "KAVSASHBA.reg", "libKAVSASHBAProvider.so"}}, "KAV_SASPortControllerPCIDevice"},
    };
    KAVTest::TempRoot root;
    Sim::layout(Sim::builtInProfile("default"), root.path());
    Sim::Mp::instance().reload();
    // The Fibre Channel library reads "/etc/hba.conf": the simulated
    // server's is bound over it in a mount namespace of this test's own.
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        GTEST_SKIP() << "no private mount namespace: " << strerror(errno);
    ASSERT_EQ(0, mount(root("/etc/hba.conf").c_str(), "/etc/hba.conf", nullptr, MS_BIND, nullptr)) << strerror(errno);
    std::vector<KAVTest::RegisteredModule> modules = {{MODULE_DIR, "KAVPCI.reg", "libKAVPCIProvider.so"}};
    for (const PeerModule& p : peers)
        modules.insert(modules.end(), p.modules.begin(), p.modules.end());
    std::unique_ptr<Cimom::ObjectManager> om;
    std::unique_ptr<Cimom::Server> server;
    KAVTest::startObjectManager(root, modules, om, server);
    auto call = [&](const json& request) {
        json answer = server->handle(request, "root");
        EXPECT_TRUE(answer["ok"].get<bool>()) << request.dump() << " -> " << answer.dump();
        return answer;
    };

    for (const PeerModule& p : peers) {
        SCOPED_TRACE(p.association);
        json links = call({{"op", "enumerate"}, {"namespace", "root/qnz"}, {"class", p.association}})["instances"];
        ASSERT_FALSE(links.empty());
        for (const json& link : links) {
            std::string device, other;
            for (const json& ref : link["properties"]) {
                std::string v = ref["value"];
                (v.find(":KAV_PCIDevice.") != std::string::npos ? device : other) = v;
            }
            ASSERT_FALSE(device.empty()) << link.dump();
            json got = call({{"op", "get"}, {"path", device}})["instances"];
            ASSERT_EQ(1u, got.size()) << device;
            json ends = call({{"op", "associators"}, {"path", other}, {"assocClass", p.association}})["instances"];
            // A controller of several functions reaches each of them.
            json id = KAVTest::ModuleHarness::property(got[0], "DeviceID");
            size_t found = 0;
            for (const json& e : ends)
                found += KAVTest::ModuleHarness::property(e, "DeviceID") == id ? 1 : 0;
            EXPECT_LE(1u, found) << other << " " << id;
        }
    }
    server.reset();
    om.reset();
}

} // namespace

// The processor and memory modules asked through the CIM-XML front by a
// client no one here wrote (Debian's sblim-wbemcli): the instance names of
// their classes and the associations followed from one element are the ones
// the object manager's own client is answered.

#include <set>

#include <gtest/gtest.h>

#include "WbemcliModule.h"

namespace {

TEST(WbemcliPeer, BothModulesAnswerThroughTheFront)
{
    const KAVTest::WbemcliModule modules[] = {
        {CPU_MODULE_DIR, "KAVCPU.reg", "libKAVCPUProvider.so",
         {"KAV_Processor", "KAV_ProcessorCore", "KAV_HardwareThread", "KAV_CacheMemory",
          "KAV_ProcessorCollection"},
         "KAV_Processor"},
        {MEMORY_MODULE_DIR, "KAVMemory.reg", "libKAVMemoryProvider.so",
         {"KAV_Memory", "KAV_MemoryBoard", "KAV_MemoryModule", "KAV_MemoryModuleSlot", "KAV_MemoryCollection"},
         "KAV_MemoryModule"},
    };
    for (const KAVTest::WbemcliModule& m : modules)
        KAVTest::expectWbemcliAnswersAsTheSocket(m);
}

// The tiered server's platform-services firmware through the front: its
// classes' names, its version, and each of its two associations followed
// from the firmware and from the computer system.
TEST(WbemcliPeer, ThePlatformServicesFirmwareFromBothEnds)
{
    KAVTest::ModuleBehindFront f("tiered", CPU_MODULE_DIR, "KAVCPU.reg", "libKAVCPUProvider.so");
    // Names as wbemcli writes them, the socket's and wbemcli's own.
    auto ours = [](const auto& paths) {
        std::set<std::string> out;
        for (const auto& p : paths) {
            std::string path = p;
            out.insert(KAVTest::wbemcliName(path, "root/qnz"));
        }
        return out;
    };
    auto theirs = [](const std::string& args) {
        KAVTest::CommandRun r = KAVTest::runCommand("wbemcli " + args + " 2>&1");
        EXPECT_EQ(0, r.status) << args << ": " << r.output;
        std::set<std::string> out;
        for (const std::string& line : KAVTest::splitLines(r.output))
            if (!line.empty())
                out.insert(KAVTest::fromNameSpace(line, "root/qnz"));
        return out;
    };
    for (const char* cls : {"KAV_SPSFirmware", "KAV_SPSElementFirmwareIdentity", "KAV_SPSInstalledFirmwareIdentity"}) {
        SCOPED_TRACE(cls);
        nlohmann::json names = f.h.names(cls);
        EXPECT_EQ(1u, names.size());
        EXPECT_EQ(ours(names), theirs("ein " + KAVTest::quoted(f.url + cls)));
    }
    std::string firmware = f.h.names("KAV_SPSFirmware").at(0);
    KAVTest::CommandRun got = KAVTest::runCommand("wbemcli gi " + f.at(firmware) + " 2>&1");
    EXPECT_NE(std::string::npos, got.output.find("VersionString=\"4.1.4.153.3\"")) << got.output;
    std::string system = f.h.property(f.h.instances("KAV_SPSInstalledFirmwareIdentity").at(0), "System");
    for (const char* assoc : {"KAV_SPSElementFirmwareIdentity", "KAV_SPSInstalledFirmwareIdentity"}) {
        for (const std::string& from : {firmware, system}) {
            SCOPED_TRACE(std::string(assoc) + " from " + from);
            std::vector<std::string> linked = f.h.associatorNames(from, assoc);
            EXPECT_EQ(1u, linked.size());
            EXPECT_EQ(ours(linked), theirs("ain -ac " + std::string(assoc) + " " + f.at(from)));
        }
    }
}

} // namespace

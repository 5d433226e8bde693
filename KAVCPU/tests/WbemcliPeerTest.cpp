// The processor and memory modules asked through the CIM-XML front by a
// client no one here wrote (Debian's sblim-wbemcli): the instance names of
// their classes and the associations followed from one element are the ones
// the object manager's own client is answered.

#include <algorithm>
#include <set>

#include <gtest/gtest.h>

#include "Front.h"
#include "ModuleHarness.h"
#include "WbemcliText.h"

using nlohmann::json;

namespace {

using KAVTest::quoted;
using KAVTest::socketNames;
using KAVTest::wbemcliNames;

struct Module {
    const char* dir;
    const char* reg;
    const char* library;
    std::vector<const char*> classes;
    const char* followedFrom; // associations are followed from its first instance
};

TEST(WbemcliPeer, BothModulesAnswerThroughTheFront)
{
    const Module modules[] = {
        {CPU_MODULE_DIR, "KAVCPU.reg", "libKAVCPUProvider.so",
         {"KAV_Processor", "KAV_ProcessorCore", "KAV_HardwareThread", "KAV_CacheMemory",
          "KAV_ProcessorCollection"},
         "KAV_Processor"},
        {MEMORY_MODULE_DIR, "KAVMemory.reg", "libKAVMemoryProvider.so",
         {"KAV_Memory", "KAV_MemoryBoard", "KAV_MemoryModule", "KAV_MemoryModuleSlot", "KAV_MemoryCollection"},
         "KAV_MemoryModule"},
    };
    for (const Module& m : modules) {
        SCOPED_TRACE(m.library);
        KAVTest::ModuleHarness h(Sim::builtInProfile("default"), m.dir, m.reg, m.library);
        CimXml::FrontConfig config;
        config.socket = h.root()("/var/run/kavcimom.sock");
        config.port = 0;
        config.log = [](const std::string&) {};
        CimXml::Front front(config);
        std::string url = "http://localhost:" + std::to_string(front.port()) + "/root/qnz:";

        for (const char* cls : m.classes) {
            SCOPED_TRACE(cls);
            json names = h.names(cls);
            EXPECT_FALSE(names.empty());
            EXPECT_EQ(socketNames(names), wbemcliNames("ein " + quoted(url + cls)));
        }
        std::string from = h.names(m.followedFrom).at(0);
        std::string fromName = from.substr(from.find("root/qnz:") + 9);
        std::vector<std::string> linked = h.associatorNames(from, "");
        EXPECT_GE(linked.size(), 3u);
        EXPECT_EQ(socketNames(linked), wbemcliNames("ain " + quoted(url + fromName)));
    }
}

} // namespace

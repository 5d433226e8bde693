// The processor and memory modules asked through the CIM-XML front by a
// client no one here wrote (Debian's sblim-wbemcli): the instance names of
// their classes and the associations followed from one element are the ones
// the object manager's own client is answered.

#include <algorithm>
#include <set>

#include <gtest/gtest.h>

#include "Front.h"
#include "ModuleHarness.h"

using nlohmann::json;

namespace {

// "root/qnz:Class.key=value,..." with the keys sorted: wbemcli writes a
// name as host:port/namespace:Class.keys, the socket as //host/namespace:...
std::string nameText(const std::string& line)
{
    size_t at = line.find("root/qnz:");
    if (at == std::string::npos)
        return line;
    std::string s = line.substr(at);
    size_t dot = s.find('.');
    if (dot == std::string::npos)
        return s;
    std::vector<std::string> keys;
    std::string key;
    bool quoted = false;
    for (size_t i = dot + 1; i < s.size(); ++i) {
        char c = s[i];
        if (c == '"' && (i == 0 || s[i - 1] != '\\'))
            quoted = !quoted;
        if (c == ',' && !quoted) {
            keys.push_back(key);
            key.clear();
        } else {
            key += c;
        }
    }
    keys.push_back(key);
    std::sort(keys.begin(), keys.end());
    std::string out = s.substr(0, dot + 1);
    for (size_t i = 0; i < keys.size(); ++i)
        out += (i ? "," : "") + keys[i];
    return out;
}

std::set<std::string> wbemcliNames(const std::string& args)
{
    KAVTest::CommandRun r = KAVTest::runCommand("wbemcli " + args + " 2>&1");
    EXPECT_EQ(0, r.status) << r.output;
    std::set<std::string> out;
    for (const std::string& line : KAVTest::splitLines(r.output))
        if (!line.empty())
            out.insert(nameText(line));
    return out;
}

template <typename Paths> std::set<std::string> socketNames(const Paths& paths)
{
    std::set<std::string> out;
    for (const auto& p : paths)
        out.insert(nameText(p));
    return out;
}

std::string quoted(const std::string& s)
{
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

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

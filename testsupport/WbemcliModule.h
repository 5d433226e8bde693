#ifndef KAV_TESTSUPPORT_WBEMCLIMODULE_H
#define KAV_TESTSUPPORT_WBEMCLIMODULE_H
// One module asked both ways, through the object manager's socket and by
// Debian's wbemcli through the CIM-XML front, on the default server.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Front.h"
#include "ModuleHarness.h"
#include "WbemcliText.h"

namespace KAVTest {

struct WbemcliModule {
    const char* dir;
    const char* reg;
    const char* library;
    std::vector<const char*> classes;
    const char* followedFrom; // associations are followed from its first instance
};

// The module on the default server: wbemcli gets the instance names of
// each class, and the associated names of one element, that the object
// manager's socket gives.
inline void expectWbemcliAnswersAsTheSocket(const WbemcliModule& m)
{
    SCOPED_TRACE(m.library);
    ModuleHarness h(Sim::builtInProfile("default"), m.dir, m.reg, m.library);
    CimXml::FrontConfig config;
    config.socket = h.root()("/var/run/kavcimom.sock");
    config.port = 0;
    config.log = [](const std::string&) {};
    CimXml::Front front(config);
    std::string url = "http://localhost:" + std::to_string(front.port()) + "/root/qnz:";

    for (const char* cls : m.classes) {
        SCOPED_TRACE(cls);
        nlohmann::json names = h.names(cls);
        EXPECT_FALSE(names.empty());
        EXPECT_EQ(socketNames(names), wbemcliNames("ein " + quoted(url + cls)));
    }
    std::string from = h.names(m.followedFrom).at(0);
    std::string fromName = from.substr(from.find("root/qnz:") + 9);
    std::vector<std::string> linked = h.associatorNames(from, "");
    EXPECT_GE(linked.size(), 3u);
    EXPECT_EQ(socketNames(linked), wbemcliNames("ain " + quoted(url + fromName)));
}

} // namespace KAVTest

#endif

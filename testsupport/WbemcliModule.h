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

// A module on a simulated server with the CIM-XML front on a free loopback
// port before its object manager; url + "Class..." names a class or an
// instance of "root/qnz" to wbemcli.
struct ModuleBehindFront {
    ModuleBehindFront(const char* profile, const char* dir, const char* reg, const char* library)
        : h(Sim::builtInProfile(profile), dir, reg, library), front(config(h))
    {
        url = "http://localhost:" + std::to_string(front.port()) + "/root/qnz:";
    }
    static CimXml::FrontConfig config(ModuleHarness& h)
    {
        CimXml::FrontConfig c;
        c.socket = h.root()("/var/run/kavcimom.sock");
        c.port = 0;
        c.log = [](const std::string&) {};
        return c;
    }
    // The argument wbemcli takes for a socket path "//host/root/qnz:Class...".
    std::string at(const std::string& path) const { return quoted(url + path.substr(path.find("root/qnz:") + 9)); }
    ModuleHarness h;
    CimXml::Front front;
    std::string url;
};

// The module on the default server: wbemcli gets the instance names of
// each class, and the associated names of one element, that the object
// manager's socket gives.
inline void expectWbemcliAnswersAsTheSocket(const WbemcliModule& m)
{
    SCOPED_TRACE(m.library);
    ModuleBehindFront f("default", m.dir, m.reg, m.library);
    ModuleHarness& h = f.h;
    const std::string& url = f.url;

    for (const char* cls : m.classes) {
        SCOPED_TRACE(cls);
        nlohmann::json names = h.names(cls);
        EXPECT_FALSE(names.empty());
        EXPECT_EQ(socketNames(names), wbemcliNames("ein " + quoted(url + cls)));
    }
    std::string from = h.names(m.followedFrom).at(0);
    std::vector<std::string> linked = h.associatorNames(from, "");
    EXPECT_GE(linked.size(), 3u);
    EXPECT_EQ(socketNames(linked), wbemcliNames("ain " + f.at(from)));
}

} // namespace KAVTest

#endif

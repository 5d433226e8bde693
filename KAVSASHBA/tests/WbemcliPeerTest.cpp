// The SAS HBA module asked through the CIM-XML front by a client no one
// here wrote (Debian's sblim-wbemcli): the instances of its classes, the
// associators and references of the array system and of a drive are the
// ones the object manager's own client is answered.

#include <algorithm>
#include <map>
#include <memory>
#include <set>

#include <gtest/gtest.h>

#include "Front.h"
#include "ModuleHarness.h"
#include "OwnProcess.h"
#include "WbemcliText.h"

using nlohmann::json;

namespace {

using KAVTest::nameText;
using KAVTest::propertiesText;
using KAVTest::splitInstance;
using KAVTest::quoted;

std::string wbemcli(const std::string& args)
{
    KAVTest::CommandRun r = KAVTest::runCommand("wbemcli " + args + " 2>&1");
    EXPECT_EQ(0, r.status) << r.output;
    return r.output;
}

// The class of a name or path ("...root/qnz:Class.keys").
std::string classOf(const std::string& path)
{
    size_t at = path.find("root/qnz:") + 9;
    return path.substr(at, path.find('.', at) - at);
}

struct Front {
    explicit Front(KAVTest::ModuleHarness& h)
    {
        CimXml::FrontConfig config;
        config.socket = h.root()("/var/run/kavcimom.sock");
        config.port = 0;
        config.log = [](const std::string&) {};
        front.reset(new CimXml::Front(config));
        url = "http://localhost:" + std::to_string(front->port()) + "/root/qnz:";
    }
    std::unique_ptr<CimXml::Front> front;
    std::string url;
};

// "ei" of the SAS classes: the same instances with the same properties
// in the same order.
TEST(WbemcliPeer, SasInstancesThroughTheFront)
{
    KAVTest::ModuleHarness h(Sim::builtInProfile("default"), MODULE_DIR, "KAVSASHBA.reg", "libKAVSASHBAProvider.so");
    Front f(h);
    for (const char* cls : {"KAV_SASArraySystem", "KAV_SASStorageVolume", "KAV_SASDiskDrive", "KAV_SASStorageExtent",
                            "KAV_SASStorageEnclosureProcessor", "KAV_SASKesloCarrierAppFirmware",
                            "KAV_SASStorageCapabilities", "KAV_SASStorageSpecificCollection"}) {
        SCOPED_TRACE(cls);
        std::map<std::string, std::string> ours, theirs;
        for (const json& inst : h.instances(cls))
            ours[nameText(inst["path"])] = propertiesText(inst);
        for (const std::string& line : KAVTest::splitLines(wbemcli("ei " + quoted(f.url + cls))))
            if (!line.empty()) {
                auto [name, properties] = splitInstance(line);
                theirs[nameText(name)] = properties;
            }
        EXPECT_FALSE(ours.empty());
        EXPECT_EQ(ours, theirs);
    }
}

// "ai" and "ri" of the array system and of a drive in the box: the same
// associated objects and the same links.
TEST(WbemcliPeer, SasAssociatorsAndReferencesThroughTheFront)
{
    KAVTest::ModuleHarness h(Sim::builtInProfile("default"), MODULE_DIR, "KAVSASHBA.reg", "libKAVSASHBAProvider.so");
    Front f(h);
    std::string drive;
    for (const json& p : h.names("KAV_SASDiskDrive"))
        if (p.get<std::string>().find("QS2005") != std::string::npos)
            drive = p;
    for (const std::string& from : {h.names("KAV_SASArraySystem").at(0).get<std::string>(), drive}) {
        SCOPED_TRACE(from);
        std::string fromName = quoted(f.url + from.substr(from.find("root/qnz:") + 9));
        std::multiset<std::string> ours, theirs;
        json associated = h.call({{"op", "associators"}, {"path", from}});
        for (const json& inst : associated["instances"])
            ours.insert(nameText(inst["path"]) + " " + propertiesText(inst));
        for (const std::string& line : KAVTest::splitLines(wbemcli("ai " + fromName)))
            if (!line.empty()) {
                auto [name, properties] = splitInstance(line);
                theirs.insert(nameText(name) + " " + properties);
            }
        EXPECT_GE(ours.size(), 3u);
        EXPECT_EQ(ours, theirs);

        // The links: by class, each naming the element it was followed from.
        std::multiset<std::string> ourLinks, theirLinks;
        json links = h.call({{"op", "references"}, {"path", from}});
        for (const json& inst : links["instances"])
            ourLinks.insert(classOf(inst["path"]));
        std::string keys = from.substr(from.find('.') + 1);
        for (const std::string& line : KAVTest::splitLines(wbemcli("ri " + fromName)))
            if (!line.empty()) {
                theirLinks.insert(classOf(line));
                EXPECT_NE(std::string::npos, splitInstance(line).second.find(keys)) << line;
            }
        EXPECT_GE(ourLinks.size(), 3u);
        EXPECT_EQ(ourLinks, theirLinks);
    }
}

} // namespace

int main(int argc, char** argv) { return KAVTest::runEachTestAlone(argc, argv); }

// The pci.ids and routing-table fuzz targets' seeds are built from the
// descriptions beside them (fuzz/seeds-*.json); KAV_WRITE_SEEDS=1 writes
// them anew.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "PCIMRI.h"
#include "Profile.h"
#include "TestSupport.h"

namespace {

using Sim::json;

// The lookup line, then the file as the simulator lays out its lines.
std::string pciIdsSeed(const json& d)
{
    json lines = d.value("lines", json::array());
    if (d.contains("profile")) {
        Sim::Profile p = Sim::builtInProfile(d["profile"]);
        for (const json& f : p.doc["pci"]["pciIds"])
            if (f["path"] == d["path"])
                lines = f["lines"];
    }
    std::string text = d["lookup"].get<std::string>() + "\n";
    for (const json& l : lines)
        text += l.get<std::string>() + "\n";
    if (d.value("noFinalLineEnd", false))
        text.pop_back();
    return text;
}

// A "$PIR" header and its entries as the firmware lays them out.
std::string pirSeed(const json& d)
{
    json entries = d.value("entries", json::array());
    _PCIIRQROUTEHEADER h;
    memset(&h, 0, sizeof h);
    memcpy(h.signature, "$PIR", 4);
    h.version[1] = 1;
    h.size = static_cast<uint16_t>(d.value("size", sizeof h + 16 * entries.size()));
    std::string out(reinterpret_cast<const char*>(&h), sizeof h);
    for (const json& e : entries) {
        _PCIIRQROUTENTRY r;
        memset(&r, 0, sizeof r);
        r.bus = e.value("bus", 0);
        r.dev = e.value("dev", 0);
        r.slot = e.value("slot", 0);
        r.link_inta = 0x60;
        r.irq_inta = 0xDEB8;
        out.append(reinterpret_cast<const char*>(&r), sizeof r);
    }
    out.resize(std::min<size_t>(out.size(), d.value("truncate", out.size())));
    return out;
}

void check(const std::string& descriptions, const std::string& corpus, std::function<std::string(const json&)> build)
{
    std::string dir = std::string(getenv("KAV_SOURCE_DIR")) + "/common/ManagedResourceInterfaces/PCIMRI/tests/fuzz";
    json seeds = json::parse(KAVTest::readFile(dir + "/" + descriptions));
    bool write = getenv("KAV_WRITE_SEEDS") != nullptr && std::string(getenv("KAV_WRITE_SEEDS")) == "1";
    for (auto it = seeds.begin(); it != seeds.end(); ++it) {
        SCOPED_TRACE(it.key());
        std::string bytes = build(it.value());
        std::string file = dir + "/" + corpus + "/" + it.key();
        if (write)
            KAVTest::writeFile(file, bytes);
        EXPECT_TRUE(KAVTest::readFile(file) == bytes) << file << " differs from its description";
    }
}

} // namespace

TEST(PciFuzzSeeds, CorporaMatchTheirDescriptions)
{
    check("seeds-pciids.json", "corpus-pciids", pciIdsSeed);
    check("seeds-pir.json", "corpus-pir", pirSeed);
}

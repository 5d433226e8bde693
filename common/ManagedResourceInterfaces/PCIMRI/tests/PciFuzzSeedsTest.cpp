// The pci.ids and routing-table fuzz targets' seeds are built from the
// descriptions beside them (fuzz/seeds-*.json).
#include <gtest/gtest.h>

#include <cstring>

#include "FuzzSeeds.h"
#include "PCIMRI.h"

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

} // namespace

TEST(PciFuzzSeeds, CorporaMatchTheirDescriptions)
{
    const std::string dir = "common/ManagedResourceInterfaces/PCIMRI/tests/fuzz/";
    KAVTest::checkSeeds(dir + "seeds-pciids.json", dir + "corpus-pciids", pciIdsSeed);
    KAVTest::checkSeeds(dir + "seeds-pir.json", dir + "corpus-pir", pirSeed);
}

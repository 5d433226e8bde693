#ifndef KAV_SAS_TESTS_SASSIM_H
#define KAV_SAS_TESTS_SASSIM_H
// Small simulated SAS topologies for the tests: drives, phys and one
// controller on the server's own SAS function.

#include <cstdio>
#include <memory>
#include <string>

#include "../../tests/SimServer.h"

namespace SasTest {

using Sim::json;

// Board identifiers (subsystem vendor, device) of three models.
struct Board {
    const char* vendor;
    const char* device;
};
inline const Board MODEL5{"1e8b", "3229"};  // ports 2I (phys 0-3) and 1E
inline const Board MODEL10{"1c2d", "0042"}; // connectors from the controller
inline const Board UNKNOWN_BOARD{"1000", "3090"};

inline std::string addr(int n)
{
    char a[17];
    snprintf(a, sizeof a, "5000C5000000%04X", n & 0xFFFF);
    return a;
}

inline json disk(int n, json extra = json::object())
{
    json d{{"sasAddress", addr(n)}, {"kind", "disk"},      {"vendor", "QNDRV"},
           {"product", "QD1200SAS"}, {"revision", "Q1A0"}, {"serial", "  QS" + std::to_string(1000 + n) + " "},
           {"blocks", 2343750000ull}, {"blockSize", 512},  {"rpm", 10000}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        d[it.key()] = it.value();
    return d;
}

inline json phy(int p, const std::string& attached)
{
    json j{{"phy", p}, {"sasAddress", "5001E8B0000001A" + std::to_string(p)}, {"port", p}, {"linkRate", 9}};
    if (!attached.empty())
        j["attached"] = attached;
    return j;
}

inline json controller(json phys, json devices)
{
    return json{{"driver", 1}, {"ioc", 0}, {"pci", "0000:12:00.0"}, {"serial", "QNS0012610"},
                {"firmware", {2, 4, 0, 7}}, {"bios", {1, 0, 0, 3}}, {"status", 1}, {"driverName", "qnsas"},
                {"driverVersion", {3, 1, 2, 0}}, {"host", 4}, {"phys", phys}, {"devices", devices},
                {"connectors", {"1I", "1I", "1I", "1I", "2I", "2I", "2I", "2I"}}};
}

inline std::unique_ptr<KAVTest::SimServer> server(const Board& board, const json& c)
{
    return std::unique_ptr<KAVTest::SimServer>(new KAVTest::SimServer([&](json& doc) {
        // The server's own SAS function (in slot 1) carries the board; its
        // other storage functions go.
        json kept = json::array();
        for (json f : doc["pci"]["functions"]) {
            if (f.value("address", "") == "0000:12:00.0") {
                f["subvendor"] = board.vendor;
                f["subdevice"] = board.device;
            } else if (f.value("class", "").compare(0, 2, "01") == 0) {
                continue;
            }
            kept.push_back(f);
        }
        doc["pci"]["functions"] = kept;
        doc.erase("scsi");
        doc.erase("cobalt");
        doc["sas"] = json{{"controllers", json::array({c})}};
    }));
}

} // namespace SasTest

#endif

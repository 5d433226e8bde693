#ifndef KAV_DEMO_H
#define KAV_DEMO_H
// Each area of the system adds one part to the main job's demonstration:
//   static Demo::Part part(20, "SMBIOS", [](const std::string& root) {...});
// Parts run in the order of their numbers (the subsystem's number times
// ten is the custom), each printing what the system reads from the
// simulated server laid out at root (KAV_ROOT is set to it).

#include <functional>
#include <string>

namespace Demo {

using Body = std::function<void(const std::string& root)>;

struct Part {
    Part(int order, const char* title, Body body);
};

void heading(const char* title);

// A few words for the raw CIM codes that the demonstration prints.
inline const char* operationalStatusWords(unsigned v)
{
    static const char* w[] = {"unknown", "other", "OK", "degraded", "stressed", "predictive failure", "error",
                              "non-recoverable error", "starting", "stopping", "stopped"};
    return v < sizeof w / sizeof w[0] ? w[v] : "vendor-defined";
}
inline const char* healthStateWords(unsigned v)
{
    switch (v) {
    case 0: return "unknown";
    case 5: return "OK";
    case 10: return "degraded";
    case 15: return "minor failure";
    case 20: return "major failure";
    case 25: return "critical failure";
    case 30: return "non-recoverable error";
    default: return "vendor-defined";
    }
}
inline const char* redundancyStatusWords(unsigned v)
{
    static const char* w[] = {"unknown", "reserved", "fully redundant", "degraded redundancy", "redundancy lost",
                              "failed"};
    return v < sizeof w / sizeof w[0] ? w[v] : "vendor-defined";
}

} // namespace Demo

#endif

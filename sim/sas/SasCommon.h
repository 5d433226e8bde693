#ifndef KAV_SIM_SASCOMMON_H
#define KAV_SIM_SASCOMMON_H
// Helpers of the storage adapters' simulated devices.

#include <string>
#include <vector>

#include "Profile.h"

namespace Sim {

struct PciAddress {
    int bus = 0, dev = 0, func = 0;
};
// The bus, device and function of the pci section's function at that
// address; zeros when it is not listed.
PciAddress pciAddress(const json& doc, const std::string& address);
// A hexadecimal text member as a number (0 when absent).
int hexNumber(const json& obj, const std::string& key);
bool endsWith(const std::string& s, const std::string& tail);
void checkHex(const json& obj, const std::vector<std::string>& keys, const std::string& pointer);
// A fault list: { "request": one of requests, target: a number, "fault":
// one of the fault names, "times": a count }.
void checkFaults(const json& faults, const std::string& pointer, const std::vector<std::string>& requests,
                 const std::string& target, const std::vector<std::string>& moreKeys = {},
                 const std::vector<std::string>& moreFaults = {});

} // namespace Sim

#endif

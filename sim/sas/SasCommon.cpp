/*
 * Looks up PCI functions, reads hexadecimal members and checks fault lists for the simulated
 * storage devices. The lookups are lenient and give zeros for what is absent, while the checks
 * throw SectionError with a pointer to the offending member.
 */
#include "SasCommon.h"

#include <algorithm>
#include <cstdlib>

namespace Sim {

PciAddress pciAddress(const json& doc, const std::string& address)
{
    PciAddress a;
    if (!doc.contains("pci"))
        return a;
    // The walk does not stop at a match, so the last of several functions with one address counts.
    for (const json& f : doc["pci"].value("functions", json::array()))
        if (f.value("address", "") == address) {
            a.bus = f.value("bus", 0);
            a.dev = f.value("device", 0);
            a.func = f.value("function", 0);
        }
    return a;
}

int hexNumber(const json& obj, const std::string& key)
{
    if (!obj.contains(key) || !obj[key].is_string())
        return 0;
    // Conversion stops at the first character that is no hexadecimal digit: "3090" gives 0x3090,
    // "12x" gives 0x12.
    return static_cast<int>(strtol(obj[key].get<std::string>().c_str(), nullptr, 16));
}

bool endsWith(const std::string& s, const std::string& tail)
{
    // The size test has to come first, since the subtraction would wrap for a shorter text.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

void checkHex(const json& obj, const std::vector<std::string>& keys, const std::string& ptr)
{
    for (const std::string& k : keys) {
        if (!obj.contains(k))
            continue;
        const json& v = obj[k];
        // A member that is no string becomes empty here and fails the same test. Four digits keep
        // a value within 0xFFFF.
        std::string t = v.is_string() ? v.get<std::string>() : std::string();
        bool ok = !t.empty() && t.size() <= 4 &&
                  std::all_of(t.begin(), t.end(), [](char c) { return isxdigit(static_cast<unsigned char>(c)); });
        if (!ok)
            throw SectionError{ptr + "/" + k, "up to four hexadecimal digits"};
    }
}

void checkFaults(const json& fs, const std::string& ptr, const std::vector<std::string>& requests,
                 const std::string& target, const std::vector<std::string>& moreKeys,
                 const std::vector<std::string>& moreFaults)
{
    std::vector<std::string> names{"error", "busy", "gone", "silent", "short", "garbled"};
    names.insert(names.end(), moreFaults.begin(), moreFaults.end());
    // The target and the extra keys are allowed here, but their values are not checked.
    std::vector<std::string> keys{"request", target, "fault", "times"};
    keys.insert(keys.end(), moreKeys.begin(), moreKeys.end());
    for (size_t i = 0; i < fs.size(); ++i) {
        std::string fp = ptr + "/" + std::to_string(i);
        needKeysOnly(fs[i], keys, fp);
        std::string r = need(fs[i], "request", json::value_t::string, fp, "the request").get<std::string>();
        if (std::find(requests.begin(), requests.end(), r) == requests.end())
            throw SectionError{fp + "/request", "a request the device answers"};
        std::string f = need(fs[i], "fault", json::value_t::string, fp, "the fault").get<std::string>();
        if (std::find(names.begin(), names.end(), f) == names.end())
            throw SectionError{fp + "/fault", moreFaults.empty() ? "error, busy, gone, silent, short or garbled"
                                                                 : "a fault the device can show"};
        // Without "times" a fault has no limit.
        if (fs[i].contains("times"))
            need(fs[i], "times", json::value_t::number_unsigned, fp, "a count of calls");
    }
}

} // namespace Sim

#ifndef KAV_SIM_PROFILE_H
#define KAV_SIM_PROFILE_H
// A server profile: one JSON document that describes a whole simulated
// server. Sections are validated by checkers that each area registers, so a
// malformed profile is refused whole, with the file, the position and what
// was expected, before anything is laid out.

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Sim {

using json = nlohmann::json;

class ProfileError : public std::runtime_error {
public:
    ProfileError(const std::string& file, const std::string& position, const std::string& expected);
    const std::string file, position, expected;
};

// A checker validates one top-level section; it throws SectionError.
struct SectionError {
    std::string pointer;  // JSON pointer of the offending value
    std::string expected; // what should have been there
};
using SectionChecker = std::function<void(const json& section, const std::string& pointer)>;

// Registers the checker of a top-level section ("server", "smbios", ...).
// Sections without a checker are refused.
void registerSection(const std::string& name, SectionChecker checker, bool required = false);

// Registers a section when the simulator library loads:
//   static Sim::SectionRegistrar reg("smbios", checkSmbios);
struct SectionRegistrar {
    SectionRegistrar(const std::string& name, SectionChecker checker, bool required = false)
    {
        registerSection(name, std::move(checker), required);
    }
};

struct Profile {
    std::string source; // file name, or "<built-in default>"
    json doc;
};

// The built-in profiles (sim/profiles/<name>/<section>.json); "default" is
// one complete rack server.
struct BuiltInProfile {
    const char* name;
    const char* text;
};
extern const BuiltInProfile builtInProfiles[]; // ends with a null name
Profile builtInProfile(const std::string& name); // throws ProfileError when unknown
Profile defaultProfile();
// A built-in profile's name, a profile directory (one file per section,
// <section>.json, as under sim/profiles/<name>/) or a profile file. A bare
// word that is none of these is refused with the built-in names.
Profile loadProfile(const std::string& nameOrFile);
Profile loadProfileDirectory(const std::string& dir);
std::string builtInProfileNames(); // "blade, board, default, ..."
Profile loadProfileFile(const std::string& file);
Profile parseProfile(const std::string& text, const std::string& source);

// Small helpers for checkers.
const json& need(const json& obj, const std::string& key, json::value_t type, const std::string& pointer,
                 const char* what);
void needKeysOnly(const json& obj, const std::vector<std::string>& keys, const std::string& pointer);
std::string typeName(json::value_t t);

} // namespace Sim

#endif

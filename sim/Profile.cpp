#include "Profile.h"

#include <algorithm>
#include <dirent.h>
#include <fstream>
#include <sys/stat.h>
#include <map>
#include <mutex>
#include <sstream>

namespace Sim {

ProfileError::ProfileError(const std::string& f, const std::string& p, const std::string& e)
    : std::runtime_error(f + ": at " + p + ": expected " + e), file(f), position(p), expected(e)
{
}

namespace {

struct Checker {
    SectionChecker fn;
    bool required;
};

std::map<std::string, Checker>& checkers()
{
    static std::map<std::string, Checker> m;
    return m;
}

std::mutex& checkersMutex()
{
    static std::mutex m;
    return m;
}

} // namespace

void registerSection(const std::string& name, SectionChecker checker, bool required)
{
    std::lock_guard<std::mutex> lock(checkersMutex());
    checkers()[name] = Checker{std::move(checker), required};
}

std::string typeName(json::value_t t)
{
    switch (t) {
    case json::value_t::null: return "null";
    case json::value_t::object: return "an object";
    case json::value_t::array: return "an array";
    case json::value_t::string: return "a string";
    case json::value_t::boolean: return "a boolean";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned: return "an integer";
    case json::value_t::number_float: return "a number";
    default: return "a value";
    }
}

static bool typeMatches(const json& v, json::value_t type)
{
    if (type == json::value_t::number_integer || type == json::value_t::number_unsigned)
        return v.is_number_integer();
    if (type == json::value_t::number_float)
        return v.is_number();
    return v.type() == type;
}

const json& need(const json& obj, const std::string& key, json::value_t type, const std::string& pointer,
                 const char* what)
{
    std::string here = pointer + "/" + key;
    if (!obj.is_object() || !obj.contains(key))
        throw SectionError{here, std::string(what) + " (missing)"};
    const json& v = obj.at(key);
    if (!typeMatches(v, type))
        throw SectionError{here, std::string(what) + ", " + typeName(type) + ", not " + typeName(v.type())};
    return v;
}

void needKeysOnly(const json& obj, const std::vector<std::string>& keys, const std::string& pointer)
{
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        bool known = false;
        for (const auto& k : keys)
            known = known || k == it.key();
        if (!known) {
            std::string list;
            for (const auto& k : keys)
                list += (list.empty() ? "" : ", ") + k;
            throw SectionError{pointer + "/" + it.key(), "one of the keys " + list};
        }
    }
}

// Turns a byte offset of the text into "line L, column C".
static std::string lineColumn(const std::string& text, size_t offset)
{
    size_t line = 1, col = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

namespace {

// The text as JSON; a syntax error names the source, line and column.
Profile parseText(const std::string& text, const std::string& source)
{
    Profile p;
    p.source = source;
    try {
        p.doc = json::parse(text);
    } catch (const json::parse_error& e) {
        // nlohmann's text reads "[json.exception.parse_error.101] parse error
        // at line L, column C: syntax error while parsing X - ...; expected Y"
        std::string what = e.what();
        size_t colon = what.find(": ", what.find("column"));
        std::string detail = colon == std::string::npos ? what : what.substr(colon + 2);
        throw ProfileError(source, lineColumn(text, e.byte == 0 ? 0 : e.byte - 1), "valid JSON (" + detail + ")");
    }
    return p;
}

std::string readText(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw ProfileError(file, "-", "a readable profile file");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A profile made from another built-in one: its "derive" section names the
// base ("from") and the changes to it (a JSON patch, "patch"); any other
// section of its own replaces the base's.
json derived(json doc, const std::string& source)
{
    if (!doc.is_object() || !doc.contains("derive"))
        return doc;
    const json d = doc["derive"];
    doc.erase("derive");
    if (!d.is_object() || !d.contains("from") || !d["from"].is_string())
        throw ProfileError(source, "/derive/from", "the name of the built-in profile it is made from");
    json base = builtInProfile(d["from"].get<std::string>()).doc;
    try {
        base = base.patch(d.value("patch", json::array()));
    } catch (const json::exception& e) {
        throw ProfileError(source, "/derive/patch", std::string("changes that apply to the base (") + e.what() + ")");
    }
    for (auto it = doc.begin(); it != doc.end(); ++it)
        base[it.key()] = it.value();
    return base;
}

// Every section known and valid, the required ones present.
Profile checkProfile(json doc, const std::string& source)
{
    Profile p;
    p.source = source;
    p.doc = derived(std::move(doc), source);
    if (!p.doc.is_object())
        throw ProfileError(source, "/", "an object with the server's sections");

    std::map<std::string, Checker> known;
    {
        std::lock_guard<std::mutex> lock(checkersMutex());
        known = checkers();
    }
    for (auto it = p.doc.begin(); it != p.doc.end(); ++it) {
        auto c = known.find(it.key());
        if (c == known.end()) {
            std::string list;
            for (const auto& k : known)
                list += (list.empty() ? "" : ", ") + k.first;
            throw ProfileError(source, "/" + it.key(), "a known section (" + list + ")");
        }
        try {
            c->second.fn(it.value(), "/" + it.key());
        } catch (const SectionError& e) {
            throw ProfileError(source, e.pointer, e.expected);
        } catch (const json::exception& e) {
            throw ProfileError(source, "/" + it.key(), std::string("well-formed values (") + e.what() + ")");
        }
    }
    for (const auto& k : known)
        if (k.second.required && !p.doc.contains(k.first))
            throw ProfileError(source, "/" + k.first, "the section \"" + k.first + "\" (missing)");
    return p;
}

} // namespace

Profile parseProfile(const std::string& text, const std::string& source)
{
    return checkProfile(parseText(text, source).doc, source);
}

Profile loadProfileFile(const std::string& file)
{
    return parseProfile(readText(file), file);
}

Profile builtInProfile(const std::string& name)
{
    for (const BuiltInProfile* b = builtInProfiles; b->name != nullptr; ++b)
        if (name == b->name)
            return parseProfile(b->text, "<built-in " + name + ">");
    throw ProfileError("<built-in " + name + ">", "-", "a built-in profile (" + builtInProfileNames() + ")");
}

Profile defaultProfile()
{
    return builtInProfile("default");
}

std::string builtInProfileNames()
{
    std::string names;
    for (const BuiltInProfile* b = builtInProfiles; b->name != nullptr; ++b)
        names += (names.empty() ? "" : ", ") + std::string(b->name);
    return names;
}

Profile loadProfileDirectory(const std::string& dir)
{
    DIR* d = opendir(dir.c_str());
    if (d == nullptr)
        throw ProfileError(dir, "-", "a readable profile directory");
    std::vector<std::string> files;
    while (struct dirent* e = readdir(d)) {
        std::string n = e->d_name;
        if (n.size() > 5 && n.compare(n.size() - 5, 5, ".json") == 0)
            files.push_back(n);
    }
    closedir(d);
    std::sort(files.begin(), files.end());
    if (files.empty())
        throw ProfileError(dir, "-", "a directory of section files (server.json, smbios.json, ...)");
    // Each file is one section, named after the file; a syntax error names
    // the file and its own line and column.
    json doc = json::object();
    for (const std::string& f : files) {
        std::string path = dir + "/" + f;
        Profile section = parseText(readText(path), path);
        doc[f.substr(0, f.size() - 5)] = std::move(section.doc);
    }
    return checkProfile(std::move(doc), dir);
}

Profile loadProfile(const std::string& nameOrFile)
{
    for (const BuiltInProfile* b = builtInProfiles; b->name != nullptr; ++b)
        if (nameOrFile == b->name)
            return builtInProfile(nameOrFile);
    struct stat st;
    if (stat(nameOrFile.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return loadProfileDirectory(nameOrFile);
    if (stat(nameOrFile.c_str(), &st) != 0 && nameOrFile.find('/') == std::string::npos &&
        nameOrFile.find('.') == std::string::npos)
        throw ProfileError(nameOrFile, "-",
                           "a built-in profile (" + builtInProfileNames() + "), a profile file or a profile directory");
    return loadProfileFile(nameOrFile);
}

namespace {

void checkServer(const json& s, const std::string& ptr)
{
    if (!s.is_object())
        throw SectionError{ptr, "an object"};
    // The product name, serial number, UUID and generation are the SMBIOS
    // section's: the system reads them there, and nowhere else.
    needKeysOnly(s, {"hostname", "form", "kernel", "flashed"}, ptr);
    need(s, "hostname", json::value_t::string, ptr, "the host name");
    const std::string form = need(s, "form", json::value_t::string, ptr, "the form factor").get<std::string>();
    if (form != "rack" && form != "blade")
        throw SectionError{ptr + "/form", "\"rack\" or \"blade\""};
    const json& k = need(s, "kernel", json::value_t::object, ptr, "the host kernel identity");
    needKeysOnly(k, {"sysname", "release", "version", "machine", "unameFails"}, ptr + "/kernel");
    need(k, "sysname", json::value_t::string, ptr + "/kernel", "the kernel name");
    need(k, "release", json::value_t::string, ptr + "/kernel", "the kernel release");
    need(k, "version", json::value_t::string, ptr + "/kernel", "the kernel version");
    need(k, "machine", json::value_t::string, ptr + "/kernel", "the machine name");
    // What the simulated flasher of a firmware package last flashed.
    if (s.contains("flashed"))
        need(s, "flashed", json::value_t::object, ptr, "the image last flashed");
}

SectionRegistrar serverSection("server", checkServer, true);

} // namespace

} // namespace Sim

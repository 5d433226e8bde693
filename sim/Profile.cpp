#include "Profile.h"

#include <fstream>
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

Profile parseProfile(const std::string& text, const std::string& source)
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

Profile loadProfileFile(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw ProfileError(file, "-", "a readable profile file");
    std::stringstream ss;
    ss << in.rdbuf();
    return parseProfile(ss.str(), file);
}

Profile builtInProfile(const std::string& name)
{
    std::string names;
    for (const BuiltInProfile* b = builtInProfiles; b->name != nullptr; ++b) {
        if (name == b->name)
            return parseProfile(b->text, "<built-in " + name + ">");
        names += (names.empty() ? "" : ", ") + std::string(b->name);
    }
    throw ProfileError("<built-in " + name + ">", "-", "a built-in profile (" + names + ")");
}

Profile defaultProfile()
{
    return builtInProfile("default");
}

Profile loadProfile(const std::string& nameOrFile)
{
    for (const BuiltInProfile* b = builtInProfiles; b->name != nullptr; ++b)
        if (nameOrFile == b->name)
            return builtInProfile(nameOrFile);
    return loadProfileFile(nameOrFile);
}

namespace {

void checkServer(const json& s, const std::string& ptr)
{
    if (!s.is_object())
        throw SectionError{ptr, "an object"};
    needKeysOnly(s, {"model", "serial", "uuid", "hostname", "form", "generation", "kernel"}, ptr);
    need(s, "model", json::value_t::string, ptr, "the product name");
    need(s, "serial", json::value_t::string, ptr, "the serial number");
    const std::string uuid = need(s, "uuid", json::value_t::string, ptr, "the system UUID").get<std::string>();
    bool ok = uuid.size() == 36;
    for (size_t i = 0; ok && i < uuid.size(); ++i) {
        bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        ok = dash ? uuid[i] == '-' : isxdigit(static_cast<unsigned char>(uuid[i])) != 0;
    }
    if (!ok)
        throw SectionError{ptr + "/uuid", "a UUID text of the form xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx"};
    need(s, "hostname", json::value_t::string, ptr, "the host name");
    const std::string form = need(s, "form", json::value_t::string, ptr, "the form factor").get<std::string>();
    if (form != "rack" && form != "blade")
        throw SectionError{ptr + "/form", "\"rack\" or \"blade\""};
    const json& gen = need(s, "generation", json::value_t::number_integer, ptr, "the server generation");
    if (gen.get<long long>() < 1 || gen.get<long long>() > 99)
        throw SectionError{ptr + "/generation", "a generation from 1 to 99"};
    const json& k = need(s, "kernel", json::value_t::object, ptr, "the host kernel identity");
    needKeysOnly(k, {"sysname", "release", "version", "machine", "unameFails"}, ptr + "/kernel");
    need(k, "sysname", json::value_t::string, ptr + "/kernel", "the kernel name");
    need(k, "release", json::value_t::string, ptr + "/kernel", "the kernel release");
    need(k, "version", json::value_t::string, ptr + "/kernel", "the kernel version");
    need(k, "machine", json::value_t::string, ptr + "/kernel", "the machine name");
}

SectionRegistrar serverSection("server", checkServer, true);

} // namespace

} // namespace Sim

#ifndef KAV_TESTSUPPORT_WBEMCLITEXT_H
#define KAV_TESTSUPPORT_WBEMCLITEXT_H
// Reading what Debian's wbemcli writes, for the peer tests that ask the
// CIM-XML front with it: names with their keys sorted, so that its names
// and the object manager's own paths compare.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

// The fronts' throwaway credentials, where the front is built (x86-64).
#if __has_include("Front.h")
#include "FrontCredentials.h"
#endif
#include "TestSupport.h"
#include "XmlText.h"

namespace KAVTest {

// "root/qnz:Class.key=value,..." with the keys sorted: wbemcli writes a
// name as host:port/namespace:Class.keys, the socket as //host/namespace:...
// (nameSpace: the name's namespace, "root/qnz" unless given).
inline std::string nameText(const std::string& line, const std::string& nameSpace = "root/qnz")
{
    size_t at = line.find(nameSpace + ":");
    if (at == std::string::npos)
        return line;
    std::string s = line.substr(at);
    size_t dot = s.find('.');
    if (dot == std::string::npos)
        return s;
    std::vector<std::string> keys;
    std::string key;
    bool quoted = false;
    for (size_t i = dot + 1; i < s.size(); ++i) {
        char c = s[i];
        if (c == '"' && (i == 0 || s[i - 1] != '\\'))
            quoted = !quoted;
        if (c == ',' && !quoted) {
            keys.push_back(key);
            key.clear();
        } else {
            key += c;
        }
    }
    keys.push_back(key);
    std::sort(keys.begin(), keys.end());
    std::string out = s.substr(0, dot + 1);
    for (size_t i = 0; i < keys.size(); ++i)
        out += (i ? "," : "") + keys[i];
    return out;
}

inline std::set<std::string> wbemcliNames(const std::string& args)
{
    KAVTest::CommandRun r = KAVTest::runCommand("wbemcli " + args + " 2>&1");
    EXPECT_EQ(0, r.status) << r.output;
    std::set<std::string> out;
    for (const std::string& line : KAVTest::splitLines(r.output))
        if (!line.empty())
            out.insert(nameText(line));
    return out;
}

template <typename Paths> std::set<std::string> socketNames(const Paths& paths)
{
    std::set<std::string> out;
    for (const auto& p : paths)
        out.insert(nameText(p));
    return out;
}

// A line of wbemcli's instance output: the name, then the properties.
inline std::pair<std::string, std::string> splitInstance(const std::string& line)
{
    bool inQuotes = false;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"' && (i == 0 || line[i - 1] != '\\'))
            inQuotes = !inQuotes;
        if (line[i] == ' ' && !inQuotes)
            return {line.substr(0, i), line.substr(i + 1)};
    }
    return {line, ""};
}

// A value of the socket's JSON as wbemcli writes it.
inline std::string valueText(const nlohmann::json& v)
{
    if (v.is_string())
        return "\"" + v.get<std::string>() + "\"";
    if (v.is_boolean())
        return v.get<bool>() ? "TRUE" : "FALSE";
    if (v.is_array()) {
        std::string out;
        for (const nlohmann::json& e : v)
            out += (out.empty() ? "" : ",") + valueText(e);
        return out;
    }
    return v.dump();
}

// A reference as wbemcli writes it: the socket's "//host/ns:Class.keys"
// as "host/nsClass.keys" (no colon between namespace and class).
inline std::string referenceText(const std::string& path)
{
    std::string s = path.compare(0, 2, "//") == 0 ? path.substr(2) : path;
    size_t dot = s.find('.');
    size_t colon = s.rfind(':', dot == std::string::npos ? std::string::npos : dot);
    if (colon != std::string::npos)
        s.erase(colon, 1);
    return s;
}

// A value of the socket's JSON of the given type as wbemcli writes it:
// references as referenceText, date-times bare, reals as the front writes
// them (Cimom::realText), others as valueText.
inline std::string typedValueText(const std::string& type, const nlohmann::json& v)
{
    if (v.is_array()) {
        std::string out;
        for (const nlohmann::json& e : v)
            out += (out.empty() ? "" : ",") + typedValueText(type, e);
        return out;
    }
    if (type == "ref" && v.is_string())
        return referenceText(v);
    if (type == "dateTime" && v.is_string())
        return v;
    if ((type == "real32" || type == "real64") && v.is_number())
        return Cimom::realText(v.get<double>(), type == "real32");
    return valueText(v);
}

// An instance's properties as wbemcli writes them: Name=value, in order,
// those without a value left out.
inline std::string propertiesText(const nlohmann::json& inst)
{
    std::string out;
    for (const nlohmann::json& p : inst["properties"])
        if (!p["value"].is_null())
            out += (out.empty() ? "" : ",") + p["name"].get<std::string>() + "=" +
                   typedValueText(p.value("type", std::string()), p["value"]);
    return out;
}

// A socket path ("//host/ns:Class.K=\"v\",R=\"//host/ns:C.k=\\\"w\\\"\"")
// as wbemcli writes the name, from the namespace on: string keys quoted,
// reference keys as referenceText.
inline std::string wbemcliName(const std::string& path, const std::string& nameSpace)
{
    size_t at = path.find(nameSpace + ":");
    if (at == std::string::npos)
        return path;
    std::string s = path.substr(at);
    size_t dot = s.find('.');
    if (dot == std::string::npos)
        return s;
    std::string out = s.substr(0, dot + 1);
    size_t i = dot + 1;
    bool first = true;
    while (i < s.size()) {
        size_t eq = s.find('=', i);
        if (eq == std::string::npos)
            break;
        out += (first ? "" : ",") + s.substr(i, eq - i) + "=";
        first = false;
        i = eq + 1;
        if (i < s.size() && s[i] == '"') {
            std::string v;
            for (++i; i < s.size() && s[i] != '"'; ++i) {
                if (s[i] == '\\' && i + 1 < s.size())
                    ++i;
                v += s[i];
            }
            ++i; // the closing quote
            out += v.compare(0, 2, "//") == 0 ? referenceText(v) : "\"" + v + "\"";
        } else {
            size_t end = s.find(',', i);
            out += s.substr(i, end == std::string::npos ? std::string::npos : end - i);
            i = end == std::string::npos ? s.size() : end;
        }
        if (i < s.size() && s[i] == ',')
            ++i;
    }
    return out;
}

// A line of wbemcli's output from the name's namespace on (its host part,
// "localhost:port/" or the instance's own host, left out).
inline std::string fromNameSpace(const std::string& line, const std::string& nameSpace)
{
    size_t at = line.find(nameSpace + ":");
    return at == std::string::npos ? line : line.substr(at);
}

inline std::string quoted(const std::string& s)
{
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

} // namespace KAVTest

#endif

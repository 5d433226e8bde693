#ifndef KAV_TESTSUPPORT_WBEMCLITEXT_H
#define KAV_TESTSUPPORT_WBEMCLITEXT_H
// Reading what Debian's wbemcli writes, for the peer tests that ask the
// CIM-XML front with it: names with their keys sorted, so that its names
// and the object manager's own paths compare.

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestSupport.h"

namespace KAVTest {

// "root/qnz:Class.key=value,..." with the keys sorted: wbemcli writes a
// name as host:port/namespace:Class.keys, the socket as //host/namespace:...
inline std::string nameText(const std::string& line)
{
    size_t at = line.find("root/qnz:");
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

inline std::string quoted(const std::string& s)
{
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

} // namespace KAVTest

#endif

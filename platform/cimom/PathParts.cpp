// An object path's text read into its parts (see PathParts.h).

#include "PathParts.h"

#include <strings.h>

#include "ScalarText.h"

namespace Cimom {

namespace {

bool isName(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

} // namespace

PathParts::Key& PathParts::next()
{
    if (count == keys.size())
        keys.emplace_back();
    return keys[count++];
}

bool PathParts::read(std::string_view t, std::string& why)
{
    auto bad = [&](const char* how) {
        why = how;
        return false;
    };
    count = 0;
    host.clear();
    ns.clear();
    size_t i = 0;
    if (t.substr(0, 2) == "//") {
        size_t slash = t.find('/', 2);
        if (slash == std::string_view::npos || slash == 2)
            return bad("no host");
        host.assign(t.data() + 2, slash - 2);
        i = slash + 1;
    }
    size_t colon = t.find(':', i), dot = t.find('.', i);
    if (colon != std::string_view::npos && (dot == std::string_view::npos || colon < dot)) {
        if (colon == i)
            return bad("empty namespace");
        ns.assign(t.data() + i, colon - i);
        i = colon + 1;
    }
    size_t start = i;
    while (i < t.size() && isName(t[i]))
        i++;
    if (i == start)
        return bad("no class name");
    cls.assign(t.data() + start, i - start);
    if (i == t.size())
        return true;
    if (t[i++] != '.') {
        why = "unexpected '" + std::string(1, t[i - 1]) + "' after the class name";
        return false;
    }
    for (;;) {
        start = i;
        while (i < t.size() && isName(t[i]))
            i++;
        if (i == start || i >= t.size() || t[i] != '=')
            return bad("expected Key=value");
        std::string_view name = t.substr(start, i - start);
        for (size_t k = 0; k < count; k++)
            if (keys[k].name.size() == name.size() && strncasecmp(keys[k].name.data(), name.data(), name.size()) == 0) {
                why = "key " + std::string(name) + " given twice";
                return false;
            }
        Key& key = next();
        key.name.assign(name);
        key.value.clear();
        i++;
        if (i < t.size() && t[i] == '"') {
            key.quoted = true;
            i++;
            for (;;) {
                size_t run = i;
                while (i < t.size() && t[i] != '"' && t[i] != '\\')
                    i++;
                key.value.append(t.data() + run, i - run);
                if (i >= t.size() || (t[i] == '\\' && i + 1 >= t.size()))
                    return bad("unterminated string");
                if (t[i] == '"') {
                    i++;
                    break;
                }
                key.value += t[i + 1]; // (what a backslash escapes)
                i += 2;
            }
        } else {
            key.quoted = false;
            start = i;
            while (i < t.size() && t[i] != ',')
                i++;
            key.value.assign(t.data() + start, i - start);
        }
        if (i == t.size())
            return true;
        if (t[i++] != ',')
            return bad("expected ',' between keys");
    }
}

bool bareKeyValue(const std::string& word, CMPIValue& v, CMPIType& type, std::string& why)
{
    const CMPIType integer = !word.empty() && word[0] == '-' ? CMPIType(CMPI_sint64) : CMPIType(CMPI_uint64);
    for (CMPIType t : {CMPIType(CMPI_boolean), integer, CMPIType(CMPI_real64)})
        if (scalarFromText(t, word, v, why)) {
            type = t;
            return true;
        }
    why = "\"" + word + "\" is no boolean, integer or real";
    return false;
}

} // namespace Cimom

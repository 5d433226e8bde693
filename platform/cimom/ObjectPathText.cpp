// An object path read from its text, as the socket's requests and the kept
// instances carry it.

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>

#include "CmpiCpp.h"
#include "ObjectManager.h"

using CmpiCpp::CmpiStatus;

namespace Cimom {

CMPIObjectPath* parseObjectPath(const std::string& text)
{
    auto bad = [&](const std::string& why) {
        return CmpiStatus(CMPI_RC_ERR_INVALID_PARAMETER, "malformed object path \"" + text + "\": " + why);
    };
    if (text.find('\0') != std::string::npos)
        throw CmpiStatus(CMPI_RC_ERR_INVALID_PARAMETER, "an object path holds U+0000, which no CMPI string can hold");
    auto isName = [](char c) { return isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    size_t i = 0;
    std::string host, ns, cls;
    if (text.compare(0, 2, "//") == 0) {
        size_t slash = text.find('/', 2);
        if (slash == std::string::npos || slash == 2)
            throw bad("no host");
        host = text.substr(2, slash - 2);
        i = slash + 1;
    }
    size_t colon = text.find(':', i), dot = text.find('.', i);
    if (colon != std::string::npos && (dot == std::string::npos || colon < dot)) {
        ns = text.substr(i, colon - i);
        if (ns.empty())
            throw bad("empty namespace");
        i = colon + 1;
    }
    size_t start = i;
    while (i < text.size() && isName(text[i]))
        i++;
    cls = text.substr(start, i - start);
    if (cls.empty())
        throw bad("no class name");
    PathHolder op(newObjectPath(ns, cls));
    op.op->ft->setHostname(op.op, host.c_str());
    if (i == text.size())
        return std::exchange(op.op, nullptr);
    if (text[i] != '.')
        throw bad("unexpected '" + std::string(1, text[i]) + "' after the class name");
    i++;
    std::set<std::string> keys;
    for (;;) {
        start = i;
        while (i < text.size() && isName(text[i]))
            i++;
        std::string key = text.substr(start, i - start);
        if (key.empty() || i >= text.size() || text[i] != '=')
            throw bad("expected Key=value");
        if (!keys.insert(lower(key)).second)
            throw bad("key " + key + " given twice");
        i++;
        CMPIValue v;
        v.uint64 = 0;
        if (i < text.size() && text[i] == '"') {
            std::string value;
            i++;
            bool closed = false;
            while (i < text.size()) {
                char c = text[i++];
                if (c == '\\' && i < text.size()) {
                    value += text[i++];
                } else if (c == '"') {
                    closed = true;
                    break;
                } else {
                    value += c;
                }
            }
            if (!closed)
                throw bad("unterminated string");
            op.op->ft->addKey(op.op, key.c_str(), reinterpret_cast<const CMPIValue*>(value.c_str()), CMPI_chars);
        } else {
            start = i;
            while (i < text.size() && text[i] != ',')
                i++;
            std::string word = text.substr(start, i - start);
            char* end = nullptr;
            if (sameName(word, "true") || sameName(word, "false")) {
                v.boolean = sameName(word, "true") ? 1 : 0;
                op.op->ft->addKey(op.op, key.c_str(), &v, CMPI_boolean);
            } else if (!word.empty() && word[0] == '-') {
                errno = 0;
                v.sint64 = strtoll(word.c_str(), &end, 10);
                if (end == nullptr || *end || word.size() < 2 || !isdigit(static_cast<unsigned char>(word[1])))
                    throw bad("bad value for " + key);
                if (errno == ERANGE)
                    throw bad("the value of " + key + " is out of range");
                op.op->ft->addKey(op.op, key.c_str(), &v, CMPI_sint64);
            } else {
                errno = 0;
                v.uint64 = strtoull(word.c_str(), &end, 10);
                if (word.empty() || end == nullptr || *end || !isdigit(static_cast<unsigned char>(word[0])))
                    throw bad("bad value for " + key);
                if (errno == ERANGE)
                    throw bad("the value of " + key + " is out of range");
                op.op->ft->addKey(op.op, key.c_str(), &v, CMPI_uint64);
            }
        }
        if (i == text.size())
            break;
        if (text[i] != ',')
            throw bad("expected ',' between keys");
        i++;
    }
    return std::exchange(op.op, nullptr);
}

} // namespace Cimom

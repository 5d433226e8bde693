#ifndef TOKD_SNMP_TEST_BYTES_H
#define TOKD_SNMP_TEST_BYTES_H
// Readable byte fixtures: "30 82 00 05" and back.

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

inline std::vector<unsigned char> hexBytes(const std::string& text)
{
    std::vector<unsigned char> out;
    std::istringstream in(text);
    std::string word;
    while (in >> word)
        out.push_back(static_cast<unsigned char>(strtoul(word.c_str(), nullptr, 16)));
    return out;
}

inline std::string hexText(const unsigned char* data, size_t n)
{
    std::string out;
    char b[4];
    for (size_t i = 0; i < n; ++i) {
        snprintf(b, sizeof(b), i ? " %02X" : "%02X", data[i]);
        out += b;
    }
    return out;
}

inline std::string hexText(const std::vector<unsigned char>& v) { return hexText(v.data(), v.size()); }

#endif

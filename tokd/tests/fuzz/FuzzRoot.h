#ifndef TOKD_TESTS_FUZZ_FUZZROOT_H
#define TOKD_TESTS_FUZZ_FUZZROOT_H
// The private host root of a daemon fuzz target: every fixed host path
// lies below it, and no simulated management processor is named, so that
// nothing the code under test does leaves the root.

#include "TestSupport.h"
#include "Layout.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace TokdFuzz {

struct Root {
    Root()
    {
        unsetenv("KAV_MP_SOCKET");
        for (const char* d : {"/opt/qov", "/etc/vmware", "/vmfs/devices/char/mem"})
            Sim::makeDirs(root.path() + d);
    }
    KAVTest::TempRoot root;
};

// The root, made at the first call and removed when the target exits.
inline KAVTest::TempRoot& root()
{
    static Root r;
    return r.root;
}

// The input's parts, cut at each pair of NUL bytes.
inline std::vector<std::string> parts(const uint8_t* data, size_t size, size_t count)
{
    std::string input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> out;
    size_t at = 0;
    while (out.size() + 1 < count) {
        size_t cut = input.find(std::string("\0\0", 2), at);
        if (cut == std::string::npos)
            break;
        out.push_back(input.substr(at, cut - at));
        at = cut + 2;
    }
    out.push_back(at <= input.size() ? input.substr(at) : std::string());
    out.resize(count);
    return out;
}

} // namespace TokdFuzz

#endif

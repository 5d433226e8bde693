// Fuzz target: the object path parser; what it accepts must read back to
// the same path from its own text.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "CmpiCpp.h"
#include "ObjectManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exact-size copy, so that a read past the end is seen.
    char* bytes = static_cast<char*>(malloc(size ? size : 1));
    memcpy(bytes, data, size);
    std::string text(bytes, size);
    free(bytes);
    try {
        CmpiCpp::CmpiObjectPath p(Cimom::parseObjectPath(text));
        std::string again = p.str();
        CmpiCpp::CmpiObjectPath q(Cimom::parseObjectPath(again));
        if (q.str() != again)
            abort();
    } catch (const CmpiCpp::CmpiStatus&) {
    }
    return 0;
}

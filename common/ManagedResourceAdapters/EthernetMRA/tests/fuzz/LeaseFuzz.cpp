// Fuzz target for the DHCP lease reader: the input is one lease file.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "EthernetMRA.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    for (const std::string& v : KAVEthernet::leaseValues(text))
        if (v.empty() || v.front() == ' ' || v.back() == ' ' || v.find('\n') != std::string::npos ||
            v.size() > text.size())
            abort();
    return 0;
}

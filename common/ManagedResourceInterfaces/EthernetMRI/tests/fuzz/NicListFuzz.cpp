// Fuzz target for the NIC list file reader: the input is the file.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "EthernetMRI.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // fmemopen may reject a zero length, so an empty input ends here.
    if (size == 0)
        return 0;
    // fmemopen takes a writable buffer, and the fuzzer's input is const.
    std::vector<char> copy(data, data + size);
    FILE* f = fmemopen(copy.data(), copy.size(), "r");
    if (f == nullptr)
        return 0;
    Logger log;
    std::vector<std::string> names = KAVEthernet::nicListNames(f, log);
    fclose(f);
    // abort turns a name that breaks these rules into a crash the fuzzer reports.
    for (const std::string& n : names)
        if (n.find("vmnic") == std::string::npos || n.size() > 1023 || n.find(' ') != std::string::npos)
            abort();
    return 0;
}

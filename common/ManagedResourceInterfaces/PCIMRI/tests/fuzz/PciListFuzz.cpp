// Fuzz target for the PCI list reader: the input is the PCI list file,
// optionally followed by two NUL bytes and the NIC list file.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Logger.h"
#include "PCIMRI.h"
#include "TestSupport.h"

namespace {

KAVTest::TempRoot& root()
{
    static KAVTest::TempRoot r;
    return r;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string input(reinterpret_cast<const char*>(data), size);
    std::string list = input, nics;
    size_t cut = input.find(std::string("\0\0", 2));
    if (cut != std::string::npos) {
        list = input.substr(0, cut);
        nics = input.substr(cut + 2);
    }
    KAVTest::writeFile(root()("/opt/kav/pcilist.txt"), list);
    KAVTest::writeFile(root()("/opt/kav/niclist.txt"), nics);
    Logger log;
    PCIMRI pci(log);
    PCIDevice d;
    for (const PCIDevice& p : pci.pciDevices) {
        if (p.busdevfuncStr.size() > 15 || p.devName.size() > 1023 || p.deviceNum > 31 || p.functionNum > 7)
            abort();
        pci.getPCIDevice(p.busNum, p.deviceNum, p.functionNum, d);
    }
    return 0;
}

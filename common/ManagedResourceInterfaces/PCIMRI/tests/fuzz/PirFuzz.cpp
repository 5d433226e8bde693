// Fuzz target for the PCI interrupt routing table reader: the input is the
// table as the firmware device presents it.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Logger.h"
#include "PCIMRI.h"
#include "TestSupport.h"

struct PCIMRIRoutingTableFuzz {
    static void run(PCIMRI& pci)
    {
        size_t before = pci.pciSlotTable.size();
        pci._getPCISlotTableFromIRQ();
        for (size_t i = before; i < pci.pciSlotTable.size(); ++i)
            if (pci.pciSlotTable[i].bus > 255 || pci.pciSlotTable[i].devfn > 255 || pci.pciSlotTable[i].slot > 255)
                abort();
    }
};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static KAVTest::TempRoot root;
    KAVTest::writeFile(root("/dev/char/mem/pir"), std::string(reinterpret_cast<const char*>(data), size));
    Logger log;
    PCIMRI pci(log);
    PCIMRIRoutingTableFuzz::run(pci);
    return 0;
}

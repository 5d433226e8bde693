#ifndef KAV_KAVPHYSLOC_H
#define KAV_KAVPHYSLOC_H
// Physical locations: where a part sits in the server, as the eight-byte
// records of the management processor's access library, their text forms,
// the location information vectors of CIM location classes and unique ids;
// and the platform tests that the rest of the suite shares.

#include <cstdint>
#include <pthread.h>
#include <string>
#include <vector>

#include "KAVExport.h"
#include "Logger.h"
#include "pci.h"
#include "taplink.h"

class PCIMRI;

enum PhyslocSourceEnum {
    PHYSLOC_SRC_UNKNOWN = 0,
    PHYSLOC_SRC_PROCESSOR = 1,
    PHYSLOC_SRC_PROCESSOR_CACHE = 2,
    PHYSLOC_SRC_PDH = 3,
    PHYSLOC_SRC_POWER = 4,
    PHYSLOC_SRC_FABRIC = 5,
    PHYSLOC_SRC_PLATFORM = 6,
    PHYSLOC_SRC_MEMORY = 7,
    PHYSLOC_SRC_IO = 8,
    PHYSLOC_SRC_CELL = 9,
    PHYSLOC_SRC_PROTECTION_DOMAIN = 10
};

enum PhysLocDetailProcEnum {
    PHYSLOC_DTL_CPU_UNKNOWN = 0,
    PHYSLOC_DTL_CPU_PROCESSOR = 1,
    PHYSLOC_DTL_CPU_FAN = 2,
    PHYSLOC_DTL_CPU_BUS_XLATOR = 3,
    PHYSLOC_DTL_CPU_BUS_IFACE = 4,
    PHYSLOC_DTL_CPU_PROC_MODULE = 5
};

enum PhysLocDetailPlatformEnum {
    PHYSLOC_DTL_PLATFORM_UNKNOWN = 0,
    PHYSLOC_DTL_PLATFORM_CAB = 1,
    PHYSLOC_DTL_PLATFORM_CARD_CAGE = 2,
    PHYSLOC_DTL_PLATFORM_CAB_FAN = 3,
    PHYSLOC_DTL_PLATFORM_CARD_CAGE_FAN = 4,
    PHYSLOC_DTL_PLATFORM_FRONT_PANEL = 5,
    PHYSLOC_DTL_PLATFORM_SERVICE_PROCESSOR = 6,
    PHYSLOC_DTL_PLATFORM_POWER_MONITOR = 7,
    PHYSLOC_DTL_PLATFORM_CELL_BOARD = 8,
    PHYSLOC_DTL_PLATFORM_BACKPLANE = 9,
    PHYSLOC_DTL_PLATFORM_AUX_SERVICE_PROCESSOR = 10,
    PHYSLOC_DTL_PLATFORM_PDI = 11,
    PHYSLOC_DTL_PLATFORM_CAB_PANEL = 12,
    PHYSLOC_DTL_PLATFORM_MGMT_CONNECTOR = 13,
    PHYSLOC_DTL_PLATFORM_SWITCH_PORT = 14
};

enum PhysLocDetailMemEnum {
    PHYSLOC_DTL_MEM_UNKNOWN = 0,
    PHYSLOC_DTL_MEM_CONTROLLER = 1,
    PHYSLOC_DTL_MEM_CARRIER = 2,
    PHYSLOC_DTL_MEM_BANK = 3,
    PHYSLOC_DTL_MEM_DIMM = 4,
    PHYSLOC_DTL_MEM_MINIMUM = 5,
    PHYSLOC_DTL_MEM_PHYSICAL = 6,
    PHYSLOC_DTL_MEM_USER_INTF = 7,
    PHYSLOC_DTL_MEM_PAGE_DEALLOC = 8,
    PHYSLOC_DTL_MEM_DIMM_SLOT = 9,
    PHYSLOC_DTL_MEM_CARRIER_SLOT = 10,
    PHYSLOC_DTL_MEM_CARRIER_FAN = 11
};

enum PhysLocDetailIOEnum {
    PHYSLOC_DTL_IO_UNKNOWN = 0,
    PHYSLOC_DTL_IO_BUS = 1,
    PHYSLOC_DTL_IO_SBA = 2,
    PHYSLOC_DTL_IO_LBA = 3,
    PHYSLOC_DTL_IO_EXPANSION_BRIDGE = 4,
    PHYSLOC_DTL_IO_ADAPTER_SLOT = 5,
    PHYSLOC_DTL_IO_DISK = 6,
    PHYSLOC_DTL_IO_TAPE = 7,
    PHYSLOC_DTL_IO_NETWORK = 8,
    PHYSLOC_DTL_IO_SERIAL = 9,
    PHYSLOC_DTL_IO_PARALLEL = 10,
    PHYSLOC_DTL_IO_VIDEO = 11,
    PHYSLOC_DTL_IO_AUDIO = 12,
    PHYSLOC_DTL_IO_CARDCAGE = 13,
    PHYSLOC_DTL_IO_PCIE_BRIDGE = 14
};

enum PhysLocDetailCellEnum {
    PHYSLOC_DTL_CELL_UNKNOWN = 0,
    PHYSLOC_DTL_CELL_CONTROLLER = 1,
    PHYSLOC_DTL_CELL_POWER = 2,
    PHYSLOC_DTL_CELL_COHERENCY_CONTROLLER = 3,
    PHYSLOC_DTL_CELL_BOARD = 4,
    PHYSLOC_DTL_CELL_FAN = 5
};

namespace KAV {

class KAV_EXPORT KAVPhysloc {
public:
    KAVPhysloc() = delete;

    // Bit 0: the PCI side, bit 1: the management-processor side.
    static int init(const int& initFlag);
    static int close(const int& closeFlag);
    static bool isBMCInit();
    static bool isPCIInit();

    static bool isTarnwick();
    static bool use_mk6ProcessorNumbers();

    static std::string getPhyslocStrFromPCITuple(const pcidev_t& pciInfo);
    static physloc_t getPhyslocFromPCITuple(const pcidev_t& pciInfo);
    static std::string physlocToHWLocation(const physloc_t& loc);
    static std::string physlocToHWLocation(const std::string& physLoc);
    static int createLocationInfoVectors(const physloc_t& loc, std::vector<std::string>* info,
                                         std::vector<uint16_t>* desc, bool skipVal);
    static int createLocationInfoVectors(const std::string& locstr, std::vector<std::string>* info,
                                         std::vector<uint16_t>* desc);
    static std::string physlocToUniqueID(const std::string& providerName, const physloc_t& loc,
                                         const int& alternateID);

private:
    friend struct KAVPhyslocUnload;
    // Frees the PCI interface and closes the management processor's
    // handle, whoever still holds them.
    static void _releaseAll();
    static int _bmc_common_initialize();
    static int _bmc_common_destructor();
    static int _pci_common_initialize();
    static int _pci_common_destructor();
    static void chk_ifSmBiosScanned();
    // isTarnwick() and use_mk6ProcessorNumbers() read together.
    static void platformTests(bool& tarnwick, bool& mk6);

    static pthread_mutex_t _PLmutex;
    static int _bmc_refcount;
    static BMC_t* _pBMC;
    static BMC_t _bmc;
    static int _pci_refcount;
    static PCIMRI* _pPCIMRI;
    static bool _pci_initialized;
    static bool _isCellular;
    static bool _isBlade;
    static bool _platformHasRootComplexInfo;
    static Logger _log;
    // getPhyslocStrFromPCITuple's own lasting references.
    static bool _tupleHoldsPCI;
    static bool _tupleHoldsBMC;

    // The SMBIOS facts, read once per process.
    static pthread_mutex_t _smBiosMutex;
    static bool _smBios_scanned;
    static std::string gproductfamily;
    static bool _mk6ProcessorNumbers;
};

} // namespace KAV

#endif

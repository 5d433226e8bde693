#ifndef KAV_PCIMRI_H
#define KAV_PCIMRI_H
// The suite's view of the host's PCI functions: the list file that the
// host's tools write, named from pci.ids files and placed in the slots of
// the SMBIOS system-slot records. Built once, in the constructor; read-only
// afterwards.

#include <cstdio>
#include <string>
#include <vector>

#include "KAVExport.h"
#include "Logger.h"
#include "pci.h"
#include "pcicall.h"

class SmBios;
class DmiSystemSlot;

#define HDWARE_PCI_LIST "/opt/kav/pcilist.txt"
#define HDWARE_NIC_LIST "/opt/kav/niclist.txt"

enum PCIMRI_SLOT_TYPE {
    PCIMRI_SLOT_TYPE_UNKNOWN = 1,
    PCIMRI_SLOT_TYPE_PCI = 2,
    PCIMRI_SLOT_TYPE_PCI_66 = 3,
    PCIMRI_SLOT_TYPE_PCI_X = 4,
    PCIMRI_SLOT_TYPE_PCI_E = 5,
    PCIMRI_SLOT_TYPE_PCI_E_Gen2 = 6,
    PCIMRI_SLOT_TYPE_PCI_E_Gen3 = 7
};

// SMBIOS "Slot Type" values of the system-slot record.
enum SlotTypeEnum {
    SlotTypeOther = 1,
    SlotTypeUnknown = 2,
    SlotTypeISA = 3,
    SlotTypeMCA = 4,
    SlotTypeEISA = 5,
    SlotTypePCI = 6,
    SlotTypePCMCIA = 7,
    SlotTypeVLVESA = 8,
    SlotTypeProprietary = 9,
    SlotTypeProcessorCard = 10,
    SlotTypeProprietaryMemoryCard = 11,
    SlotTypeIORiserCard = 12,
    SlotTypeNuBus = 13,
    SlotTypePCI66 = 14,
    SlotTypeAGP = 15,
    SlotTypeAGP2X = 16,
    SlotTypeAGP4X = 17,
    SlotTypePCIX = 18,
    SlotTypeAGP8X = 19,
    SlotTypePC98C20 = 160,
    SlotTypePC98C24 = 161,
    SlotTypePC98E = 162,
    SlotTypePC98ELocalBus = 163,
    SlotTypePC98ECard = 164,
    SlotTypePCIE = 165,
    SlotTypePCIEx1 = 166,
    SlotTypePCIEx2 = 167,
    SlotTypePCIEx4 = 168,
    SlotTypePCIEx8 = 169,
    SlotTypePCIEx16 = 170,
    SlotTypePCIExGen2 = 171,
    SlotTypePCIExGen2x1 = 172,
    SlotTypePCIExGen2x2 = 173,
    SlotTypePCIExGen2x4 = 174,
    SlotTypePCIExGen2x8 = 175,
    SlotTypePCIExGen2x16 = 176,
    SlotTypePCIExGen3 = 177,
    SlotTypePCIExGen3x1 = 178,
    SlotTypePCIExGen3x2 = 179,
    SlotTypePCIExGen3x4 = 180,
    SlotTypePCIExGen3x8 = 181,
    SlotTypePCIExGen3x16 = 182
};

// One PCI function.
class KAV_EXPORT PCIDevice {
public:
    PCIDevice();

    int busNum;
    int deviceNum;
    int functionNum;
    int classCode;
    int subClassCode;
    int progIF;
    int deviceID;
    int vendorID;
    int revisionID;
    int cacheLineSize;
    int subsystemID;
    int subsystemVendorID;
    std::string vendorName;
    std::string productName;
    std::string revisionStr;
    int slot;
    int slotType;
    int embeddedID;
    std::string devName;
    std::string busdevfuncStr;
    int slotNum;
    std::string resetMethod;
    bool dupDeviceID;
    int parentbus;
    int parentdevfn;
    int enclosureNum;
    int bladeNum;
    int rootComplexNum;
    int rootPortNum;
    std::string moduleName;
};

// Declared for the slot-table sources; nothing uses it.
class KAV_EXPORT PCISlot {
public:
    PCISlot() : slot(-1), bus(-1), devfn(-1) {}
    int slot;
    int bus;
    int devfn;
};

// The PCI IRQ routing table ($PIR) as firmware lays it out.
#pragma pack(push, 1)
struct _PCIIRQROUTEHEADER {
    char signature[4];
    uint8_t version[2];
    uint16_t size;
    uint8_t bus;
    uint8_t devfunc;
    uint8_t irqs[2];
    uint8_t router[4];
    uint32_t minport;
    uint8_t reserved[11];
    uint8_t checksum;
};
struct _PCIIRQROUTENTRY {
    uint8_t bus;
    uint8_t dev;
    uint8_t link_inta;
    uint16_t irq_inta;
    uint8_t link_intb;
    uint16_t irq_intb;
    uint8_t link_intc;
    uint16_t irq_intc;
    uint8_t link_intd;
    uint16_t irq_intd;
    uint8_t slot;
    uint8_t reserved;
};
#pragma pack(pop)
static_assert(sizeof(_PCIIRQROUTEHEADER) == 32, "the routing table header is 32 bytes");
static_assert(sizeof(_PCIIRQROUTENTRY) == 16, "a routing entry is 16 bytes");

class KAV_EXPORT PCIMRI {
public:
    explicit PCIMRI(Logger& log);
    ~PCIMRI();
    PCIMRI(const PCIMRI&) = delete;
    PCIMRI& operator=(const PCIMRI&) = delete;

    int getPCIDevice(int bus, int dev, int fn, PCIDevice& out);
    int getPCIDeviceName(int bus, int dev, int fn, std::string& vendorName, std::string& productName);
    int getPCIDeviceName(int vendorId, int deviceId, int subVendorId, int subDeviceId, std::string& vendorName,
                         std::string& productName);
    int getPCIDeviceName(int vendorId, int deviceId, std::string& vendorName, std::string& productName);
    int getPCIDeviceRevision(int bus, int dev, int fn, std::string& revision);
    int getPCIDeviceRevision(int bus, int dev, int fn, int& revision);
    int getPCIDeviceSlotNum(int bus, int dev, int fn, int& slot);
    int getPCIDeviceSlotInfoforTW(int bus, int dev, int fn, int& enclosure, int& blade, int& rootComplex,
                                  int& rootPort, int& slot);
    static PCIMRI_SLOT_TYPE getPCISlotType(int smbiosSlotType);
    void printPCIDevices();
    void printPCIDevices(int classCode);

    std::vector<PCI_SLOT_MAP> pciSlotTable;
    std::vector<PCIDevice> pciDevices;

private:
    struct EntryScratch;

    int _init();
    int _getPCISlotTableFromSmBios();
    int _getPCIDevicesFrom_HDWARE_PCI_LIST();
    bool _getPCIDeviceEntry(FILE* f, EntryScratch& e);
    bool _getPCIDeviceEntryForTW(FILE* f, EntryScratch& e);
    bool _readEntry(FILE* f, EntryScratch& e, bool tarnwick);
    PCIDevice _deviceFromHeader(const PCIDEV_CONFIG_HEADER& h, int bus, int devfn);
    void _nameDevice(PCIDevice& d);
    void _addPciDevice(const PCIDEV_CONFIG_HEADER& h, int bus, int devfn, int& embeddedCounter,
                       const std::string& address, const std::string& devName, int slotNum,
                       const std::string& resetMethod, const std::string& moduleName, bool dup);
    void _addPciDeviceForTW(const PCIDEV_CONFIG_HEADER& h, int bus, int devfn, int& embeddedCounter,
                            const std::string& address, const std::string& devName, const std::string& resetMethod,
                            int parentbus, int parentdevfn);
    void _addSecondMellanoxPort(const PCIDevice& first, const PCIDEV_CONFIG_HEADER& h, int bus, int devfn,
                                int& embeddedCounter, int slotNum, const std::string& resetMethod,
                                const std::string& moduleName);
    void _finishDevice(PCIDevice& d, int& embeddedCounter);
    const PCIDevice* _findDevice(int bus, int dev, int fn) const;
    int _getPCISlotNum(int bus, int dev, int& slot);
    int _getPCISlotInfoInTW(int parentbus, int parentdevfn, int& enclosure, int& blade, int& rootComplex,
                            int& rootPort, int& slot, int& slotType);
    void _getPCIDeviceName(PCIDevice& d, int subvendor, int subdevice);
    void _printPCIDeviceData(const PCIDevice& d);
    void _printSlotTable();
    void _addSlotRow(int bus, int devfn, int slot);

    // The routing-table reader's fuzz target calls it directly.
    friend struct PCIMRIRoutingTableFuzz;

    // Alternative sources of the slot table and the device list.
    int _getPCISlotTableFromIRQ();
    int _PopulatePCISlotTable();
    int _getPCISlotTableFromZIV();
    int _getAllPCIDevices();
    int _getPCIConfigHeader(int bus, int dev, int fn, PCIDEV_CONFIG_HEADER& h);

    bool _SlotSupportEnabled;
    Logger _log;
    std::vector<DmiSystemSlot*> _systemSlots;
    SmBios* ptr_smBios;
};

#endif

#ifndef KAV_PCICALL_H
#define KAV_PCICALL_H
// PCI names from pci.ids files, the host's configuration space under
// "/proc/bus/pci", and the slot-table helpers built on them.

#include <cstdint>
#include <dirent.h>
#include <cstdio>
#include <vector>

#include "KAVExport.h"
#include "pci.h"

// One row of a slot table.
typedef struct _DEVFNTOSLOTMAP {
    int32_t bus;
    int32_t devfn; // device * 8 + function
    int32_t slot;
    int32_t enclosureNum;
    int32_t bladeNum;
    int32_t rootComplexNum;
    int32_t rootPortNum;
    int32_t slotType; // SMBIOS slot type
} PCI_SLOT_MAP;

// Name buffers are this size: at most 255 characters and the NUL.
#define PCI_NAME_BUFSIZE 256

// The pci.ids sources, searched in this order.
#define esx5x_qnlumo_pciids_file "/opt/kav/pci.ids"
#define esx55_pciids_dir "/usr/share/hwdata/default.pciids.d"
#define esx5_pciids_dir "/usr/share/hwdata/driver.pciids.d"
#define vmware_pciids_file "/etc/vmware/pci.ids"

// A subsystem id below 0 means that none is given.
KAV_EXPORT int pci_get_device_name(int vendor, int device, int subvendor, int subdevice, char* vendorName,
                                   char* productName);
KAV_EXPORT int pci_get_vendor_name(FILE* f, int vendor, char* vendorName);
KAV_EXPORT int pci_get_product_name(FILE* f, int device, int subvendor, int subdevice, char* productName);
KAV_EXPORT int pci_get_product_name_from_driver(int vendor, int device, int subvendor, int subdevice,
                                                char* vendorName, char* productName, const char* directory);
KAV_EXPORT int pci_find_Lumo_product_name(int vendor, int device, int subvendor, int subdevice, char* vendorName,
                                          char* productName);
KAV_EXPORT int subsysId_is_Lumo(int subsystemId);

KAV_EXPORT int pci_open(int bus, int dev, int fn, int flags);
KAV_EXPORT int pci_close(int fd);
KAV_EXPORT int pci_read_config(int bus, int dev, int fn, int64_t offset, void* buf, size_t size);
KAV_EXPORT int pci_read_config_header(int bus, int dev, int fn, void* header64);
KAV_EXPORT int pci_read_config_byte(int bus, int dev, int fn, int64_t offset, uint8_t& value);
KAV_EXPORT void print_pci_header(const PCIDEV_CONFIG_HEADER* header);

KAV_EXPORT int first_bus(DIR*& dir);
KAV_EXPORT int next_bus(DIR* dir);
KAV_EXPORT int first_device(DIR*& dir, int bus);
KAV_EXPORT int next_device(DIR* dir);

KAV_EXPORT int compute_predecessor_bridge(int* table, int size);
KAV_EXPORT int get_slot_table_index(const std::vector<PCI_SLOT_MAP>& table, uint8_t bus, uint8_t dev);
KAV_EXPORT int add_to_slot_table(std::vector<PCI_SLOT_MAP>& table);
KAV_EXPORT int getSlotTableFromVMKDriver(std::vector<int>& entries);

#endif

/*
 * Holds a PCI function's address as four signed numbers and maps its first 64 configuration bytes
 * onto a struct, with compile-time checks on the layout.
 */
#ifndef KAV_PCI_H
#define KAV_PCI_H
// The address of a PCI function and its configuration header.

#include <cstdint>

typedef struct pcidev {
    int32_t domain;
    int32_t bus;
    int32_t dev;
    int32_t func;
} pcidev_t;

// The first 64 bytes of a function's configuration space (type 0 header).
typedef struct _PCIDEV_CONFIG_HEADER {
    uint16_t VendorID;
    uint16_t DeviceID;
    uint16_t Command;
    uint16_t Status;
    uint8_t RevisionID;
    uint8_t ProgIf;
    uint8_t SubClass;
    uint8_t BaseClass;
    uint8_t CacheLineSize;
    uint8_t LatencyTimer;
    uint8_t HeaderType;
    uint8_t BIST;
    uint32_t BaseAddress0;
    uint32_t BaseAddress1;
    uint32_t BaseAddress2;
    uint32_t BaseAddress3;
    uint32_t BaseAddress4;
    uint32_t BaseAddress5;
    uint32_t CardBusCISPointer;
    uint16_t SubVendorID;
    uint16_t SubSystemID;
    uint32_t ExpansionROMBaseAddress;
    uint32_t Reserved[2];
    uint8_t InterruptLine;
    uint8_t InterruptPin;
    uint8_t MinGnt;
    uint8_t MaxLat;
} PCIDEV_CONFIG_HEADER;

// Every field falls on its natural alignment (16 bytes of small fields, six addresses up to 40,
// then 44), so no packing is needed. PCI stores these fields little-endian, so a plain copy reads
// right on a little-endian host.
static_assert(sizeof(PCIDEV_CONFIG_HEADER) == 64, "the type 0 header is 64 bytes");
static_assert(__builtin_offsetof(PCIDEV_CONFIG_HEADER, SubVendorID) == 44, "subsystem vendor at 44");
static_assert(__builtin_offsetof(PCIDEV_CONFIG_HEADER, InterruptLine) == 60, "interrupt line at 60");

#endif

#ifndef KAV_KAVKOLVO_H
#define KAV_KAVKOLVO_H
// The PCI address of a Fibre Channel adapter, asked from its vendor library.

#include <cstdint>

#include <ctime> // hbaapi.h needs struct tm
#include <hbaapi.h>

// 0 with the outputs filled, or non-zero; status (256 bytes) says what
// happened in both cases.
extern "C" __attribute__((visibility("default"))) int getKolvoPCIInfo(void* vendorLibrary, HBA_HANDLE adapter,
                                                                     uint32_t* subsystemId, uint8_t* bus,
                                                                     uint8_t* devfn, uint8_t* domain, char* status);

#endif

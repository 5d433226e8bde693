/*
 * Checks the caller's pointers, then looks up the PCI query in the given vendor library and passes
 * its answer straight back.
 */
#include "KAVKolvo.h"

#include <cstdio>
#include <dlfcn.h>

#include "FcBackend.h"

int getKolvoPCIInfo(void* vendorLibrary, HBA_HANDLE adapter, uint32_t* subsystemId, uint8_t* bus, uint8_t* devfn,
                    uint8_t* domain, char* status)
{
    char ignored[256];
    if (!status)
        status = ignored;
    // A null library must not reach dlsym, where glibc takes null as RTLD_DEFAULT and would search
    // the whole process.
    if (!vendorLibrary || !subsystemId || !bus || !devfn || !domain) {
        snprintf(status, 256, "no vendor library for the adapter");
        return -1;
    }
    void* sym = dlsym(vendorLibrary, "kav_fc_vendor_pci_info");
    if (!sym) {
        snprintf(status, 256, "the vendor library gives no PCI address");
        return -1;
    }
    return reinterpret_cast<KavFcVendorPciInfoFunc>(sym)(adapter, subsystemId, bus, devfn, domain, status);
}

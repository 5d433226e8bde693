#ifndef KAV_FCBACKEND_H
#define KAV_FCBACKEND_H
// What the stand-in vendor library of the Fibre Channel adapters asks: the
// adapters of the simulated server in the process, found by the symbol
// KAV_FC_BACKEND_SYMBOL (a function returning FcSim::Backend*). Adapters
// are numbered from 0 in the vendor library's own order.

#include <cstdint>

#include <ctime> // hbaapi.h needs struct tm
#include <hbaapi.h>

#define KAV_FC_BACKEND_SYMBOL "kav_fc_backend"

namespace FcSim {

class Backend {
public:
    virtual ~Backend() {}
    virtual HBA_UINT32 adapterCount() = 0;
    virtual HBA_STATUS adapterName(HBA_UINT32 adapter, char* name, size_t size) = 0;
    virtual bool canOpen(HBA_UINT32 adapter) = 0;
    virtual HBA_STATUS adapterAttributes(HBA_UINT32 adapter, HBA_ADAPTERATTRIBUTES* out) = 0;
    virtual HBA_STATUS portAttributes(HBA_UINT32 adapter, HBA_UINT32 port, HBA_PORTATTRIBUTES* out) = 0;
    virtual HBA_STATUS portStatistics(HBA_UINT32 adapter, HBA_UINT32 port, HBA_PORTSTATISTICS* out) = 0;
    // 0 and the PCI identity of the adapter, or non-zero; status is a
    // NUL-terminated text of at most size - 1 characters in both cases.
    virtual int pciInfo(HBA_UINT32 adapter, uint32_t* subsystemId, uint8_t* bus, uint8_t* devfn, uint8_t* domain,
                        char* status, size_t size) = 0;
};

} // namespace FcSim

// The vendor library's own calls beside the HBA API, found by name by
// libKAVFcHbaApi and libKAVKolvo in whichever vendor library offers them:
//   HBA_HANDLE kav_fc_vendor_handle(const char* adapterName): the vendor's
//     own handle of an open adapter of that name (0 when it has none).
//   int kav_fc_vendor_pci_info(HBA_HANDLE vendorHandle, uint32_t*, uint8_t*
//     bus, uint8_t* devfn, uint8_t* domain, char status[256]).
typedef HBA_HANDLE (*KavFcVendorHandleFunc)(const char* adapterName);
typedef int (*KavFcVendorPciInfoFunc)(HBA_HANDLE, uint32_t*, uint8_t*, uint8_t*, uint8_t*, char*);

#endif

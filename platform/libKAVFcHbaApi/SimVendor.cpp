// A vendor library of the HBA API for the simulated server's Fibre Channel
// adapters: the HBA API loader loads it through "/etc/hba.conf", and it
// hands every call to the simulated server in the process.

#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <map>
#include <string>

#include <ctime> // hbaapi.h needs struct tm
#include <hbaapi.h>
#include <vendorhbaapi.h>

#include "FcBackend.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

FcSim::Backend* backend()
{
    // Looked up again on each call and not cached, so a backend whose symbol enters the process's
    // global scope later is found by the next call.
    void* sym = dlsym(RTLD_DEFAULT, KAV_FC_BACKEND_SYMBOL);
    if (!sym)
        return nullptr;
    return reinterpret_cast<FcSim::Backend* (*)()>(sym)();
}

// Open adapters: handle (adapter number + 1) -> adapter number.
HBA_UINT32 adapterOf(HBA_HANDLE h) { return h - 1; }

HBA_UINT32 getVersion() { return HBA_LIBVERSION; }
HBA_STATUS loadLibrary() { return HBA_STATUS_OK; }
HBA_STATUS freeLibrary() { return HBA_STATUS_OK; }

HBA_UINT32 numberOfAdapters()
{
    FcSim::Backend* b = backend();
    // The count has no status to carry an error, so a missing backend reads as zero adapters.
    return b ? b->adapterCount() : 0;
}

// The entry point passes no buffer size, so the caller's name must have room for 256 bytes.
HBA_STATUS adapterName(HBA_UINT32 i, char* name)
{
    FcSim::Backend* b = backend();
    return b ? b->adapterName(i, name, 256) : HBA_STATUS_ERROR;
}

HBA_HANDLE openAdapter(char* name)
{
    FcSim::Backend* b = backend();
    if (!b || !name)
        return HBA_HANDLE_INVALID;
    for (HBA_UINT32 i = 0; i < b->adapterCount(); ++i) {
        char n[256] = {0};
        // The first exact name match decides, even when that adapter can't be opened. Adapter 0
        // gets handle 1, because 0 is HBA_HANDLE_INVALID; adapterOf takes the 1 off again.
        if (b->adapterName(i, n, sizeof n) == HBA_STATUS_OK && strcmp(n, name) == 0)
            return b->canOpen(i) ? i + 1 : HBA_HANDLE_INVALID;
    }
    return HBA_HANDLE_INVALID;
}

// Nothing to release: a handle is only a number worked out by openAdapter, which keeps no record
// of it.
void closeAdapter(HBA_HANDLE) {}

HBA_STATUS adapterAttributes(HBA_HANDLE h, PHBA_ADAPTERATTRIBUTES a)
{
    FcSim::Backend* b = backend();
    return b && a ? b->adapterAttributes(adapterOf(h), a) : HBA_STATUS_ERROR;
}

HBA_STATUS portAttributes(HBA_HANDLE h, HBA_UINT32 port, PHBA_PORTATTRIBUTES a)
{
    FcSim::Backend* b = backend();
    return b && a ? b->portAttributes(adapterOf(h), port, a) : HBA_STATUS_ERROR;
}

HBA_STATUS portStatistics(HBA_HANDLE h, HBA_UINT32 port, PHBA_PORTSTATISTICS s)
{
    FcSim::Backend* b = backend();
    return b && s ? b->portStatistics(adapterOf(h), port, s) : HBA_STATUS_ERROR;
}

} // namespace

EXPORT HBA_STATUS HBA_RegisterLibrary(PHBA_ENTRYPOINTS e)
{
    if (!e)
        return HBA_STATUS_ERROR_ARG;
    // Entries not set below stay null, which marks them as calls this library does not offer.
    memset(e, 0, sizeof *e);
    e->GetVersionHandler = getVersion;
    e->LoadLibraryHandler = loadLibrary;
    e->FreeLibraryHandler = freeLibrary;
    e->GetNumberOfAdaptersHandler = numberOfAdapters;
    e->GetAdapterNameHandler = adapterName;
    e->OpenAdapterHandler = openAdapter;
    e->CloseAdapterHandler = closeAdapter;
    e->GetAdapterAttributesHandler = adapterAttributes;
    e->GetAdapterPortAttributesHandler = portAttributes;
    e->GetPortStatisticsHandler = portStatistics;
    return HBA_STATUS_OK;
}

// Gives the vendor handle for a name without going through the entry point table. The cast only
// meets the table's signature; openAdapter does not write to the name.
EXPORT HBA_HANDLE kav_fc_vendor_handle(const char* name) { return openAdapter(const_cast<char*>(name)); }

EXPORT int kav_fc_vendor_pci_info(HBA_HANDLE h, uint32_t* subsystemId, uint8_t* bus, uint8_t* devfn, uint8_t* domain,
                                  char* status)
{
    FcSim::Backend* b = backend();
    // Handle 0 is stopped here, since adapterOf would wrap it to adapter 4294967295. status must
    // point to 256 writable bytes; getKolvoPCIInfo passes its own buffer when its caller gives
    // null.
    if (!b || h == HBA_HANDLE_INVALID) {
        snprintf(status, 256, "no adapter behind handle 0x%x", h);
        return -1;
    }
    return b->pciInfo(adapterOf(h), subsystemId, bus, devfn, domain, status, 256);
}

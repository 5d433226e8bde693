// The PCI slot of a controller's function, from its physical location.
// Built into both the SAS and the parallel SCSI adapter libraries.

#include "KAVExport.h"
#include "KAVPhysloc.h"

extern "C" KAV_EXPORT int GetPciSlotNumber(int domain, int bus, int device, int function)
{
    pcidev_t t;
    t.domain = domain;
    t.bus = bus;
    t.dev = device;
    t.func = function;
    physloc_t loc = KAV::KAVPhysloc::getPhyslocFromPCITuple(t);
    return loc.slot;
}

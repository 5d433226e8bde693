// The firmware tables: the simulated server's SMBIOS records as the reader
// decodes them.

#include <cstdio>
#include <string>
#include <vector>

#include "Demo.h"
#include "Logger.h"
#include "SmBios.h"

namespace {

// Scans the SMBIOS table once and prints the decoded records by kind, from BIOS and system to the
// ROM memory services. demoSmBios must scan before it asks for anything, and it leaves if the scan
// doesn't pass. Records that occur once come as pointers that are tested for null, and repeated
// ones are collected into vectors that may be empty, so an absent kind simply prints no line.
// Related records are joined by handle: processors with their caches, and memory devices with
// their locations.
const char* yes(bool b) { return b ? "yes" : "no"; }

void demoSmBios(const std::string&)
{
    Logger log;
    // The reader stays alive to the end of the function, so the record pointers taken from it are
    // used only during its lifetime.
    SmBios smbios(log);
    SmBios::ScanStatus st = smbios.scan();
    printf("scan of /vmfs/devices/char/mem/smbios: status %d\n", static_cast<int>(st));
    if (st != SmBios::scanPass)
        return;
    // The pointer is declared in the condition, so the record can be used only where it is known
    // not to be null. The other single records follow the same pattern.
    if (DmiBios* b = smbios.getDmiBios())
        printf("BIOS:        %s %s (%s), ROM %u KB, release %u.%u, UEFI %s, generation 10 or newer %s\n",
               b->vendor.c_str(), b->version.c_str(), b->releaseDate.c_str(), b->romSize, b->systemBIOSMajorRelease,
               b->systemBIOSMinorRelease, yes(b->UEFIsupport), yes(b->Mk10orNewer));
    if (DmiSystem* s = smbios.getDmiSystem()) {
        printf("System:      %s %s, serial %s, SKU %s, family %s\n", s->manufacturer.c_str(), s->productName.c_str(),
               s->serialNumber.c_str(), s->skuNumber.c_str(), s->family.c_str());
        printf("             UUID %s\n", s->systemUUID.c_str());
    }
    if (DmiBaseBoard* bb = smbios.getDmiBaseBoard())
        printf("Board:       %s, serial %s, %s\n", bb->productName.c_str(), bb->serialNumber.c_str(),
               bb->strBoardType.c_str());
    if (DmiChassis* c = smbios.getDmiChassis())
        printf("Chassis:     %s, serial %s, boot-up %s, thermal %s\n", c->strType.c_str(), c->serialNumber.c_str(),
               c->strBootUpState.c_str(), c->strThermalState.c_str());
    if (DmiOemStrings* o = smbios.getDmiOemStrings())
        printf("Product ID:  %s\n", o->productID.c_str());

    std::vector<DmiProcessor*> cpus;
    smbios.getProcessors(cpus);
    // Fetched once, before the processor loop, because the whole list is searched again for each
    // processor.
    std::vector<DmiCache*> caches;
    smbios.getCaches(caches);
    for (DmiProcessor* p : cpus) {
        printf("Processor:   %s: %s, %s, %u MHz, %d cores / %d threads, %s\n", p->socketDesignation.c_str(),
               p->strProcessorFamily.c_str(), p->processorVersion.c_str(), p->currentSpeed, p->coreCount,
               p->threadCount, p->strCpuStatus.c_str());
        // A cache belongs to the processor that names its handle as L1, L2 or L3. They print in
        // the order of the cache list, not of the three handles.
        for (DmiCache* k : caches)
            if (k->handle == p->L1CacheHandle || k->handle == p->L2CacheHandle || k->handle == p->L3CacheHandle)
                printf("               level %u cache %u %s, %s, %s\n", k->cacheLevel + 1u, k->installedSize,
                       k->installedSizeGranularity == CacheGranularity64K ? "x 64 KB" : "KB",
                       k->strAssociativity.c_str(), k->strErrorCorrectionType.c_str());
    }
    std::vector<DmiSystemSlot*> slots;
    smbios.getSystemSlots(slots);
    // devFuncNum packs the device into the upper five bits and the function into the lower three:
    // 0x1d gives device 3 (0x1d >> 3) and function 5 (0x1d & 7), printed as "03.5". Usage 4 is
    // shown as in use, and other values as available.
    for (DmiSystemSlot* s : slots)
        printf("Slot:        %s (id %u), bus %04x:%02x:%02x.%x, %s\n", s->slotDesignation.c_str(), s->slotID,
               s->segmentGroupNum, s->busNum, s->devFuncNum >> 3, s->devFuncNum & 7,
               s->currentUsage == 4 ? "in use" : "available");
    std::vector<DmiPhysMemoryArray*> arrays;
    smbios.getPhysMemoryArrays(arrays);
    for (DmiPhysMemoryArray* a : arrays)
        printf("Memory:      %s, %s, %s, %u devices\n", a->strLocation.c_str(), a->strUse.c_str(),
               a->strMemoryErrCorrection.c_str(), a->numberOfMemoryDevices);
    std::vector<DmiMemoryDevice*> dimms;
    smbios.getMemoryDevices(dimms);
    // Read before the device loop, for the same kind of join by handle as with the caches.
    std::vector<DmiQNZDIMMLocation*> where;
    smbios.getQNZDIMMLocations(where);
    for (DmiMemoryDevice* d : dimms) {
        // In SMBIOS the 16-bit size can't express large modules; 0x7FFF says that the extended
        // field holds the size in MB. A 64 GB module has size 0x7FFF and extSize 65536, so mb is
        // 65536, while a size of 16384 is taken as it stands.
        unsigned mb = d->size == 0x7FFF ? d->extSize : d->size;
        // Carries its own leading comma, so it can be appended to either line below and leaves no
        // trace when no location matches. If several match, the last one wins.
        std::string at;
        for (DmiQNZDIMMLocation* l : where)
            if (l->type17Handle == d->handle)
                at = ", processor " + std::to_string(l->processorNumber) + " DIMM " + std::to_string(l->dimmNumber);
        // A size of 0 means that the socket has no module, so the type, speed and maker are left
        // out.
        if (mb == 0)
            printf("  DIMM:      %s: empty%s\n", d->deviceLocator.c_str(), at.c_str());
        else
            printf("  DIMM:      %s: %u MB %s %s, %u MT/s, %s %s%s\n", d->deviceLocator.c_str(), mb,
                   d->strMemoryType.c_str(), d->strFormFactor.c_str(), d->speed, d->manufacturer.c_str(),
                   d->partNumber.c_str(), at.c_str());
    }
    std::vector<DmiSystemPowerSupply*> psus;
    smbios.getSystemPowerSupplies(psus);
    for (DmiSystemPowerSupply* p : psus)
        printf("Power:       %s: %s %s, %u W, serial %s\n", p->location.c_str(), p->manufacturer.c_str(),
               p->partNumber.c_str(), p->maxPowerCapacity, p->serialNumber.c_str());
    if (DmiQNZRedundantROM* r = smbios.getQNZRedundantROM())
        printf("Backup ROM:  %s, %s (%s)\n", yes(r->available), r->firmwareversion.c_str(), r->date.c_str());
    std::vector<DmiQNZVersionIndicator*> versions;
    smbios.getQNZVersionIndicator(versions);
    for (DmiQNZVersionIndicator* v : versions)
        printf("Firmware:    type %u: %s\n", v->versionIndicator_FWType, v->versionString.c_str());
    // One record holds the addresses of several embedded ports; each gets its own line.
    if (DmiQNZMacInfo* m = smbios.getQNMacInfo())
        for (const MacAddress& a : m->mac)
            printf("Embedded NIC: %02x:%02x:%02x:%02x:%02x:%02x\n", a.macAddr[0], a.macAddr[1], a.macAddr[2],
                   a.macAddr[3], a.macAddr[4], a.macAddr[5]);
    if (DmiQNZRackLocation* r = smbios.getQNZRackLocation())
        printf("Location:    rack %s, enclosure %s, bay %s, management processor %s\n", r->rackName.c_str(),
               r->enclosureName.c_str(), r->enclosureSystemBay.c_str(), r->LumoBMCIPaddress.c_str());
    if (DmiQNZVirtualID* v = smbios.getQNVirtualID())
        printf("Virtual ID:  %s, %s\n", v->serialNumber.c_str(), v->systemUUID.c_str());
    if (DmiQNZTPMStatus* t = smbios.getQNZTPMStatus())
        printf("TPM status:  %u\n", t->status);
    std::vector<DmiQNZCRU64Info*> cru;
    smbios.getQNZCRU64Info(cru);
    // The address is printed even when isQNZCRU() says the service is absent. The cast makes the
    // argument match %llx.
    for (DmiQNZCRU64Info* c : cru)
        printf("ROM memory services: %s at 0x%llx\n", c->isQNZCRU() ? "present" : "absent",
               static_cast<unsigned long long>(c->physAddr));
}

Demo::Part part(20, "SMBIOS: the firmware tables as the reader decodes them", demoSmBios);

} // namespace

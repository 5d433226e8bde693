// PCI functions with their names, slots and locations, and the system
// slots, as the PCI adapters read them from the simulated server.

#include <cstdio>
#include <string>

#include "Demo.h"
#include "KAVPhysloc.h"
#include "Logger.h"
#include "Mp.h"
#include "PCIDeviceMRA.h"
#include "PCIMRI.h"
#include "PCISlotMRA.h"
#include "PCISlotMRADataObjectPCIMRI.h"

namespace {

// Shows the PCI data at two levels: first the lists that the resource interface itself holds, then
// the records that the device and slot adapters hand out. The interface object is confined to a
// block and is gone before the adapters are made. Each adapter comes from a factory, is walked
// with getFirstData and getNextData until the status is no longer success, and is deleted here
// after its last record has been printed.
void demoPci(const std::string&)
{
    Logger log("KAVDemoPCI");
    // Location texts depend on the kind of management processor.
    printf("management processor: %s\n", Sim::Mp::instance().present() ? "present" : "none");
    {
        // The resource interface's own view: host names and slot numbers.
        PCIMRI pci(log);
        printf("PCI list: %zu functions, %zu slot-table rows\n", pci.pciDevices.size(), pci.pciSlotTable.size());
        // Slot number 0 marks an embedded function, so such a row reads "slot 0 (embedded)".
        for (const PCIDevice& d : pci.pciDevices)
            printf("  %-13s %-8s class %02x.%02x  slot %d%s  embedded %d%s\n", d.busdevfuncStr.c_str(),
                   d.devName.c_str(), d.classCode, d.subClassCode, d.slot, d.slot ? "" : " (embedded)", d.embeddedID,
                   d.dupDeviceID ? "  (second port, from the NIC list)" : "");
    }

    printf("\nPCI device adapter:\n");
    PCIDeviceMRA* devices = pciDeviceMRAFactory(log);
    PCIDeviceMRADataObject* r = nullptr;
    for (MRAStatusEnum rc = devices->getFirstData(false, &r); rc == MRA_STATUS_SUCCESS;
         rc = devices->getNextData(false, &r)) {
        pcidev_t t;
        uint16_t vendor = 0, device = 0, subVendor = 0, subDevice = 0;
        std::string product, where;
        physloc_t loc;
        r->getPCITuple(t);
        r->getVendorID(vendor);
        r->getDeviceID(device);
        r->getSubVendorID(subVendor);
        r->getSubDeviceID(subDevice);
        r->getPciProductStr(product);
        // getPhysLoc is overloaded on its argument: the string form gives text to print, the
        // physloc_t form a value that physlocToHWLocation turns into the second location text.
        r->getPhysLoc(where);
        r->getPhysLoc(loc);
        // Bus 3, device 0, function 1 prints as "03:00.1"; the IDs follow as four hex digits each,
        // with the subsystem pair in brackets.
        printf("  %02x:%02x.%x  %04x:%04x (%04x:%04x)  %s\n", t.bus, t.dev, t.func, vendor, device, subVendor,
               subDevice, product.c_str());
        printf("            location %s  %s\n", where.c_str(), KAV::KAVPhysloc::physlocToHWLocation(loc).c_str());
        for (PCICtrlCapabilityEnum c : r->getCapabilities())
            printf("            %s\n", PCIDeviceMRADataObject::CapabilityToString(c).c_str());
    }
    // Comes after the loop because the records in r were obtained from this adapter.
    delete devices;

    printf("\nPCI slot adapter:\n");
    PCISlotMRA* slots = pciSlotMRAFactory(log);
    PCISlotMRADataObject* s = nullptr;
    int n = 0;
    // n goes up in the loop's step, so it counts only slots that were read and printed; it is
    // still 0 below if the first read fails.
    for (MRAStatusEnum rc = slots->getFirstData(false, &s); rc == MRA_STATUS_SUCCESS;
         rc = slots->getNextData(false, &s), ++n) {
        std::string pinout, where;
        PCIConnectorTypeEnum type;
        uint16_t layout = 0;
        bool hotPlug = false, on = false;
        physloc_t loc;
        s->getConnectorPinout(pinout);
        s->getConnectorType(type);
        // getConnectorLayout is reached through the derived type. static_cast makes no check at
        // run time, so the records from this factory must really be of that type.
        static_cast<PCISlotMRADataObjectPCIMRI*>(s)->getConnectorLayout(layout);
        s->getSupportsHotPlug(hotPlug);
        s->getPoweredOn(on);
        s->getPhysLoc(where);
        s->getPhysLoc(loc);
        printf("  %-28s type %d layout %d%s%s  %s  %s\n", pinout.c_str(), type, layout, hotPlug ? "  hot-plug" : "",
               on ? "  powered" : "", where.c_str(), KAV::KAVPhysloc::physlocToHWLocation(loc).c_str());
    }
    if (n == 0)
        printf("  (no system slots: the firmware table has none)\n");
    delete slots;
}

Demo::Part part(25, "PCI functions, slots and physical locations", demoPci);

} // namespace

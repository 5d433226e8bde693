/*
 * Scans the PCI devices once, during construction, and turns each into a heap record that the base
 * class owns and deletes.
 */
#include "PCIDeviceMRAPCIMRI.h"

#include "PCIMRI.h"

PCIDeviceMRAPCIMRI::PCIDeviceMRAPCIMRI(Logger& log) : PCIRecordList(log, "getNextData()")
{
    _log.appendLogSource(":PCIDeviceMRAPCIMRI");
    _log.info("cxtor()");
    PCIMRI pci(log);
    for (PCIDevice& device : pci.pciDevices) {
        PCIDeviceMRADataObjectPCIMRI* record = new PCIDeviceMRADataObjectPCIMRI(log);
        record->initialize(device);
        _records.push_back(record);
    }
}

/*
 * Builds the device adapter behind its abstract type, so callers never name the concrete class.
 */
#include "PCIDeviceMRA.h"

#include "PCIDeviceMRAPCIMRI.h"

PCIDeviceMRA::PCIDeviceMRA(Logger& log) : PCIRecordMRA(log, ":PCIDeviceMRA") {}

PCIDeviceMRA* pciDeviceMRAFactory(Logger& log)
{
    log.info("pciDeviceMRAFactory()");
    return new PCIDeviceMRAPCIMRI(log);
}

/*
 * Builds the slot adapter while hiding its concrete class from callers.
 */
#include "PCISlotMRA.h"

#include "PCISlotMRAPCIMRI.h"

PCISlotMRA::PCISlotMRA(Logger& log) : PCIRecordMRA(log, ":PCISlotMRA") {}

PCISlotMRA* pciSlotMRAFactory(Logger& log)
{
    log.info("pciSlotMRAFactory()");
    return new PCISlotMRAPCIMRI(log);
}

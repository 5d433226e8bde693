#include "PCISlotMRA.h"

#include "PCISlotMRAPCIMRI.h"

PCISlotMRA::PCISlotMRA(Logger& log) : _log(log)
{
    _log.appendLogSource(":PCISlotMRA");
    _log.info("cxtor()");
}

PCISlotMRA::~PCISlotMRA() {}

MRAStatusEnum PCISlotMRA::updateAll() { return MRA_STATUS_SUCCESS; }

PCISlotMRA* pciSlotMRAFactory(Logger& log)
{
    log.info("pciSlotMRAFactory()");
    return new PCISlotMRAPCIMRI(log);
}

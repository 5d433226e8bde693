#include "PCIDeviceMRA.h"

#include "PCIDeviceMRAPCIMRI.h"

PCIDeviceMRA::PCIDeviceMRA(Logger& log) : _log(log)
{
    _log.appendLogSource(":PCIDeviceMRA");
    _log.info("cxtor()");
}

PCIDeviceMRA::~PCIDeviceMRA() {}

MRAStatusEnum PCIDeviceMRA::updateAll() { return MRA_STATUS_SUCCESS; }

PCIDeviceMRA* pciDeviceMRAFactory(Logger& log)
{
    log.info("pciDeviceMRAFactory()");
    return new PCIDeviceMRAPCIMRI(log);
}

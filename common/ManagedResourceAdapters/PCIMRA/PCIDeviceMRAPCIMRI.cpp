#include "PCIDeviceMRAPCIMRI.h"

#include "PCIMRI.h"

PCIDeviceMRAPCIMRI::PCIDeviceMRAPCIMRI(Logger& log) : PCIDeviceMRA(log), _iterator(0)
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

PCIDeviceMRAPCIMRI::~PCIDeviceMRAPCIMRI()
{
    _log.info("dxtor()");
    for (PCIDeviceMRADataObjectPCIMRI* record : _records)
        delete record;
}

MRAStatusEnum PCIDeviceMRAPCIMRI::getFirstData(bool, PCIDeviceMRADataObject** out)
{
    _log.info("getFirstData()");
    if (_records.empty())
        return MRA_STATUS_NO_NEXT;
    *out = _records[0];
    _iterator = 1;
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum PCIDeviceMRAPCIMRI::getNextData(bool, PCIDeviceMRADataObject** out)
{
    _log.info("getNextData()");
    if (_iterator >= _records.size())
        return MRA_STATUS_NO_NEXT;
    *out = _records[_iterator++];
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum PCIDeviceMRAPCIMRI::updateAll() { return MRA_STATUS_SUCCESS; }

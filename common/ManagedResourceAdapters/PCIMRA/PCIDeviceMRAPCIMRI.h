#ifndef KAV_PCIDEVICEMRAPCIMRI_H
#define KAV_PCIDEVICEMRAPCIMRI_H

#include <cstdint>
#include <vector>

#include "PCIDeviceMRA.h"
#include "PCIDeviceMRADataObjectPCIMRI.h"

class KAV_EXPORT PCIDeviceMRAPCIMRI : public PCIDeviceMRA {
public:
    explicit PCIDeviceMRAPCIMRI(Logger& log);
    ~PCIDeviceMRAPCIMRI() override;
    PCIDeviceMRAPCIMRI(const PCIDeviceMRAPCIMRI&) = delete;
    PCIDeviceMRAPCIMRI& operator=(const PCIDeviceMRAPCIMRI&) = delete;

    MRAStatusEnum getFirstData(bool refresh, PCIDeviceMRADataObject** out) override;
    MRAStatusEnum getNextData(bool refresh, PCIDeviceMRADataObject** out) override;
    MRAStatusEnum updateAll() override;

private:
    uint32_t _iterator;
    std::vector<PCIDeviceMRADataObjectPCIMRI*> _records;
};

#endif

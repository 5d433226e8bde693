#ifndef KAV_PCISLOTMRAPCIMRI_H
#define KAV_PCISLOTMRAPCIMRI_H

#include <cstdint>
#include <vector>

#include "PCISlotMRA.h"
#include "PCISlotMRADataObjectPCIMRI.h"

class KAV_EXPORT PCISlotMRAPCIMRI : public PCISlotMRA {
public:
    explicit PCISlotMRAPCIMRI(Logger& log);
    ~PCISlotMRAPCIMRI() override;
    PCISlotMRAPCIMRI(const PCISlotMRAPCIMRI&) = delete;
    PCISlotMRAPCIMRI& operator=(const PCISlotMRAPCIMRI&) = delete;

    MRAStatusEnum getFirstData(bool refresh, PCISlotMRADataObject** out) override;
    MRAStatusEnum getNextData(bool refresh, PCISlotMRADataObject** out) override;
    MRAStatusEnum updateAll() override;

private:
    uint32_t _iterator;
    std::vector<PCISlotMRADataObjectPCIMRI*> _records;
};

#endif

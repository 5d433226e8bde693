/*
 * Declares the concrete slot adapter, whose constructor fills the list that PCIRecordList serves.
 */
#ifndef KAV_PCISLOTMRAPCIMRI_H
#define KAV_PCISLOTMRAPCIMRI_H

#include "PCISlotMRA.h"
#include "PCISlotMRADataObjectPCIMRI.h"

class KAV_EXPORT PCISlotMRAPCIMRI : public PCIRecordList<PCISlotMRA, PCISlotMRADataObjectPCIMRI> {
public:
    explicit PCISlotMRAPCIMRI(Logger& log);
};

#endif

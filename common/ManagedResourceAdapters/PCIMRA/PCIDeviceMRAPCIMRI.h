/*
 * Declares the concrete device adapter, which fills the record list that PCIRecordList iterates
 * and frees.
 */
#ifndef KAV_PCIDEVICEMRAPCIMRI_H
#define KAV_PCIDEVICEMRAPCIMRI_H

#include "PCIDeviceMRA.h"
#include "PCIDeviceMRADataObjectPCIMRI.h"

class KAV_EXPORT PCIDeviceMRAPCIMRI : public PCIRecordList<PCIDeviceMRA, PCIDeviceMRADataObjectPCIMRI> {
public:
    explicit PCIDeviceMRAPCIMRI(Logger& log);
};

#endif

#ifndef KAV_PCIDEVICEMRA_H
#define KAV_PCIDEVICEMRA_H
// The PCI device adapter: one record per PCI function.

#include "KAVExport.h"
#include "Logger.h"
#include "MRA.h"
#include "PCIDeviceMRADataObject.h"

class KAV_EXPORT PCIDeviceMRA {
public:
    explicit PCIDeviceMRA(Logger& log);
    virtual ~PCIDeviceMRA();
    virtual MRAStatusEnum getFirstData(bool refresh, PCIDeviceMRADataObject** out) = 0;
    virtual MRAStatusEnum getNextData(bool refresh, PCIDeviceMRADataObject** out) = 0;
    virtual MRAStatusEnum updateAll() = 0;

protected:
    Logger _log;
};

// The caller owns the adapter and deletes it.
KAV_EXPORT PCIDeviceMRA* pciDeviceMRAFactory(Logger& log);

#endif

#ifndef KAV_PCIDEVICEMRA_H
#define KAV_PCIDEVICEMRA_H
// The PCI device adapter: one record per PCI function.

#include "KAVExport.h"
#include "Logger.h"
#include "PCIDeviceMRADataObject.h"
#include "PCIRecordMRA.h"

class KAV_EXPORT PCIDeviceMRA : public PCIRecordMRA<PCIDeviceMRADataObject> {
public:
    explicit PCIDeviceMRA(Logger& log);
};

// The caller owns the adapter and deletes it.
KAV_EXPORT PCIDeviceMRA* pciDeviceMRAFactory(Logger& log);

#endif

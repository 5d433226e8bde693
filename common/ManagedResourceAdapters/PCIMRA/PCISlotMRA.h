#ifndef KAV_PCISLOTMRA_H
#define KAV_PCISLOTMRA_H
// The PCI slot adapter: one record per SMBIOS system slot.

#include "KAVExport.h"
#include "Logger.h"
#include "MRA.h"
#include "PCISlotMRADataObject.h"

class KAV_EXPORT PCISlotMRA {
public:
    explicit PCISlotMRA(Logger& log);
    virtual ~PCISlotMRA();
    virtual MRAStatusEnum getFirstData(bool refresh, PCISlotMRADataObject** out) = 0;
    virtual MRAStatusEnum getNextData(bool refresh, PCISlotMRADataObject** out) = 0;
    virtual MRAStatusEnum updateAll() = 0;

protected:
    Logger _log;
};

// The caller owns the adapter and deletes it.
KAV_EXPORT PCISlotMRA* pciSlotMRAFactory(Logger& log);

#endif

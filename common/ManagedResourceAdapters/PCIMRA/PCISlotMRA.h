#ifndef KAV_PCISLOTMRA_H
#define KAV_PCISLOTMRA_H
// The PCI slot adapter: one record per SMBIOS system slot.

#include "KAVExport.h"
#include "Logger.h"
#include "PCIRecordMRA.h"
#include "PCISlotMRADataObject.h"

class KAV_EXPORT PCISlotMRA : public PCIRecordMRA<PCISlotMRADataObject> {
public:
    explicit PCISlotMRA(Logger& log);
};

// The caller owns the adapter and deletes it.
KAV_EXPORT PCISlotMRA* pciSlotMRAFactory(Logger& log);

#endif

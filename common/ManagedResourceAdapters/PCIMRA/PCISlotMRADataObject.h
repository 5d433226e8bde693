/*
 * Defines the abstract slot record and the numeric codes for connector types, layouts and bus
 * widths. Callers read and change a slot through status-returning accessors, while a derived class
 * stores the values. The widths are input from SMBIOS, and the layouts are what the adapter
 * derives from them.
 */
#ifndef KAV_PCISLOTMRADATAOBJECT_H
#define KAV_PCISLOTMRADATAOBJECT_H
// One SMBIOS system slot as the PCI slot adapter hands it out.

#include <cstdint>
#include <string>

#include "KAVExport.h"
#include "Logger.h"
#include "MRA.h"
#include "taplink.h"

enum PCIConnectorTypeEnum { connTypeUnknown = 1, connTypeOther = 1, connTypePCI = 43, connTypePCI66 = 80, connTypePCIX = 98 };

// For PCI Express the value also tells the lane count. The plain connLayoutPCIE stands for a slot
// whose width matches no known lane count.
enum PCIConnectorLayoutEnum {
    connLayoutUnknown = 0,
    connLayoutPCI = 16,
    connLayoutPCIX = 17,
    connLayoutPCIE = 18,
    connLayoutPCIEx1 = 19,
    connLayoutPCIEx2 = 20,
    connLayoutPCIEx4 = 21,
    connLayoutPCIEx8 = 22,
    connLayoutPCIEx12 = 23,
    connLayoutPCIEx16 = 24,
    connLayoutPCIEx32 = 25,
    connLayoutPCIEx64 = 26
};

// SMBIOS slot data bus widths.
enum DataBusWidthEnum {
    DataBusWidthOther = 1,
    DataBusWidthUnknown = 2,
    DataBusWidth8Bit = 3,
    DataBusWidth16Bit = 4,
    DataBusWidth32Bit = 5,
    DataBusWidth64Bit = 6,
    DataBusWidth128Bit = 7,
    // From here on the widths count PCI Express lanes, and these are the ones the adapter
    // translates into a layout; 11, for example, becomes connLayoutPCIEx8.
    DataBusWidth1x = 8,
    DataBusWidth2x = 9,
    DataBusWidth4x = 10,
    DataBusWidth8x = 11,
    DataBusWidth12x = 12,
    DataBusWidth16x = 13,
    DataBusWidth32x = 14
};

class KAV_EXPORT PCISlotMRADataObject {
public:
    explicit PCISlotMRADataObject(Logger& log);
    PCISlotMRADataObject(const PCISlotMRADataObject& other) = default;
    PCISlotMRADataObject& operator=(const PCISlotMRADataObject& other) = default;
    virtual ~PCISlotMRADataObject();

    virtual MRAStatusEnum getConnectorPinout(std::string& pinout) = 0;
    virtual MRAStatusEnum setConnectorPinout(const std::string& pinout) = 0;
    virtual MRAStatusEnum getConnectorType(PCIConnectorTypeEnum& type) = 0;
    virtual MRAStatusEnum setConnectorType(const PCIConnectorTypeEnum& type) = 0;
    virtual MRAStatusEnum getPhysLoc(std::string& text) = 0;
    virtual MRAStatusEnum getPhysLoc(physloc_t& loc) = 0;
    virtual MRAStatusEnum setPhysLoc(const physloc_t& loc) = 0;
    // Check the status before using the flag, since a slot may be unable to say whether it
    // supports hot plug.
    virtual MRAStatusEnum getSupportsHotPlug(bool& hotPlug) = 0;
    virtual MRAStatusEnum setSupportsHotPlug(const bool& hotPlug) = 0;
    virtual MRAStatusEnum getPoweredOn(bool& on) = 0;
    virtual MRAStatusEnum setPoweredOn(const bool& on) = 0;

protected:
    Logger _log;
};

#endif

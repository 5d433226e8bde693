/*
 * Defines the abstract record through which callers read one PCI function, along with the
 * capability values it can report. The getters fill a reference argument and return a status,
 * except getCapabilities, which returns its list directly. A derived class supplies the data and
 * fills the shared capability list, and CapabilityToString turns an entry of that list into text.
 */
#ifndef KAV_PCIDEVICEMRADATAOBJECT_H
#define KAV_PCIDEVICEMRADATAOBJECT_H
// One PCI function as the PCI device adapter hands it out.

#include <cstdint>
#include <string>
#include <vector>

#include "KAVExport.h"
#include "Logger.h"
#include "MRA.h"
#include "pci.h"
#include "taplink.h"

// The values run from 0 to 15 without gaps because CapabilityToString uses them as table indexes.
// Renumbering or inserting one shifts the texts.
enum PCICtrlCapabilityEnum {
    ctrlCapabilityUnknown = 0,
    ctrlCapabilityOther = 1,
    ctrlCapability66MHz = 2,
    ctrlCapabilityUserDef = 3,
    ctrlCapabilityFastB2B = 4,
    ctrlCapabilityPCIX = 5,
    ctrlCapabilityPowerMgmt = 6,
    ctrlCapabilityMSI = 7,
    ctrlCapabilityPER = 8,
    ctrlCapabilityAGP = 9,
    ctrlCapabilityVPD = 10,
    ctrlCapabilitySlotID = 11,
    ctrlCapabilityHotSwap = 12,
    ctrlCapabilityPCIE = 13,
    ctrlCapabilityPCIEGen2 = 14,
    ctrlCapabilityPCIEGen3 = 15
};

class KAV_EXPORT PCIDeviceMRADataObject {
public:
    explicit PCIDeviceMRADataObject(Logger& log);
    PCIDeviceMRADataObject(const PCIDeviceMRADataObject& other) = default;
    PCIDeviceMRADataObject& operator=(const PCIDeviceMRADataObject& other) = default;
    virtual ~PCIDeviceMRADataObject();

    virtual MRAStatusEnum getPCITuple(pcidev_t& tuple) = 0;
    // Where a getter is overloaded, the type of the argument chooses the form: uint16_t gives the
    // numeric ID, std::string the name.
    virtual MRAStatusEnum getDeviceID(uint16_t& id) = 0;
    virtual MRAStatusEnum getDeviceID(std::string& name) = 0;
    virtual MRAStatusEnum getVendorID(uint16_t& id) = 0;
    virtual MRAStatusEnum getVendorID(std::string& name) = 0;
    virtual MRAStatusEnum getSubVendorID(uint16_t& id) = 0;
    virtual MRAStatusEnum getSubDeviceID(uint16_t& id) = 0;
    virtual MRAStatusEnum getClassCode(uint8_t& code) = 0;
    virtual MRAStatusEnum getClassCode(std::string& text) = 0;
    virtual MRAStatusEnum getSubClassCode(uint8_t& code) = 0;
    virtual MRAStatusEnum getProgrammingInterface(uint8_t& code) = 0;
    virtual MRAStatusEnum getRevisionID(uint8_t& id) = 0;
    virtual MRAStatusEnum getCacheLineSize(uint8_t& size) = 0;
    virtual MRAStatusEnum getPciProductStr(std::string& text) = 0;
    virtual MRAStatusEnum getPhysLoc(std::string& text) = 0;
    virtual MRAStatusEnum getPhysLoc(physloc_t& loc) = 0;
    virtual MRAStatusEnum setPhysLoc(const physloc_t& loc) = 0;
    virtual std::vector<PCICtrlCapabilityEnum> getCapabilities() = 0;

    static std::string CapabilityToString(PCICtrlCapabilityEnum capability);

protected:
    // Held by value, so the log source is appended to the record's own logger object and not to
    // the caller's.
    Logger _log;
    // Empty after construction; the derived class adds the entries.
    std::vector<PCICtrlCapabilityEnum> _capabilities;
};

#endif

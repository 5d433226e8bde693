/*
 * Implements the device record over a PCIDevice copied in by initialize, which must run before the
 * getters mean anything. It derives the physical location from the bus address and at most one
 * capability from the slot type. After that, the getters read the stored copy, narrowing or
 * formatting its fields, and return success. Only the physical location can be changed later,
 * through setPhysLoc.
 */
#include "PCIDeviceMRADataObjectPCIMRI.h"

#include <cstring>

#include "KAVPhysloc.h"

// Fills the location with 0xFF bytes, which remain until initialize or setPhysLoc replaces them.
PCIDeviceMRADataObjectPCIMRI::PCIDeviceMRADataObjectPCIMRI(Logger& log) : PCIDeviceMRADataObject(log)
{
    _log.appendLogSource(":PCIDeviceMRADataObjectPCIMRI");
    memset(&_physLoc, 0xFF, sizeof _physLoc);
}

PCIDeviceMRADataObjectPCIMRI::~PCIDeviceMRADataObjectPCIMRI() {}

// Runs once per record, since capabilities are appended to the list and not replaced. The device
// has to be stored first, because getPCITuple reads the bus, device and function numbers from
// _device, and the location lookup needs that tuple.
void PCIDeviceMRADataObjectPCIMRI::initialize(PCIDevice& device)
{
    _device = device;
    pcidev_t tuple;
    getPCITuple(tuple);
    _physLoc = KAV::KAVPhysloc::getPhyslocFromPCITuple(tuple);
    // Each slot type adds one entry, and generations do not accumulate: a Gen3 slot yields only
    // ctrlCapabilityPCIEGen3, without ctrlCapabilityPCIE. Code asking whether a device is PCI
    // Express must therefore test all three values. Other slot types, plain PCI among them, leave
    // the list empty.
    switch (_device.slotType) {
    case PCIMRI_SLOT_TYPE_PCI_66:
        _capabilities.push_back(ctrlCapability66MHz);
        break;
    case PCIMRI_SLOT_TYPE_PCI_X:
        _capabilities.push_back(ctrlCapabilityPCIX);
        break;
    case PCIMRI_SLOT_TYPE_PCI_E:
        _capabilities.push_back(ctrlCapabilityPCIE);
        break;
    case PCIMRI_SLOT_TYPE_PCI_E_Gen2:
        _capabilities.push_back(ctrlCapabilityPCIEGen2);
        break;
    case PCIMRI_SLOT_TYPE_PCI_E_Gen3:
        _capabilities.push_back(ctrlCapabilityPCIEGen3);
        break;
    default:
        break;
    }
}

MRAStatusEnum PCIDeviceMRADataObjectPCIMRI::getPCITuple(pcidev_t& tuple)
{
    // The domain is fixed at 0; only bus, device and function come from the device.
    tuple.domain = 0;
    tuple.bus = _device.busNum;
    tuple.dev = _device.deviceNum;
    tuple.func = _device.functionNum;
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum PCIDeviceMRADataObjectPCIMRI::getDeviceID(uint16_t& id)
{
    id = static_cast<uint16_t>(_device.deviceID);
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum PCIDeviceMRADataObjectPCIMRI::getDeviceID(std::string& name)
{
    name = _device.productName;
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum PCIDeviceMRADataObjectPCIMRI::getVendorID(uint16_t& id)
{
    id = static_cast<uint16_t>(_device.vendorID);
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum PCIDeviceMRADataObjectPCIMRI::getVendorID(std::string& name)
{
    name = _device.vendorName;
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum PCIDeviceMRADataObjectPCIMRI::getSubVendorID(uint16_t& id)
{
    id = static_cast<uint16_t>(_device.subsystemVendorID);
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum PCIDeviceMRADataObjectPCIMRI::getSubDeviceID(uint16_t& id)
{
    id = static_cast<uint16_t>(_device.subsystemID);
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum PCIDeviceMRADataObjectPCIMRI::getClassCode(uint8_t& code)
{
    code = static_cast<uint8_t>(_device.classCode);
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum PCIDeviceMRADataObjectPCIMRI::getClassCode(std::string& text)
{
    // The number is printed in decimal, so class 0x0C reads "class code: 12".
    text = "class code: " + std::to_string(_device.classCode);
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum PCIDeviceMRADataObjectPCIMRI::getSubClassCode(uint8_t& code)
{
    code = static_cast<uint8_t>(_device.subClassCode);
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum PCIDeviceMRADataObjectPCIMRI::getProgrammingInterface(uint8_t& code)
{
    code = static_cast<uint8_t>(_device.progIF);
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum PCIDeviceMRADataObjectPCIMRI::getRevisionID(uint8_t& id)
{
    id = static_cast<uint8_t>(_device.revisionID);
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum PCIDeviceMRADataObjectPCIMRI::getCacheLineSize(uint8_t& size)
{
    size = static_cast<uint8_t>(_device.cacheLineSize);
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum PCIDeviceMRADataObjectPCIMRI::getPciProductStr(std::string& text)
{
    // There is no space before the bracket: vendor "V", product "P" and revision "02" give "V
    // P(02)".
    text = _device.vendorName + " " + _device.productName + "(" + _device.revisionStr + ")";
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum PCIDeviceMRADataObjectPCIMRI::getPhysLoc(std::string& text)
{
    // BMC_PHYSLOC_STRLEN is the library's length for this text, so the buffer must keep that size.
    char buf[BMC_PHYSLOC_STRLEN];
    BMC_physloc_to_str(&_physLoc, buf);
    text = buf;
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum PCIDeviceMRADataObjectPCIMRI::getPhysLoc(physloc_t& loc)
{
    loc = _physLoc;
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum PCIDeviceMRADataObjectPCIMRI::setPhysLoc(const physloc_t& loc)
{
    // Replaces the whole location, including the one initialize derived, and leaves the bus
    // address reported by getPCITuple unchanged.
    _physLoc = loc;
    return MRA_STATUS_SUCCESS;
}

std::vector<PCICtrlCapabilityEnum> PCIDeviceMRADataObjectPCIMRI::getCapabilities() { return _capabilities; }

/*
 * Declares the device record that answers from a stored PCIDevice. The adapter constructs it,
 * calls initialize once with a scanned device, and then hands it out through the abstract base.
 */
#ifndef KAV_PCIDEVICEMRADATAOBJECTPCIMRI_H
#define KAV_PCIDEVICEMRADATAOBJECTPCIMRI_H

#include "PCIDeviceMRADataObject.h"
#include "PCIMRI.h"

class KAV_EXPORT PCIDeviceMRADataObjectPCIMRI : public PCIDeviceMRADataObject {
public:
    explicit PCIDeviceMRADataObjectPCIMRI(Logger& log);
    PCIDeviceMRADataObjectPCIMRI(const PCIDeviceMRADataObjectPCIMRI& other) = default;
    PCIDeviceMRADataObjectPCIMRI& operator=(const PCIDeviceMRADataObjectPCIMRI& other) = default;
    ~PCIDeviceMRADataObjectPCIMRI() override;

    /* Call this before any getter; the constructor alone gives the record no device data. The
       argument is only read, and the record keeps its own copy. */
    void initialize(PCIDevice& device);

    MRAStatusEnum getPCITuple(pcidev_t& tuple) override;
    MRAStatusEnum getDeviceID(uint16_t& id) override;
    MRAStatusEnum getDeviceID(std::string& name) override;
    MRAStatusEnum getVendorID(uint16_t& id) override;
    MRAStatusEnum getVendorID(std::string& name) override;
    MRAStatusEnum getSubVendorID(uint16_t& id) override;
    MRAStatusEnum getSubDeviceID(uint16_t& id) override;
    MRAStatusEnum getClassCode(uint8_t& code) override;
    MRAStatusEnum getClassCode(std::string& text) override;
    MRAStatusEnum getSubClassCode(uint8_t& code) override;
    MRAStatusEnum getProgrammingInterface(uint8_t& code) override;
    MRAStatusEnum getRevisionID(uint8_t& id) override;
    MRAStatusEnum getCacheLineSize(uint8_t& size) override;
    MRAStatusEnum getPciProductStr(std::string& text) override;
    MRAStatusEnum getPhysLoc(std::string& text) override;
    MRAStatusEnum getPhysLoc(physloc_t& loc) override;
    MRAStatusEnum setPhysLoc(const physloc_t& loc) override;
    std::vector<PCICtrlCapabilityEnum> getCapabilities() override;

private:
    /* Held by value because the scan object that supplies the devices is local to the adapter's
       constructor and is gone before callers read the record. */
    PCIDevice _device;
    /* Computed once in initialize and then cached, so a value given to setPhysLoc persists. */
    physloc_t _physLoc;
};

#endif

/*
 * Declares the slot record with its stored values. The slot adapter fills the private fields
 * directly as a friend, and everyone else goes through the accessors.
 */
#ifndef KAV_PCISLOTMRADATAOBJECTPCIMRI_H
#define KAV_PCISLOTMRADATAOBJECTPCIMRI_H

#include "PCISlotMRADataObject.h"

class KAV_EXPORT PCISlotMRADataObjectPCIMRI : public PCISlotMRADataObject {
public:
    explicit PCISlotMRADataObjectPCIMRI(Logger& log);
    PCISlotMRADataObjectPCIMRI(const PCISlotMRADataObjectPCIMRI& other) = default;
    PCISlotMRADataObjectPCIMRI& operator=(const PCISlotMRADataObjectPCIMRI& other) = default;
    ~PCISlotMRADataObjectPCIMRI() override;

    MRAStatusEnum getConnectorPinout(std::string& pinout) override;
    MRAStatusEnum setConnectorPinout(const std::string& pinout) override;
    MRAStatusEnum getConnectorType(PCIConnectorTypeEnum& type) override;
    MRAStatusEnum setConnectorType(const PCIConnectorTypeEnum& type) override;
    MRAStatusEnum getPhysLoc(std::string& text) override;
    MRAStatusEnum getPhysLoc(physloc_t& loc) override;
    MRAStatusEnum setPhysLoc(const physloc_t& loc) override;
    MRAStatusEnum getSupportsHotPlug(bool& hotPlug) override;
    MRAStatusEnum setSupportsHotPlug(const bool& hotPlug) override;
    MRAStatusEnum getPoweredOn(bool& on) override;
    MRAStatusEnum setPoweredOn(const bool& on) override;
    // Not part of the abstract record, so a caller needs this concrete type to reach it.
    MRAStatusEnum getConnectorLayout(uint16_t& layout);
    bool operator==(const PCISlotMRADataObjectPCIMRI& other) const;

private:
    // The adapter needs direct access because setPhysLoc forces the detail to an adapter slot,
    // while some slots need a different one.
    friend class PCISlotMRAPCIMRI;
    uint32_t _id;
    // Hides the base class's member of the same name, so code in this class logs here and not to
    // the logger built from the caller's.
    Logger _log;
    std::string _pinout;
    PCIConnectorTypeEnum _connectorType;
    std::string _additionalTypeInfo;
    physloc_t _physLoc;
    bool _isPoweredOn;
    bool _supportsHotPlug;
    bool _hotPlugKnown; // the record is long enough to say
    // Holds a PCIConnectorLayoutEnum value.
    uint16_t _layout;
};

#endif

/*
 * Stores the values of one slot and serves them through the accessors. The constructor sets
 * placeholders, the adapter then overwrites those it can determine, and later setters change only
 * this object in memory. The location is always marked as an I/O source, and two records count as
 * equal when the main parts of their locations match.
 */
#include "PCISlotMRADataObjectPCIMRI.h"

#include <cstring>

#include "KAVPhysloc.h"

// These defaults are what callers see for anything the adapter cannot determine: "Unavailable" as
// pinout, unknown type and layout, powered on.
PCISlotMRADataObjectPCIMRI::PCISlotMRADataObjectPCIMRI(Logger& log)
    : PCISlotMRADataObject(log), _id(255), _pinout("Unavailable"), _connectorType(connTypeUnknown),
      _additionalTypeInfo("Unavailable"), _isPoweredOn(true), _supportsHotPlug(false), _hotPlugKnown(true),
      _layout(connLayoutUnknown)
{
    // The record's own messages go to a logger without sinks.
    _log.appendLogSource(":PCISlotMRADataObjectPCIMRI");
    _log.info("cxtor()");
    // The fill has to come first, as it would otherwise wipe out the source and detail set below
    // it. Location parts not set later stay at 0xFF.
    memset(&_physLoc, 0xFF, sizeof _physLoc);
    _physLoc.source = PHYSLOC_SRC_IO;
    _physLoc.detail = PHYSLOC_DTL_IO_ADAPTER_SLOT;
}

PCISlotMRADataObjectPCIMRI::~PCISlotMRADataObjectPCIMRI() { _log.info("dxtor()"); }

MRAStatusEnum PCISlotMRADataObjectPCIMRI::getConnectorPinout(std::string& pinout)
{
    pinout = _pinout;
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum PCISlotMRADataObjectPCIMRI::setConnectorPinout(const std::string& pinout)
{
    _pinout = pinout;
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum PCISlotMRADataObjectPCIMRI::getConnectorType(PCIConnectorTypeEnum& type)
{
    type = _connectorType;
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum PCISlotMRADataObjectPCIMRI::setConnectorType(const PCIConnectorTypeEnum& type)
{
    _connectorType = type;
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum PCISlotMRADataObjectPCIMRI::getPhysLoc(std::string& text)
{
    char buf[BMC_PHYSLOC_STRLEN];
    BMC_physloc_to_str(&_physLoc, buf);
    text = buf;
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum PCISlotMRADataObjectPCIMRI::getPhysLoc(physloc_t& loc)
{
    loc = _physLoc;
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum PCISlotMRADataObjectPCIMRI::setPhysLoc(const physloc_t& loc)
{
    _physLoc = loc;
    // The caller's source and detail are overridden, so a record changed through this setter
    // always describes an I/O adapter slot, even if the adapter had given it another detail.
    _physLoc.source = PHYSLOC_SRC_IO;
    _physLoc.detail = PHYSLOC_DTL_IO_ADAPTER_SLOT;
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum PCISlotMRADataObjectPCIMRI::getSupportsHotPlug(bool& hotPlug)
{
    hotPlug = _supportsHotPlug;
    // The flag is written in either case, but it means something only with the success status.
    return _hotPlugKnown ? MRA_STATUS_SUCCESS : MRA_STATUS_DATA_NOT_AVAILABLE;
}

MRAStatusEnum PCISlotMRADataObjectPCIMRI::setSupportsHotPlug(const bool& hotPlug)
{
    _supportsHotPlug = hotPlug;
    // An explicit setting counts as knowledge, so getSupportsHotPlug succeeds from now on even if
    // the SMBIOS record was too short.
    _hotPlugKnown = true;
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum PCISlotMRADataObjectPCIMRI::getPoweredOn(bool& on)
{
    on = _isPoweredOn;
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum PCISlotMRADataObjectPCIMRI::setPoweredOn(const bool& on)
{
    _isPoweredOn = on;
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum PCISlotMRADataObjectPCIMRI::getConnectorLayout(uint16_t& layout)
{
    layout = _layout;
    return MRA_STATUS_SUCCESS;
}

bool PCISlotMRADataObjectPCIMRI::operator==(const PCISlotMRADataObjectPCIMRI& o) const
{
    // The ext and detail parts are not compared, so locations that differ only there are equal.
    // Records for 1/2/3/3/4 and 1/2/3/7/4 therefore match.
    return _physLoc.slot == o._physLoc.slot && _physLoc.cell == o._physLoc.cell && _physLoc.ioc == o._physLoc.ioc &&
           _physLoc.bay == o._physLoc.bay && _physLoc.cab == o._physLoc.cab;
}

/*
 * Reads the SMBIOS system slots once, in the constructor, and builds one owned record per slot it
 * keeps. The BMC tells whether the machine is a blade, which affects only the pinout text, and the
 * product family decides how a slot's location is found. The slot type then sets connector, pinout
 * and a first layout, which the bus width refines for PCI Express. If the SMBIOS scan does not
 * pass, the list stays empty and iteration reports no next record.
 */
#include "PCISlotMRAPCIMRI.h"

#include <cstdio>

#include "KAVPhysloc.h"
#include "KAVPlatformConfig.h"
#include "PCIMRI.h"
#include "SmBios.h"

namespace {

// Takes an SMBIOS bus width and returns the layout with that lane count. Widths given in bits, as
// well as unknown ones, fall back to the general connLayoutPCIE.
uint16_t layoutForWidth(int width)
{
    switch (width) {
    case DataBusWidth1x: return connLayoutPCIEx1;
    case DataBusWidth2x: return connLayoutPCIEx2;
    case DataBusWidth4x: return connLayoutPCIEx4;
    case DataBusWidth8x: return connLayoutPCIEx8;
    case DataBusWidth12x: return connLayoutPCIEx12;
    case DataBusWidth16x: return connLayoutPCIEx16;
    case DataBusWidth32x: return connLayoutPCIEx32;
    default: return connLayoutPCIE;
    }
}

} // namespace

PCISlotMRAPCIMRI::PCISlotMRAPCIMRI(Logger& log) : PCIRecordList(log, "getNextData() Slots")
{
    _log.appendLogSource(":PCISlotMRAPCIMRI");
    _log.info("cxtor()");
    bool blade = false;
    BMC_t bmc;
    int rc = BMC_open(&bmc, 0, 97);
    // A failed open is not fatal: blade stays false, so only the " Mezzanine" suffix is lost and
    // the slots are still read.
    if (rc != 0) {
        _log.warn("BMC open failed. Check /etc/init.d/qnmgmtbase status");
    } else {
        // Must be read before BMC_close, while the handle is still open.
        blade = bmc.BladeCap != nullptr;
        BMC_close(&bmc);
    }
    SmBios smBios(_log);
    if (smBios.scan() != SmBios::scanPass)
        return;
    DmiSystem* system = smBios.getDmiSystem();
    // A missing system record gives an empty family name, so the null pointer is never followed.
    std::string family = system != nullptr ? system->family : std::string();
    _log.info("Productfamily=%s", family.c_str());
    bool tw = KAVConfig::isTarnwickFamily(family);
    std::vector<DmiSystemSlot*> slots;
    smBios.getSystemSlots(slots);
    for (DmiSystemSlot* s : slots) {
        if (tw && s->slotType == SlotTypeProprietary)
            continue;
        PCISlotMRADataObjectPCIMRI* r = new PCISlotMRADataObjectPCIMRI(_log);
        if (tw) {
            int enc, bl, rcx, rp, slot;
            std::string designation = s->slotDesignation.substr(0, 29);
            // All five numbers must be present. "1/2/3/7/4" gives cab 1, ioc 2, cell 3, ext 7 and
            // slot 4, and the 7 selects the expansion bridge detail. Any other form leaves the
            // constructor's location and _id 255, yet the slot is still listed.
            if (sscanf(designation.c_str(), "%d/%d/%d/%d/%d", &enc, &bl, &rcx, &rp, &slot) == 5) {
                r->_physLoc.cab = static_cast<uint8_t>(enc);
                r->_physLoc.bay = 0;
                r->_physLoc.ioc = static_cast<uint8_t>(bl);
                r->_physLoc.cell = static_cast<uint8_t>(rcx);
                r->_physLoc.ext = static_cast<uint8_t>(rp);
                r->_physLoc.slot = static_cast<uint8_t>(slot);
                r->_id = static_cast<uint8_t>(slot);
                if (rp == 3)
                    r->_physLoc.detail = PHYSLOC_DTL_IO_LBA;
                else if (rp == 5 || rp == 7)
                    r->_physLoc.detail = PHYSLOC_DTL_IO_EXPANSION_BRIDGE;
            }
        } else {
            r->_id = s->slotID;
            // The location takes only the low eight bits of the ID, whereas _id above keeps it
            // whole.
            r->_physLoc.slot = static_cast<uint8_t>(s->slotID);
        }
        const char* mezzanine = blade ? " Mezzanine" : "";
        // The connector type enum has no PCI Express value, so those cases leave _connectorType as
        // constructed. An unlisted slot type keeps all the defaults.
        switch (PCIMRI::getPCISlotType(s->slotType)) {
        case PCIMRI_SLOT_TYPE_PCI:
            r->_connectorType = connTypePCI;
            r->_pinout = "PCI";
            r->_layout = connLayoutPCI;
            break;
        case PCIMRI_SLOT_TYPE_PCI_66:
            r->_connectorType = connTypePCI66;
            r->_pinout = "PCI-66MHz";
            r->_layout = connLayoutPCI;
            break;
        case PCIMRI_SLOT_TYPE_PCI_X:
            r->_connectorType = connTypePCIX;
            r->_pinout = "PCI-X";
            r->_layout = connLayoutPCIX;
            break;
        case PCIMRI_SLOT_TYPE_PCI_E:
            r->_pinout = std::string("PCI Express") + mezzanine;
            r->_layout = connLayoutPCIE;
            break;
        case PCIMRI_SLOT_TYPE_PCI_E_Gen2:
            r->_pinout = std::string("PCI Express Gen2") + mezzanine;
            r->_layout = connLayoutPCIE;
            break;
        case PCIMRI_SLOT_TYPE_PCI_E_Gen3:
            r->_pinout = std::string("PCI Express Gen3") + mezzanine;
            r->_layout = connLayoutPCIE;
            break;
        default:
            break;
        }
        // connLayoutPCIE serves as a marker set by the three PCI Express cases, so PCI and PCI-X
        // layouts are left alone. Width 13, for example, turns it into connLayoutPCIEx16.
        if (r->_layout == connLayoutPCIE)
            r->_layout = layoutForWidth(s->dataBusWidth);
        // Records older than SMBIOS 2.1 have no second characteristics byte.
        r->_hotPlugKnown = s->length > 12;
        // The length test comes first so that a short record's missing byte is not used. With
        // length 13 and characteristics 0x03, bit 0x02 is set and hot plug is reported; with
        // length 12 the flag is false and marked unknown.
        r->_supportsHotPlug = r->_hotPlugKnown && (s->characteristics2 & 0x02) != 0;
        _records.push_back(r);
    }
}

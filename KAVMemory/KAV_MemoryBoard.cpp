/*
 * Turns one board record into three instances: the board, its slot and the slot's location. The
 * provider gives all three the same board number, and their paths come from the shared base
 * templates. Each getInstance derives a caption first and builds its descriptive texts from it.
 * Where the record can't supply a value, the board and slot mostly publish a fixed default.
 */
#include "KAV_MemoryBoard.h"

#include "KAVPhysloc.h"
#include "MemoryClass.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_MemoryBoard::_name = "KAV_MemoryBoard";

KAV_MemoryBoard::KAV_MemoryBoard(Logger& log, const std::string& nameSpace, int boardNumber,
                                 const MemoryMRAMemBoardSlotObject& rec)
    : TaggedMemoryInstance(log, nameSpace, _name, boardNumber, rec)
{
}

// Prefers the board's own hardware location. Without one, number 0 is called the system mainboard
// and any other board is shown by its number: 12 gives "Physical Memory Board Unknown [instance
// id:12]". The processor suffix is appended in each case.
void KAV_MemoryBoard::getCaption(std::string& caption)
{
    physloc_t loc;
    if (_rec.getPhysLoc(loc) == MRA_STATUS_SUCCESS)
        caption = "Physical Memory " + KAVPhysloc::physlocToHWLocation(loc);
    else if (_id == 0)
        caption = "Physical Memory System Mainboard";
    else
        caption = "Physical Memory Board Unknown [instance id:" + std::to_string(_id) + "]";
    unsigned char proc = 0;
    caption += processorSuffix(_rec.getProcNumber(proc), proc);
}

// Unlike KAV_Memory, the board publishes its record values even when a getter fails, with a
// default in place of the value, so a client sees, say, -1 instead of a missing property.
CmpiInstance KAV_MemoryBoard::getInstance()
{
    CmpiInstance inst = makeCmpiInstance(CmpiBroker(KAVUtil::getBroker()), getPath());
    const MemoryMRAMemBoardSlotObject& r = _rec;
    std::string caption;
    getCaption(caption);
    inst.addProperty("CreationClassName", _name);
    inst.addProperty("Tag", tag());
    inst.addProperty("Name", caption);
    inst.addProperty("Caption", caption);
    inst.addProperty("ElementName", caption);
    inst.addProperty("Description", caption);
    inst.addProperty("VendorCompatibilityStrings", stringArray({"QNZ:MemoryBoard"}));
    bool hosting = false;
    inst.addProperty("HostingBoard", r.getHostingBoard(hosting) == MRA_STATUS_SUCCESS ? hosting : false);
    unsigned short u16 = 0;
    // The fallback 1 is BoardLockNotApplicable.
    inst.addProperty("Locked", static_cast<CMPIUint16>(r.getLocked(u16) == MRA_STATUS_SUCCESS ? u16 : 1));
    int sockets = -1;
    // Set back to -1 on failure, so that nothing a failed call may have written is published.
    if (r.getNumberOfSockets(sockets) != MRA_STATUS_SUCCESS)
        sockets = -1;
    inst.addProperty("NumberOfSockets", static_cast<CMPISint32>(sockets));
    KAV::removalConditions removal = static_cast<KAV::removalConditions>(0);
    inst.addProperty("RemovalConditions",
                     static_cast<CMPIUint16>(r.getRemovalConditions(removal) == MRA_STATUS_SUCCESS ? static_cast<unsigned>(removal) : 0u));
    KAV::packageType package = static_cast<KAV::packageType>(0);
    inst.addProperty("PackageType",
                     static_cast<CMPIUint16>(r.getPackageType(package) == MRA_STATUS_SUCCESS ? static_cast<unsigned>(package) : 0u));
    int mem = 0;
    // mem is shared with AvailableMemory below, so each result is taken only on success. The
    // fallback is -1 because 0 could be a real amount.
    inst.addProperty("TotalMemory", static_cast<CMPISint32>(r.getTotalMemory(mem) == MRA_STATUS_SUCCESS ? mem : -1));
    inst.addProperty("AvailableMemory",
                     static_cast<CMPISint32>(r.getAvailableMemory(mem) == MRA_STATUS_SUCCESS ? mem : -1));
    inst.addProperty("HealthState", static_cast<CMPIUint16>(r.getHealthState(u16) == MRA_STATUS_SUCCESS ? u16 : 0));
    addRecordStatus(inst, _log, r,
                    "MemoryBoardMRADataObject didn't give same number of elements for getOperationStatus (%d "
                    "elements) does not getStatusDescriptions (%d elements)",
                    _firstStatus, _status);
    return inst;
}

// ---- the board's slot -----------------------------------------------------------

const std::string KAV_MemoryBoardSlot::_name = "KAV_MemoryBoardSlot";

// The slot receives the same number and record as its board; the class name passed to the base is
// what differs.
KAV_MemoryBoardSlot::KAV_MemoryBoardSlot(Logger& log, const std::string& nameSpace, int boardNumber,
                                         const MemoryMRAMemBoardSlotObject& rec)
    : TaggedMemoryInstance(log, nameSpace, _name, boardNumber, rec)
{
}

void KAV_MemoryBoardSlot::getCaption(std::string& caption)
{
    caption = locatedCaption(_rec, "Memory Board Slot ", "Memory Board Slot Unknown", _id);
}

CmpiInstance KAV_MemoryBoardSlot::getInstance()
{
    CmpiInstance inst = makeCmpiInstance(CmpiBroker(KAVUtil::getBroker()), getPath());
    std::string caption;
    getCaption(caption);
    unsigned short number = 0;
    // The result is kept because it decides two things: Number falls back to 0 without it, and
    // only a slot without a number gets ConnectorType and OtherTypeDescription.
    bool haveNumber = _rec.getNumber(number) == MRA_STATUS_SUCCESS;
    inst.addProperty("CreationClassName", _name);
    inst.addProperty("Number", static_cast<CMPIUint16>(haveNumber ? number : 0));
    inst.addProperty("Tag", tag());
    inst.addProperty("Name", caption);
    inst.addProperty("Caption", caption);
    inst.addProperty("ElementName", caption);
    inst.addProperty("Description", caption);
    if (!haveNumber) {
        inst.addProperty("ConnectorType", uint16Array({1}));
        inst.addProperty("OtherTypeDescription", caption);
    }
    unsigned short u16 = 0;
    inst.addProperty("ConnectorLayout",
                     static_cast<CMPIUint16>(_rec.getConnectorLayout(u16) == MRA_STATUS_SUCCESS ? u16 : 1));
    // Gender and hot-plug support are fixed here and not read from the record.
    inst.addProperty("ConnectorGender", static_cast<CMPIUint16>(SlotConnectorGenderFemale));
    inst.addProperty("ConnectorDescription", caption);
    inst.addProperty("SupportsHotPlug", false);
    inst.addProperty("OtherIdentifyingInfo", caption);
    inst.addProperty("Description", caption);
    addSlotStatus(inst, _log, _rec,
                  "MemoryMRAMemBoardSlotObject didn't give same number of elements for getOperationStatus (%d "
                  "elements) does not getStatusDescriptions (%d elements)",
                  _firstStatus, _status);
    return inst;
}

// ---- the slot's location --------------------------------------------------------

const std::string KAV_MemoryBoardSlotLocation::_name = "KAV_MemoryBoardSlotLocation";

KAV_MemoryBoardSlotLocation::KAV_MemoryBoardSlotLocation(Logger& log, const std::string& nameSpace, int boardNumber,
                                                         const MemoryMRAMemBoardSlotObject& rec)
    : MemorySlotLocationInstance(log, nameSpace, _name, boardNumber, rec)
{
}

// Describes the place, not the slot. The caption is built from slotLocation() in all cases, with
// no separate wording here for an unknown location.
CmpiInstance KAV_MemoryBoardSlotLocation::getInstance()
{
    physloc_t loc = slotLocation();
    unsigned char proc = 0;
    std::string caption = "Memory Board Slot Location " + KAVPhysloc::physlocToHWLocation(loc) +
                          processorSuffix(_rec.getProcNumber(proc), proc);
    // locationInstance assembles the instance; this class supplies the caption and picks 13 or 9
    // by whether processor numbers are in use.
    return locationInstance(_log, _nameSpace, _name, loc, _id, caption, gMem_UseProcessorNumbers() ? 13 : 9,
                            "lengths do not match for indexed arrays locationInfo and LocationInfoDesc.",
                            "lengths do not match for indexed arrays LocationInfo and LocationInfoDesc.");
}

} // namespace KAV

/*
 * Builds the CMPI instances for a memory module socket and for its physical location, both from
 * the same kind of record. The socket instance uses one caption for five properties, while the
 * location instance hands its position and caption to the shared locationInstance. The two differ
 * on failure: an unreadable socket number merely drops a property, whereas location data that
 * cannot be built makes locationInstance throw a CmpiStatus.
 */
#include "KAV_MemoryModuleSlot.h"

#include "KAVPhysloc.h"
#include "MemoryClass.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_MemoryModuleSlot::_name = "KAV_MemoryModuleSlot";

KAV_MemoryModuleSlot::KAV_MemoryModuleSlot(Logger& log, const std::string& nameSpace, int id,
                                           const MemoryMRAMemModuleSlotObject& rec)
    : TaggedMemoryInstance(log, nameSpace, _name, id, rec)
{
}

void KAV_MemoryModuleSlot::getCaption(std::string& caption)
{
    caption = locatedCaption(_rec, "Memory Module ", "Memory Module Socket Unknown", _id);
}

CmpiInstance KAV_MemoryModuleSlot::getInstance()
{
    CmpiInstance inst = makeCmpiInstance(CmpiBroker(KAVUtil::getBroker()), getPath());
    std::string caption;
    getCaption(caption);
    inst.addProperty("CreationClassName", _name);
    inst.addProperty("Tag", tag());
    inst.addProperty("Name", caption);
    inst.addProperty("Caption", caption);
    inst.addProperty("ElementName", caption);
    inst.addProperty("Description", caption);
    unsigned short number = 0;
    // Number is omitted when the read fails, since a 0 could be taken for a socket number.
    if (_rec.getSocketNumber(number) == MRA_STATUS_SUCCESS)
        inst.addProperty("Number", static_cast<CMPIUint16>(number));
    // Gender and layout are fixed for each socket and do not come from the record.
    inst.addProperty("ConnectorGender", static_cast<CMPIUint16>(SlotConnectorGenderFemale));
    inst.addProperty("ConnectorLayout", static_cast<CMPIUint16>(SlotConnectorLayoutOther));
    inst.addProperty("ConnectorDescription", caption);
    // Sockets go through addSlotStatus where modules use addRecordStatus; the format must keep its
    // two %d places, for the two list lengths.
    addSlotStatus(inst, _log, _rec,
                  "MemoryModuleMRADataObject didn't give same number of elements for getOperationStatus (%d "
                  "elements) does not getStatusDescriptions (%d elements)",
                  _firstStatus, _status);
    return inst;
}

// ---- the socket's location ------------------------------------------------------

const std::string KAV_MemoryModuleSlotLocation::_name = "KAV_MemoryModuleSlotLocation";

KAV_MemoryModuleSlotLocation::KAV_MemoryModuleSlotLocation(Logger& log, const std::string& nameSpace, int id,
                                                           const MemoryMRAMemModuleSlotObject& rec)
    : MemorySlotLocationInstance(log, nameSpace, _name, id, rec)
{
}

CmpiInstance KAV_MemoryModuleSlotLocation::getInstance()
{
    physloc_t loc = slotLocation();
    unsigned char proc = 0;
    std::string caption = "Memory Module Socket Location " + KAVPhysloc::physlocToHWLocation(loc) +
                          processorSuffix(_rec.getProcNumber(proc), proc);
    // The first text goes to the log and the second into the thrown status; 8 is published as
    // ElementLocationTagDesc.
    return locationInstance(_log, _nameSpace, _name, loc, _id, caption, 8,
                            "lengths do not match for indexed arrays LocationInfo and LocationInfoDesc.",
                            "lengths do not match for index arrays LocationInfo and LocationInfoDesc.");
}

} // namespace KAV

#include "KAV_MemoryModuleSlot.h"

#include "KAVPhysloc.h"
#include "MemoryClass.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_MemoryModuleSlot::_name = "KAV_MemoryModuleSlot";

KAV_MemoryModuleSlot::KAV_MemoryModuleSlot(Logger& log, const std::string& nameSpace, int id,
                                           const MemoryMRAMemModuleSlotObject& rec)
    : _nameSpace(nameSpace), _log(classLogger(log, _name)), _id(id), _firstStatus(true), _status(2),
      _moduleSlotDO(rec)
{
    _log.info("cxtor()");
}

KAV_MemoryModuleSlot::~KAV_MemoryModuleSlot()
{
    _log.info("dxtor()");
}

std::string KAV_MemoryModuleSlot::tag()
{
    physloc_t loc;
    if (_moduleSlotDO.getPhysLoc(loc) != MRA_STATUS_SUCCESS)
        loc = unsetPhysloc();
    return KAVPhysloc::physlocToUniqueID(_name, loc, _id);
}

CmpiObjectPath KAV_MemoryModuleSlot::getPath()
{
    return tagPath(_nameSpace, _name, tag());
}

void KAV_MemoryModuleSlot::getCaption(std::string& caption)
{
    caption = locatedCaption(_moduleSlotDO, "Memory Module ", "Memory Module Socket Unknown", _id);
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
    if (_moduleSlotDO.getSocketNumber(number) == MRA_STATUS_SUCCESS)
        inst.addProperty("Number", static_cast<CMPIUint16>(number));
    inst.addProperty("ConnectorGender", static_cast<CMPIUint16>(SlotConnectorGenderFemale));
    inst.addProperty("ConnectorLayout", static_cast<CMPIUint16>(SlotConnectorLayoutOther));
    inst.addProperty("ConnectorDescription", caption);
    addSlotStatus(inst, _log, _moduleSlotDO,
                  "MemoryModuleMRADataObject didn't give same number of elements for getOperationStatus (%d "
                  "elements) does not getStatusDescriptions (%d elements)",
                  _firstStatus, _status);
    return inst;
}

// ---- the socket's location ------------------------------------------------------

const std::string KAV_MemoryModuleSlotLocation::_name = "KAV_MemoryModuleSlotLocation";

KAV_MemoryModuleSlotLocation::KAV_MemoryModuleSlotLocation(Logger& log, const std::string& nameSpace, int id,
                                                           const MemoryMRAMemModuleSlotObject& rec)
    : _nameSpace(nameSpace), _log(classLogger(log, _name)), _id(id), _moduleSlotDO(rec)
{
    _log.info("cxtor()");
}

KAV_MemoryModuleSlotLocation::~KAV_MemoryModuleSlotLocation()
{
    _log.info("dxtor()");
}

physloc_t KAV_MemoryModuleSlotLocation::slotLocation() const
{
    physloc_t loc;
    if (_moduleSlotDO.getSlotPhysLoc(loc) != MRA_STATUS_SUCCESS)
        loc = unsetPhysloc();
    return loc;
}

CmpiObjectPath KAV_MemoryModuleSlotLocation::getPath()
{
    return locationPath(_nameSpace, _name, slotLocation(), _id);
}

CmpiInstance KAV_MemoryModuleSlotLocation::getInstance()
{
    physloc_t loc = slotLocation();
    unsigned char proc = 0;
    std::string caption = "Memory Module Socket Location " + KAVPhysloc::physlocToHWLocation(loc) +
                          processorSuffix(_moduleSlotDO.getProcNumber(proc), proc);
    return locationInstance(_log, _nameSpace, _name, loc, _id, caption, 8,
                            "lengths do not match for indexed arrays LocationInfo and LocationInfoDesc.",
                            "lengths do not match for index arrays LocationInfo and LocationInfoDesc.");
}

} // namespace KAV

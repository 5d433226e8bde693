/*
 * Turns the record of one memory module into a CMPI instance. getInstance starts from the path of
 * the tagged base class, uses one caption for four naming properties, then copies the record's
 * values getter by getter. Each getter reports its own status, so one unreadable value does not
 * stop the rest; depending on the property it is left out, set to 0 or set to the text
 * unavailable. The status properties come last, through addRecordStatus, which is also given
 * _firstStatus and _status.
 */
#include "KAV_MemoryModule.h"

#include "KAVPhysloc.h"
#include "MemoryClass.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_MemoryModule::_name = "KAV_MemoryModule";

KAV_MemoryModule::KAV_MemoryModule(Logger& log, const std::string& nameSpace, int id,
                                   const MemoryMRAMemModuleSlotObject& rec)
    : TaggedMemoryInstance(log, nameSpace, _name, id, rec)
{
}

void KAV_MemoryModule::getCaption(std::string& caption)
{
    caption = locatedCaption(_rec, "Physical Memory Module ", "Physical Memory Module Unknown", _id);
}

CmpiInstance KAV_MemoryModule::getInstance()
{
    CmpiInstance inst = makeCmpiInstance(CmpiBroker(KAVUtil::getBroker()), getPath());
    const MemoryMRAMemModuleSlotObject& r = _rec;
    std::string caption;
    getCaption(caption);
    inst.addProperty("CreationClassName", _name);
    inst.addProperty("Tag", tag());
    inst.addProperty("Name", caption);
    inst.addProperty("Caption", caption);
    inst.addProperty("Description", caption);
    inst.addProperty("ElementName", caption);
    inst.addProperty("FormFactor", static_cast<CMPIUint16>(MemoryFormFactorDIMM));
    // Speed is reported in one of two exclusive ways. If the record has a maximum of 3200,
    // MaxMemorySpeed is 3200, IsSpeedInMhz true and Speed 0. Otherwise Speed carries getSpeed's
    // value, or 0 if that fails too, with IsSpeedInMhz false and MaxMemorySpeed 0.
    unsigned int maxSpeed = 0;
    if (r.getMaxMemSpeed(maxSpeed) == MRA_STATUS_SUCCESS) {
        inst.addProperty("MaxMemorySpeed", static_cast<CMPIUint32>(maxSpeed));
        inst.addProperty("IsSpeedInMhz", true);
        inst.addProperty("Speed", static_cast<CMPIUint32>(0));
    } else {
        unsigned int speed = 0;
        if (r.getSpeed(speed) != MRA_STATUS_SUCCESS)
            speed = 0;
        inst.addProperty("Speed", static_cast<CMPIUint32>(speed));
        inst.addProperty("IsSpeedInMhz", false);
        inst.addProperty("MaxMemorySpeed", static_cast<CMPIUint32>(0));
    }
    // The getters below reuse these variables, so a value is taken from them just after a
    // successful call; without the check the previous getter's result could be published.
    unsigned short u16 = 0;
    unsigned int u32 = 0;
    std::string text;
    if (r.getType(u16) == MRA_STATUS_SUCCESS)
        inst.addProperty("Type", static_cast<CMPIUint16>(u16));
    inst.addProperty("MinimumVoltage", static_cast<CMPIUint32>(r.getMinVoltage(u32) == MRA_STATUS_SUCCESS ? u32 : 0));
    inst.addProperty("Ranks", static_cast<CMPIUint16>(r.getRank(u16) == MRA_STATUS_SUCCESS ? u16 : 0));
    if (r.getTechnology(u16) == MRA_STATUS_SUCCESS)
        inst.addProperty("Technology", static_cast<CMPIUint16>(u16));
    inst.addProperty("BankLabel", r.getBankLabel(text) == MRA_STATUS_SUCCESS ? text : std::string("unavailable"));
    inst.addProperty("Model", "unavailable");
    inst.addProperty("SerialNumber", r.getSerialNumber(text) == MRA_STATUS_SUCCESS ? text : std::string("unavailable"));
    inst.addProperty("PartNumber", r.getPartNumber(text) == MRA_STATUS_SUCCESS ? text : std::string("unavailable"));
    inst.addProperty("Manufacturer", r.getManufacturer(text) == MRA_STATUS_SUCCESS ? text : std::string("unavailable"));
    if (r.getInterleavePosition(u32) == MRA_STATUS_SUCCESS)
        inst.addProperty("InterleavePosition", static_cast<CMPIUint32>(u32));
    if (r.getPositionInRow(u32) == MRA_STATUS_SUCCESS)
        inst.addProperty("PositionInRow", static_cast<CMPIUint32>(u32));
    inst.addProperty("SKU", "unavailable");
    // The record counts in megabytes and the property in bytes: 16384 becomes 17179869184, which
    // needs 64 bits.
    unsigned long long mb = 0;
    inst.addProperty("Capacity",
                     static_cast<CMPIUint64>(r.getCapacity(mb) == MRA_STATUS_SUCCESS ? mb * 1048576ULL : 0ULL));
    inst.addProperty("DataWidth", static_cast<CMPIUint16>(r.getDataWidth(u16) == MRA_STATUS_SUCCESS ? u16 : 0));
    inst.addProperty("TotalWidth", static_cast<CMPIUint16>(r.getTotalWidth(u16) == MRA_STATUS_SUCCESS ? u16 : 0));
    // The getter takes the enum type, so the value has its own variable and is cast to unsigned to
    // match the 0u of the other branch.
    KAV::removalConditions removal = static_cast<KAV::removalConditions>(0);
    inst.addProperty("RemovalConditions",
                     static_cast<CMPIUint16>(r.getRemovalConditions(removal) == MRA_STATUS_SUCCESS ? static_cast<unsigned>(removal) : 0u));
    // Left out when the read fails, so a client sees no Spd property rather than an empty array.
    std::vector<unsigned char> spd;
    if (r.getSpd(spd) == MRA_STATUS_SUCCESS)
        inst.addProperty("Spd", uint8Array(spd));
    inst.addProperty("MemoryType", static_cast<CMPIUint16>(r.getMemoryType(u16) == MRA_STATUS_SUCCESS ? u16 : 0));
    inst.addProperty("HealthState", static_cast<CMPIUint16>(r.getHealthState(u16) == MRA_STATUS_SUCCESS ? u16 : 0));
    addRecordStatus(inst, _log, r,
                    "MemoryModuleMRADataObject didn't give same number of elements for getOperationStatus (%d "
                    "elements) does not getStatusDescriptions (%d elements)",
                    _firstStatus, _status);
    return inst;
}

} // namespace KAV

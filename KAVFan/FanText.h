#ifndef KAV_FANTEXT_H
#define KAV_FANTEXT_H
// Texts and status values the fan classes share.

#include <string>

#include "CmpiCpp.h"
#include "KAVPhysloc.h"
#include "KAVUtil.h"
#include "ManagedResourceAdapters/FanMRA/FanMRA.h"

namespace KAV {
namespace FanText {

// The fan's location text.
inline std::string location(FanMRADataObject& rec)
{
    physloc_t loc;
    rec.getPhysLoc(loc);
    return KAVPhysloc::physlocToHWLocation(loc);
}

inline std::string name(FanMRADataObject& rec)
{
    std::string n;
    rec.getFanName(n);
    return n;
}

// The fan's name, " at " and its location.
inline std::string element(FanMRADataObject& rec)
{
    return name(rec) + " at " + location(rec);
}

struct TypeRow {
    CMPIUint16 fanType;
    const char* place;
};

inline TypeRow type(FanMRADataObject& rec)
{
    fanTypeEnum t = fanUnknown;
    if (rec.getFanType(t) != MRA_STATUS_SUCCESS)
        t = fanUnknown;
    switch (t) {
    case fanCPU: return {22, "Processor. "};
    case fanChassis: return {11, "Chassis. "};
    case fanPowerSupply: return {9, "Power Supply Bays. "};
    case fanMemoryBoard: return {6, "Memory Board. "};
    case fanSoftwareDefined: return {31, "Software Defined. "};
    default: return {0, "Unknown. "};
    }
}

struct StatusRow {
    CMPIUint16 operational;
    const char* description;
    CMPIUint16 health;
    const char* status;
};

inline StatusRow status(fanStatusEnum s)
{
    switch (s) {
    case fanOK: return {2, "Fan is operating properly", 5, "OK"};
    case fanDegraded: return {3, "Fan is degraded", 10, "Degraded"};
    case fanFailed: return {6, "Fan has failed", 20, "Error"};
    default: return {0, "Fan status is unknown", 0, "Unknown"};
    }
}

// "OperationalStatus", "StatusDescriptions", "HealthState" and "Status"
// are set together; order: health and status first, then the arrays.
inline void addStatus(CmpiCpp::CmpiInstance& inst, CMPIUint16 operational, const std::string& description,
                      CMPIUint16 health, const char* status)
{
    CmpiCpp::CmpiBroker broker(KAVUtil::getBroker());
    inst.addProperty("HealthState", health);
    inst.addProperty("Status", status);
    CmpiCpp::CmpiArray op = CmpiCpp::makeCmpiArray(broker, 1, CMPI_uint16);
    op.setElementAt(0, operational);
    inst.addProperty("OperationalStatus", op);
    CmpiCpp::CmpiArray sd = CmpiCpp::makeCmpiArray(broker, 1, CMPI_string);
    sd.setElementAt(0, description);
    inst.addProperty("StatusDescriptions", sd);
}

inline std::string uniqueID(const std::string& className, int id)
{
    return KAVPhysloc::physlocToUniqueID(className, BMC_physloc_NULL, id);
}

} // namespace FanText
} // namespace KAV

#endif

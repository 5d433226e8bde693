#include "KAV_CobaltStorageVolumeIndication.h"

namespace KAV {

const std::string KAV_CobaltStorageVolumeIndication::_name = "KAV_CobaltStorageVolumeIndication";

namespace {

struct VolumeTrapRow {
    int event;
    int flags;
    int status; // -1: by the extended status
};

const VolumeTrapRow volumeTraps[] = {
    {1, 8, 2},  {2, 16, -1}, {3, 12, -1}, {4, 12, 15}, {5, 12, 12}, {6, 12, 14}, {7, 12, 13},
    {8, 16, 20}, {9, 12, 1}, {10, 16, 24}, {11, 12, 18}, {12, 12, 19}, {13, 12, 1},
};

// A degraded logical drive's status in the trap, by its own status.
const std::pair<int, int> degradedStatus[] = {{32768, 9}, {32770, 10}, {32771, 11}, {32772, 5}, {32773, 4},
                                              {32776, 6}, {32777, 7}, {32778, 8},  {32779, 16}};

const std::string ctlrOid = "1.3.6.1.4.1.47011.3.2.2.1.1.";
const std::string volumeOid = "1.3.6.1.4.1.47011.3.2.3.1.1.";

int statusOf(int event, int extendedStatus)
{
    if (event == KAV_CobaltStorageVolumeIndication::StorageVolumeError)
        return extendedStatus == 4 ? 3 : 1;
    for (const auto& d : degradedStatus)
        if (d.first == extendedStatus)
            return d.second;
    return 1;
}

std::vector<unsigned> asUint16(const std::vector<int>& values)
{
    std::vector<unsigned> out;
    for (int v : values)
        out.push_back(static_cast<uint16_t>(v));
    return out;
}

} // namespace

KAV_CobaltStorageVolumeIndication::KAV_CobaltStorageVolumeIndication(Logger& log, const std::string& nameSpace)
    : HardwareIndicationSender(log, nameSpace, _name, "Cobalt Storage Volume", -1, 7)
{
    _log.info("Creating Cobalt Indication Storage Volume DB");
}

TrapPlan KAV_CobaltStorageVolumeIndication::trapPlan(int eventID, const std::string& logicalLocation,
                                                     int controllerIndex, int driveIndex, int extendedStatus)
{
    for (const VolumeTrapRow& row : volumeTraps) {
        if (row.event != eventID)
            continue;
        TrapPlan plan = TrapPlan::withCommonParts(3034, row.flags, 7);
        int l = driveIndex + 1;
        const std::string cl = "." + std::to_string(controllerIndex) + "." + std::to_string(l);
        int status = row.status >= 0 ? row.status : statusOf(eventID, extendedStatus);
        addTrapElements(plan,
                        {{"vlrDaCtrlrHwLocation", ctlrOid + "20." + std::to_string(controllerIndex), true, 0,
                          logicalLocation},
                         {"vlrDaLogDrvCtlrIndex", volumeOid + "1" + cl, false, controllerIndex, ""},
                         {"vrlDaLogDrvIndex", volumeOid + "2" + cl, false, l, ""},
                         {"vlrDaLogDrvStatus", volumeOid + "4" + cl, false, status, ""}});
        return plan;
    }
    return TrapPlan();
}

void KAV_CobaltStorageVolumeIndication::sendIndication(int eventID, const std::string& logicalLocation,
                                                       int controllerIndex, int driveIndex, int extendedStatus,
                                                       const std::vector<int>& oldOpStatus,
                                                       const std::vector<int>& newOpStatus,
                                                       const std::string& failureDescription,
                                                       const std::string& cbAME, const CmpiCpp::CmpiContext& context)
{
    TrapPlan plan = trapPlan(eventID, logicalLocation, controllerIndex, driveIndex, extendedStatus);
    plan.numberedDescription = false;
    plan.hwLogicalLocation = logicalLocation;
    _log.info("set variable names: %s", failureDescription.c_str());
    if (!failureDescription.empty())
        plan.variables = {{"FailureDescription", 1, failureDescription}};
    if (!newOpStatus.empty()) {
        plan.uint16Arrays.push_back({"DeviceOperationalStatus", asUint16(newOpStatus)});
        if (!oldOpStatus.empty())
            plan.uint16Arrays.push_back({"DeviceOperationalStatusPrevious", asUint16(oldOpStatus)});
    }
    _log.info("Cobalt Storage Volume - populating SNMP trap info");
    send(eventID, driveIndex, cbAME, plan, context);
}

} // namespace KAV

#include "KAV_CobaltStorageEnclosureTempIndication.h"

namespace KAV {

const std::string KAV_CobaltStorageEnclosureTempIndication::_name = "KAV_CobaltStorageEnclosureTempIndication";

namespace {

struct TempTrapRow {
    int event;
    uint32_t trapId;
    int flags;
    int status;
};

const TempTrapRow tempTraps[] = {{7, 8011, 8, 2}, {8, 8010, 12, 3}, {9, 8009, 16, 4}};

} // namespace

KAV_CobaltStorageEnclosureTempIndication::KAV_CobaltStorageEnclosureTempIndication(Logger& log,
                                                                                   const std::string& nameSpace)
    : HardwareIndicationSender(log, nameSpace, _name, "Cobalt", -1, 4)
{
    _log.info("Creating Cobalt Indication DB");
}

TrapPlan KAV_CobaltStorageEnclosureTempIndication::trapPlan(int eventID, int controllerIndex, int boxNumber)
{
    for (const TempTrapRow& row : tempTraps) {
        if (row.event != eventID)
            continue;
        TrapPlan plan = TrapPlan::withCommonParts(row.trapId, row.flags, 4);
        std::string oid = "1.3.6.1.4.1.47011.8.2.1.1.9." + std::to_string(controllerIndex) + "." +
                          std::to_string(boxNumber + 1);
        addTrapElements(plan, {{"vlrCBEncTempTrapStatus", oid, false, row.status, ""}});
        return plan;
    }
    return TrapPlan();
}

void KAV_CobaltStorageEnclosureTempIndication::sendIndication(int eventID, const std::string& logicalLocation,
                                                              const std::string& serialNumber,
                                                              const std::string& deviceModel, int controllerIndex,
                                                              int boxNumber, const std::string& cbAME,
                                                              const CmpiCpp::CmpiContext& context)
{
    TrapPlan plan = trapPlan(eventID, controllerIndex, boxNumber);
    plan.numberedDescription = false;
    plan.hwLogicalLocation = logicalLocation;
    if (!serialNumber.empty())
        plan.hwSerialNumber = "Cobalt Enclosure:" + serialNumber;
    plan.deviceModel = deviceModel;
    _log.info("Cobalt Enclosure - populating SNMP trap info");
    send(eventID, boxNumber, cbAME, plan, context);
}

} // namespace KAV

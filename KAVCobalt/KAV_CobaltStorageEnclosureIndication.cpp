#include "KAV_CobaltStorageEnclosureIndication.h"

namespace KAV {

const std::string KAV_CobaltStorageEnclosureIndication::_name = "KAV_CobaltStorageEnclosureIndication";

namespace {

struct EnclosureTrapRow {
    int event;
    uint32_t trapId;
    int flags;
    int status;
    int column; // the status's column in the box table
};

const EnclosureTrapRow enclosureTraps[] = {
    {1, 8031, 12, 3, 11}, {2, 8031, 8, 2, 11},  {3, 8031, 12, 3, 11},
    {4, 8029, 8, 2, 7},   {5, 8029, 12, 5, 7}, {6, 8029, 16, 3, 7},
};

const std::string boxOid = "1.3.6.1.4.1.47011.8.2.1.1.";

} // namespace

KAV_CobaltStorageEnclosureIndication::KAV_CobaltStorageEnclosureIndication(Logger& log, const std::string& nameSpace)
    : HardwareIndicationSender(log, nameSpace, _name, "Cobalt", -1, 11)
{
    _log.info("Creating Cobalt Indication DB");
}

TrapPlan KAV_CobaltStorageEnclosureIndication::trapPlan(int eventID, const std::string& logicalLocation,
                                                        const std::string& controllerLogicalLocation,
                                                        const std::string& serialNumber,
                                                        const std::string& deviceModel, const std::string& vendor,
                                                        int controllerIndex, int boxNumber)
{
    for (const EnclosureTrapRow& row : enclosureTraps) {
        if (row.event != eventID)
            continue;
        TrapPlan plan = TrapPlan::withCommonParts(row.trapId, row.flags, 11);
        int b = boxNumber + 1;
        const std::string cb = "." + std::to_string(controllerIndex) + "." + std::to_string(b);
        addTrapElements(plan, {{"vlrSsBoxCntlrHwLocation", boxOid + "18" + cb, true, 0, controllerLogicalLocation},
                               {"vlrSsBoxCntlrIndex", boxOid + "1" + cb, false, controllerIndex, ""},
                               {"vlrSsBoxBusIndex", boxOid + "2" + cb, false, b, ""},
                               {"vlrSsBoxVendor", boxOid + "6" + cb, true, 0, vendor},
                               {"vlrSsBoxModel", boxOid + "4" + cb, true, 0, deviceModel},
                               {"vlrSsBoxSerialNumber", boxOid + "17" + cb, true, 0, serialNumber},
                               {"vlrSsBoxFanorPowerSupplyStatus", boxOid + std::to_string(row.column) + cb, false,
                                row.status, ""},
                               {"vlrSsBoxLocationString", boxOid + "23" + cb, true, 0, logicalLocation}});
        return plan;
    }
    return TrapPlan();
}

void KAV_CobaltStorageEnclosureIndication::sendIndication(int eventID, const std::string& logicalLocation,
                                                          std::string controllerLogicalLocation,
                                                          const std::string& serialNumber,
                                                          const std::string& deviceModel, std::string vendor,
                                                          int controllerIndex, int boxNumber,
                                                          const std::string& cbAME,
                                                          const CmpiCpp::CmpiContext& context)
{
    TrapPlan plan = trapPlan(eventID, logicalLocation, controllerLogicalLocation, serialNumber, deviceModel, vendor,
                             controllerIndex, boxNumber);
    plan.numberedDescription = false;
    plan.hwLogicalLocation = logicalLocation;
    if (!serialNumber.empty())
        plan.hwSerialNumber = "Cobalt Enclosure:" + serialNumber;
    plan.deviceModel = deviceModel;
    _log.info("Cobalt Enclosure - populating SNMP trap info");
    send(eventID, boxNumber, cbAME, plan, context);
}

} // namespace KAV

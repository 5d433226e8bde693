#include "KAV_CobaltDiskDriveIndication.h"

namespace KAV {

const std::string KAV_CobaltDiskDriveIndication::_name = "KAV_CobaltDiskDriveIndication";

namespace {

struct DriveTrapRow {
    int event;
    uint32_t trapId;
    int flags;
    bool sendsFailureCode;
    int driveStatus;
};

const DriveTrapRow driveTraps[] = {
    {KAV_CobaltDiskDriveIndication::PhysicalDiskOk, 3046, 8, false, 2},
    {KAV_CobaltDiskDriveIndication::PhysicalDiskError, 3046, 16, true, 3},
    {KAV_CobaltDiskDriveIndication::PhysicalDiskPredictiveFailure, 3046, 12, false, 4},
    {KAV_CobaltDiskDriveIndication::PhysicalDiskDegraded, 3046, 12, true, 1},
    {KAV_CobaltDiskDriveIndication::PhysicalDiskSSDWearOut, 3049, 12, false, 8},
    {KAV_CobaltDiskDriveIndication::PhysicalDiskNonAuthenticated, 3046, 16, false, 9},
    {KAV_CobaltDiskDriveIndication::PhysicalDiskSSDWearOutOK, 3049, 16, false, 4},
    {KAV_CobaltDiskDriveIndication::PhysicalDiskSSDWearOut2PercentThreshold, 3049, 16, false, 4},
    {KAV_CobaltDiskDriveIndication::PhysicalDiskSSDWearOut5PercentThreshold, 3049, 16, false, 4},
    {KAV_CobaltDiskDriveIndication::PhysicalDiskSSDWearOut56DayThreshold, 3049, 16, false, 4},
    {KAV_CobaltDiskDriveIndication::PhysicalDiskEraseInProgress, 3046, 12, false, 5},
    {KAV_CobaltDiskDriveIndication::PhysicalDiskEraseCompleted, 3046, 12, false, 6},
};

const uint16_t queuedForSecureErase = 0x8000;
const uint16_t physicalPathInError = 0x8003;
const std::string ctlrOid = "1.3.6.1.4.1.47011.3.2.2.1.1.";
const std::string driveOid = "1.3.6.1.4.1.47011.3.2.5.1.1.";

} // namespace

KAV_CobaltDiskDriveIndication::KAV_CobaltDiskDriveIndication(Logger& log, const std::string& nameSpace)
    : HardwareIndicationSender(log, nameSpace, _name, "Cobalt", -1, 15)
{
    _log.info("Creating Cobalt Indication DB");
}

bool KAV_CobaltDiskDriveIndication::trapPlan(int eventID, uint16_t oldStatus, uint16_t newStatus,
                                             const std::string& firmwareVersion, const std::string& logicalLocation,
                                             const std::string& controllerLogicalLocation,
                                             const std::string& serialNumber, const std::string& deviceModel,
                                             int controllerIndex, int driveIndex, uint16_t driveInterface,
                                             uint16_t failureCode, int boxNumber, TrapPlan& plan)
{
    // A path coming back is no drive event of its own.
    if (eventID == PhysicalDiskOk && oldStatus == physicalPathInError)
        return false;
    if (eventID == PhysicalDiskDegraded && newStatus == physicalPathInError && oldStatus == 1)
        return false;
    for (const DriveTrapRow& row : driveTraps) {
        if (row.event != eventID)
            continue;
        int flags = row.flags;
        int code = row.sendsFailureCode ? failureCode : 0;
        int status = row.driveStatus;
        if (eventID == PhysicalDiskDegraded && newStatus == queuedForSecureErase) {
            status = 7;
        } else if (eventID == PhysicalDiskDegraded && newStatus == physicalPathInError) {
            flags = 8;
            code = 0;
            status = 2;
        }
        plan = TrapPlan::withCommonParts(row.trapId, flags, 15);
        const std::string cd = "." + std::to_string(controllerIndex) + "." + std::to_string(driveIndex);
        int driveType = driveInterface == 2 ? 3 : driveInterface == 3 ? 4 : 1;
        std::vector<TrapElement> elements = {
            {"vlrDaCntlrHwLocation", ctlrOid + "20." + std::to_string(controllerIndex), true, 0,
             controllerLogicalLocation},
            {"vlrDaPhyDrvCntlrIndex", driveOid + "1" + cd, false, controllerIndex, ""},
            {"vlrDaPhyDrvIndex", driveOid + "2" + cd, false, driveIndex, ""},
            {"vlrDaPhyDrvLocationString", driveOid + "64" + cd, true, 0, logicalLocation},
            {"vlrDaPhyDrvType", driveOid + "60" + cd, false, driveType, ""},
            {"vlrDaPhyDrvModel", driveOid + "3" + cd, true, 0, deviceModel},
            {"vlrDaPhyDrvFWRev", driveOid + "4" + cd, true, 0, firmwareVersion},
            {"vlrDaPhyDrvSerialNum", driveOid + "51" + cd, true, 0, serialNumber},
            {"vlrDaPhyDrvFailureCode", driveOid + "55" + cd, false, code, "", 2},
            {"vlrDaPhyDrvStatus", driveOid + "37" + cd, false, status, ""},
            {"vlrDaPhyDrvBusNumber", driveOid + "50" + cd, false, boxNumber, ""},
        };
        if (row.trapId == 3049)
            elements.push_back({"vlrDaPhyDrvSSDWearStatus", driveOid + "73" + cd, false, newStatus, ""});
        addTrapElements(plan, elements);
        return true;
    }
    plan = TrapPlan();
    return true;
}

void KAV_CobaltDiskDriveIndication::sendIndication(
    int eventID, uint16_t oldStatus, uint16_t newStatus, const std::string& firmwareVersion,
    const std::string& logicalLocation, const std::string& physicalLocation,
    const std::string& controllerLogicalLocation, const std::string& serialNumber, const std::string& deviceModel,
    int controllerIndex, int driveIndex, uint16_t driveInterface, uint16_t failureCode, int boxNumber,
    const std::string& lastFailureReasonStr, const std::string& failureDescription, const std::string& cbAME,
    const CmpiCpp::CmpiContext& context)
{
    TrapPlan plan;
    if (!trapPlan(eventID, oldStatus, newStatus, firmwareVersion, logicalLocation, controllerLogicalLocation,
                  serialNumber, deviceModel, controllerIndex, driveIndex, driveInterface, failureCode, boxNumber,
                  plan)) {
        _log.info("Cobalt Disk Drive populating SNMP trap info");
        return;
    }
    plan.numberedDescription = false;
    if (!firmwareVersion.empty())
        plan.hwFirmwareVersion = "Cobalt Physical Drive:" + firmwareVersion;
    plan.hwLogicalLocation = logicalLocation;
    plan.hwPhysicalLocation = physicalLocation;
    plan.deviceControllerLogicalLocation = controllerLogicalLocation;
    if (!serialNumber.empty() && serialNumber.find("NoSerialNum") == std::string::npos)
        plan.hwSerialNumber = "Cobalt Physical Disk:" + serialNumber;
    plan.deviceModel = deviceModel;
    _log.info("set variable properties: Description: %s Drive Interface: %d", failureDescription.c_str(),
              static_cast<int>(driveInterface));
    if (!failureDescription.empty())
        plan.variables = {{"FailureDescription", 1, failureDescription},
                          {"DriveInterface", 4, std::to_string(driveInterface)},
                          {"LastFailureDescription", 1, lastFailureReasonStr}};
    _log.info("Cobalt Disk Drive populating SNMP trap info");
    send(eventID, driveIndex, cbAME, plan, context);
}

} // namespace KAV

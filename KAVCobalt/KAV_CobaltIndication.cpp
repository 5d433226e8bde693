#include "KAV_CobaltIndication.h"


namespace KAV {

const std::string KAV_CobaltIndication::_name = "KAV_CobaltIndication";

namespace {

struct ControllerTrapRow {
    int event;
    uint32_t trapId;
    int flags;
    int acceleratorStatus; // 0: the trap has no accelerator status and error code
};

const ControllerTrapRow controllerTraps[] = {
    {KAV_CobaltIndication::ControllerBatteryFailed, 3040, 16, 0},
    {KAV_CobaltIndication::ControllerCacheOk, 3038, 8, 3},
    {KAV_CobaltIndication::ControllerCacheTempDisabled, 3038, 8, 4},
    {KAV_CobaltIndication::ControllerCachePermDisabled, 3038, 12, 5},
    {KAV_CobaltIndication::ControllerCacheNotConfigured, 3038, 16, 9},
};

// Cache error codes 2 to 20 as the accelerator reports them.
const int acceleratorCodes[] = {15, 12, 4, 6, 9, 5, 5, 13, 10, 3, 8, 17, 2, 21, 25, 26, 27, 28, 29};

const std::string ctlrOid = "1.3.6.1.4.1.47011.3.2.2.1.1.";
const std::string accelOid = "1.3.6.1.4.1.47011.3.2.2.2.1.";

} // namespace

KAV_CobaltIndication::KAV_CobaltIndication(Logger& log, const std::string& nameSpace)
    : HardwareIndicationSender(log, nameSpace, _name, "Cobalt", CobaltHeartBeat, 10)
{
    _log.info("Creating Cobalt Indication DB");
}

int KAV_CobaltIndication::acceleratorErrorCode(int eventID, uint16_t cacheErrCode)
{
    if (eventID != ControllerCacheTempDisabled && eventID != ControllerCachePermDisabled)
        return 2;
    if (cacheErrCode < 2)
        return 2;
    if (cacheErrCode > 20)
        return 1;
    return acceleratorCodes[cacheErrCode - 2];
}

TrapPlan KAV_CobaltIndication::trapPlan(int eventID, int controllerIndex, uint16_t cacheErrCode,
                                        const std::string& logicalLocation, uint32_t cacheSizeTotal,
                                        const std::string& cacheSerialNumber)
{
    for (const ControllerTrapRow& row : controllerTraps) {
        if (row.event != eventID)
            continue;
        TrapPlan plan = TrapPlan::withCommonParts(row.trapId, row.flags, 10);
        const std::string c = "." + std::to_string(controllerIndex);
        std::vector<TrapElement> elements = {
            {"vlrDaCtrlrHwLocation", ctlrOid + "20" + c, true, 0, logicalLocation},
            {"vlrDaCtrlrModel", ctlrOid + "2" + c, true, 0, "27"},
            {"vrlDaAccelCtrlrIndex", accelOid + "1" + c, false, controllerIndex, ""},
            {"vlrDaAccelSerialNumber", accelOid + "11" + c, true, 0, cacheSerialNumber},
            {"vlrDaAccelTotalMemory", accelOid + "12" + c, false, static_cast<int>(cacheSizeTotal / 1024), ""},
        };
        if (row.acceleratorStatus != 0) {
            elements.push_back({"vrrDaAccelStatus", accelOid + "2" + c, false, row.acceleratorStatus, ""});
            elements.push_back({"vlrDaAccelErrCode", accelOid + "5" + c, false,
                                acceleratorErrorCode(eventID, cacheErrCode), ""});
        }
        addTrapElements(plan, elements);
        return plan;
    }
    return TrapPlan();
}

void KAV_CobaltIndication::sendIndication(int eventID, int controllerIndex, uint16_t cacheErrCode,
                                          const std::string& firmwareVersion, const std::string& logicalLocation,
                                          const std::string& manufacturer, const std::string& serialNumber,
                                          const std::string& deviceModel, const std::string& failureDescription,
                                          uint32_t cacheSizeTotal, const std::string& cacheSerialNumber,
                                          const std::string& cbAME, const CmpiCpp::CmpiContext& context)
{
    TrapPlan plan =
        trapPlan(eventID, controllerIndex, cacheErrCode, logicalLocation, cacheSizeTotal, cacheSerialNumber);
    addControllerParts(_log, plan,
                       {firmwareVersion, logicalLocation, manufacturer, serialNumber, deviceModel, failureDescription,
                        cacheSizeTotal, cacheSerialNumber});
    send(eventID, controllerIndex, cbAME, plan, context);
}

} // namespace KAV

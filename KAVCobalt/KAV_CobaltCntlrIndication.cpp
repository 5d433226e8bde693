#include "KAV_CobaltCntlrIndication.h"


namespace KAV {

const std::string KAV_CobaltCntlrIndication::_name = "KAV_CobaltCntlrIndication";

namespace {

struct StatusTrapRow {
    int event;
    int flags;
    int boardStatus;
};

const StatusTrapRow statusTraps[] = {
    {KAV_CobaltCntlrIndication::ControllerOk, 8, 2},
    {KAV_CobaltCntlrIndication::ControllerError, 16, 3},
};

const std::string ctlrOid = "1.3.6.1.4.1.47011.3.2.2.1.1.";

} // namespace

KAV_CobaltCntlrIndication::KAV_CobaltCntlrIndication(Logger& log, const std::string& nameSpace)
    : HardwareIndicationSender(log, nameSpace, _name, "Cobalt", -1, 5)
{
    _log.info("Creating Cobalt Indication DB");
}

TrapPlan KAV_CobaltCntlrIndication::trapPlan(int eventID, int controllerIndex, int controllerSlotNum)
{
    for (const StatusTrapRow& row : statusTraps) {
        if (row.event != eventID)
            continue;
        TrapPlan plan = TrapPlan::withCommonParts(3015, row.flags, 5);
        const std::string c = "." + std::to_string(controllerIndex);
        addTrapElements(plan, {{"vlrDaCtrlrSlot", ctlrOid + "5" + c, false, controllerSlotNum, ""},
                               {"vlrDaCtrlrBoardStatus", ctlrOid + "10" + c, false, row.boardStatus, ""}});
        return plan;
    }
    return TrapPlan();
}

void KAV_CobaltCntlrIndication::sendIndication(int eventID, int controllerIndex, int controllerSlotNum,
                                               const std::string& firmwareVersion,
                                               const std::string& logicalLocation, const std::string& manufacturer,
                                               const std::string& serialNumber, const std::string& deviceModel,
                                               const std::string& failureDescription, uint32_t cacheSizeTotal,
                                               const std::string& cacheSerialNumber, const std::string& cbAME,
                                               const CmpiCpp::CmpiContext& context)
{
    TrapPlan plan = trapPlan(eventID, controllerIndex, controllerSlotNum);
    addControllerParts(_log, plan,
                       {firmwareVersion, logicalLocation, manufacturer, serialNumber, deviceModel, failureDescription,
                        cacheSizeTotal, cacheSerialNumber});
    send(eventID, controllerIndex, cbAME, plan, context);
}

} // namespace KAV

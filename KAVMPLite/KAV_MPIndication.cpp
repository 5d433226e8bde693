/*
 * Maps a management processor event to an alert and, for the events in its table, to a trap with
 * an optional value. sendIndication passes its arguments through trapPlan and gives the result to
 * the inherited send, so trapPlan alone decides what an event carries.
 */
#include "KAV_MPIndication.h"

namespace KAV {

const std::string KAV_MPIndication::_name = "KAV_MPIndication";

namespace {

struct MPTrapRow {
    int event;
    uint32_t trapId;
    const char* valueOid; // the third binding's, or null
};

// The trap of each processor alarm; an event not listed has none.
const MPTrapRow mpTraps[] = {
    {KAV_MPIndication::MPUnauthorizedLoginAttempts, 9003, "1.3.6.1.4.1.47011.9.2.2.14"},
    {KAV_MPIndication::MPSelfTestError, 9005, "1.3.6.1.4.1.47011.9.2.2.9"},
    {KAV_MPIndication::MPInterfaceError, 9006, nullptr},
};

const unsigned oidCount = 4;

} // namespace

KAV_MPIndication::KAV_MPIndication(Logger& log, const std::string& nameSpace)
    : HardwareIndicationSender(log, nameSpace, _name, "MP", MPHeartBeat, oidCount)
{
}

// An event outside the table keeps the default plan and still gets the description settings at the
// end. Event 5 with data 3 gives trap 9003 with "varbind3" set to 3; event 7 gives trap 9006
// without a value.
TrapPlan KAV_MPIndication::trapPlan(int eventID, const std::string& descriptions, int data)
{
    TrapPlan plan;
    for (const MPTrapRow& row : mpTraps) {
        if (row.event != eventID)
            continue;
        plan = TrapPlan::withCommonParts(row.trapId, 8, oidCount);
        if (row.valueOid != nullptr) {
            plan.addNumber("varbind3", data);
            plan.bindings.push_back(integerBinding(row.valueOid, data));
            // Index 3 is the last of the oidCount slots, so the two have to change together.
            plan.oids[3] = row.valueOid;
        }
        break;
    }
    plan.numberedDescription = false;
    plan.descriptionExtra = descriptions;
    plan.otherEventCategory = eventID == CollectionPolicyChanged;
    return plan;
}

void KAV_MPIndication::sendIndication(int eventID, const std::string& mpAME, const std::string& descriptions,
                                      const CmpiCpp::CmpiContext& context, int data)
{
    _log.info("sendIndication Event: %d", eventID);
    send(eventID, 0, mpAME, trapPlan(eventID, descriptions, data), context);
}

} // namespace KAV

/*
 * Sends the alerts of fan events and works out the SNMP trap that goes with each. sendIndication
 * passes its arguments to trapPlan, which walks a fixed table for the first row that fits both the
 * event and the fan's class, and hands the resulting plan to the inherited send. The plan depends
 * on the arguments and the table alone, so trapPlan is static and needs no sender.
 */
#include "KAV_FanIndication.h"

namespace KAV {

const std::string KAV_FanIndication::_name = "KAV_FanIndication";

namespace {

// The parts a fan trap carries after the common ones.
enum FanTrapParts { NoParts, ChassisAndIndex, ChassisOnly, DegradedAction };

struct FanTrapRow {
    int event;
    int fanClass; // -1: any fan; otherwise 0 in a set, 1 a processor fan outside one, 2 any other
    uint32_t trapId;
    int flags;
    FanTrapParts parts;
};

// The trap of each fan event; an event not listed has none.
const FanTrapRow fanTraps[] = {
    {KAV_FanIndication::FanRemoved, -1, 6039, 12, ChassisAndIndex},
    {KAV_FanIndication::FanInserted, -1, 6038, 8, ChassisAndIndex},
    {KAV_FanIndication::FanFailed, 0, 6036, 16, ChassisAndIndex},
    {KAV_FanIndication::FanFailed, 1, 6023, 16, DegradedAction},
    {KAV_FanIndication::FanFailed, 2, 6020, 16, DegradedAction},
    {KAV_FanIndication::FanRepaired, 1, 6024, 8, NoParts},
    {KAV_FanIndication::FanRepaired, 2, 6022, 8, NoParts},
    {KAV_FanIndication::FanRedundancyLost, -1, 6037, 12, ChassisOnly},
    {KAV_FanIndication::FanRedundancyFailed, -1, 6037, 12, ChassisOnly},
};

// The first two end in a dot because the fan's number is appended: for fan 3 the index OID ends in
// 7.1.2.0.3. The third is used whole.
const char* const chassisOid = "1.3.6.1.4.1.47011.6.2.6.7.1.1.0.";
const char* const indexOid = "1.3.6.1.4.1.47011.6.2.6.7.1.2.0.";
const char* const degradedActionOid = "1.3.6.1.4.1.47011.6.2.6.2";

} // namespace

KAV_FanIndication::KAV_FanIndication(Logger& log, const std::string& nameSpace)
    : HardwareIndicationSender(log, nameSpace, _name, "fan", FanHeartBeat)
{
}

TrapPlan KAV_FanIndication::trapPlan(int event, int identifier, int fanType, bool inSet)
{
    // Membership of a set outranks the type: a processor fan in a set is class 0, so its failure
    // traps 6036 and not 6023, and its repair fits no row.
    int fanClass = inSet ? 0 : fanType == 1 ? 1 : 2;
    for (const FanTrapRow& row : fanTraps) {
        if (row.event != event || (row.fanClass != -1 && row.fanClass != fanClass))
            continue;
        TrapPlan plan = TrapPlan::withCommonParts(row.trapId, row.flags);
        std::string id = std::to_string(identifier);
        if (row.parts == ChassisAndIndex || row.parts == ChassisOnly) {
            plan.addNumber("vlrHeFltTolFanChassis", 0);
            plan.bindings.push_back(integerBinding(chassisOid + id, 0));
            // Slots 3 and 4 are written by index, so the list from withCommonParts must already
            // have five entries.
            plan.oids[3] = chassisOid + id;
        }
        if (row.parts == ChassisAndIndex) {
            plan.addNumber("vlrHeFltTolFanIndex", identifier);
            plan.bindings.push_back(integerBinding(indexOid + id, identifier));
            plan.oids[4] = indexOid + id;
        }
        if (row.parts == DegradedAction) {
            plan.addNumber("vlrHeFltTolFanChassis", 1);
            plan.bindings.push_back(integerBinding(degradedActionOid, 1));
            plan.oids[3] = degradedActionOid;
        }
        return plan;
    }
    // No row fits, as for a degraded fan (9): the plan stays empty.
    return TrapPlan();
}

void KAV_FanIndication::sendIndication(int event, int identifier, int fanType, bool inSet,
                                       const std::string& element, const CmpiCpp::CmpiContext& context)
{
    send(event, identifier, element, trapPlan(event, identifier, fanType, inSet), context);
}

} // namespace KAV

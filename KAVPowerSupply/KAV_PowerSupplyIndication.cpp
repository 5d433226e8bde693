/*
 * Turns a power event number into an alert and, where the table has a row for it, a trap.
 * sendIndication collects the supply's serial and part numbers, trapPlan builds the event's
 * additions from them, and the inherited send gets both the event and the plan. The table row
 * alone decides the trap number, the flags and which bindings follow the common ones.
 */
#include "KAV_PowerSupplyIndication.h"

#include "KAVUtil.h"
#include "KAV_PowerSupply.h"

namespace KAV {

const std::string KAV_PowerSupplyIndication::_name = "KAV_PowerSupplyIndication";

namespace {

// The bindings a power trap carries after the common ones: A the chassis
// and bay, B those and the supply's identity, C the chassis alone.
enum PowerTrapSet { SetA, SetB, SetC };

struct PowerTrapRow {
    int event;
    uint32_t trapId;
    // Sent as the value of the first common binding, for example 16 in trap 6050.
    int flags;
    PowerTrapSet set;
};

// The trap of each power event; an event not listed has none.
const PowerTrapRow powerTraps[] = {
    {KAV_PowerSupplyIndication::PowerSupplyRemoved, 6034, 12, SetA},
    {KAV_PowerSupplyIndication::PowerSupplyInserted, 6033, 8, SetA},
    {KAV_PowerSupplyIndication::PowerSupplyFailed, 6050, 16, SetB},
    {KAV_PowerSupplyIndication::PowerSupplyRepaired, 6048, 8, SetB},
    {KAV_PowerSupplyIndication::PowerRedundancyLost, 6032, 12, SetC},
    {KAV_PowerSupplyIndication::PowerRedundancyRestored, 6054, 8, SetC},
    {KAV_PowerSupplyIndication::PowerSupplyACInputLost, 6069, 16, SetB},
    {KAV_PowerSupplyIndication::PowerSupplyDegraded, 6049, 12, SetB},
};

// Ends in a dot, so that a column number can be appended directly.
const std::string supplyTable = "1.3.6.1.4.1.47011.6.2.9.3.1.";
const char* const serverSystemIdOid = "1.3.6.1.4.1.47011.2.2.4.17";
// Three leading entries plus the nine bindings of SetB, the largest set. Another SetB binding
// needs a higher count.
const unsigned oidCount = 12;

} // namespace

KAV_PowerSupplyIndication::KAV_PowerSupplyIndication(Logger& log, const std::string& nameSpace)
    : HardwareIndicationSender(log, nameSpace, _name, "power supply", PowerSupplyHeartBeat, oidCount)
{
}

// Events 5, 21, 100 and 201 have no row and leave the loop without bindings.
TrapPlan KAV_PowerSupplyIndication::trapPlan(Logger& log, int event, int n, const std::string& serial, const std::string& part)
{
    TrapPlan plan;
    // These settings last only because this event has no trap row: a matching row replaces the
    // whole plan.
    if (event == PowerCollectionPolicyChanged) {
        plan.numberedSummary = true;
        plan.numberedDescription = false;
        plan.otherEventCategory = true;
    }
    for (const PowerTrapRow& row : powerTraps) {
        if (row.event != event)
            continue;
        plan = TrapPlan::withCommonParts(row.trapId, row.flags, oidCount);
        // The index is chassis 0, then n: column 5 of supply 2 ends in "5.0.2". For SetC, n is the
        // number of the redundancy set.
        const std::string suffix = ".0." + std::to_string(n);
        // Entry 0 holds the trap's own OID and entries 1 and 2 stay blank, so the bindings added
        // here start at 3.
        unsigned slot = 3;
        // Both helpers record a value three times, as named property, trap binding and OID entry,
        // and advance slot, so the order of the calls below is the order in the trap.
        auto number = [&](const char* name, int column, int32_t value) {
            std::string oid = supplyTable + std::to_string(column) + suffix;
            plan.addNumber(name, value);
            plan.bindings.push_back(integerBinding(oid, value));
            plan.oids[slot++] = oid;
        };
        auto text = [&](const char* name, const std::string& oid, const std::string& value) {
            plan.addText(name, value);
            plan.bindings.push_back(textBinding(oid, value));
            plan.oids[slot++] = oid;
        };
        number("vlrHeFltTolPowerSupplyChassis", 1, 0);
        if (row.set != SetC)
            number("vlrHeFltTolPowerSupplyBay", 2, n);
        if (row.set == SetB) {
            // Only a repair gives 1; failed, input lost and degraded give 2.
            number("vlrHeFltTolPowerSupplyStatus", 5, event == PowerSupplyRepaired ? 1 : 2);
            text("vlrHeFltTolPowerSupplyModel", supplyTable + "10" + suffix, "");
            text("vlrHeFltTolPowerSupplySerialNumber", supplyTable + "11" + suffix, serial);
            text("vlrHeFltTolPowerSupplyAutoRev", supplyTable + "12" + suffix, "");
            text("vlrHeFltTolPowerSupplyFirmwareRev", supplyTable + "14" + suffix, "");
            text("vlrHeFltTolPowerSupplySparePartNum", supplyTable + "16" + suffix, part);
            text("vlrSiServerSystemId", serverSystemIdOid, KAVUtil::getServerSystemId(log));
        }
        break;
    }
    return plan;
}

void KAV_PowerSupplyIndication::sendIndication(int event, int n, const std::string& elementText,
                                               const CmpiCpp::CmpiContext& context, KAV_PowerSupply* element)
{
    // Both stay empty without an element, as for events of the redundancy set.
    std::string serial, part;
    if (element != nullptr) {
        _log.info("power supply status: %d", static_cast<int>(element->getPowerSupplyStatus()));
        serial = element->getPowerSupplySerialNumber();
        part = element->getPowerSupplyPartNumber();
    }
    send(event, n, elementText, trapPlan(_log, event, n, serial, part), context);
}

} // namespace KAV

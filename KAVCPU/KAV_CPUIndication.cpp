/*
 * Sends one processor event through the base sender, with a trap plan that stays at its default
 * unless the event is a predicted failure. For that event the processor's record supplies the
 * number and slot, which go into the plan's values, bindings and OIDs.
 */
#include "KAV_CPUIndication.h"

#include "KAVPhysloc.h"
#include "KAV_Processor.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_CPUIndication::_name = "KAV_CPUIndication";

KAV_CPUIndication::KAV_CPUIndication(Logger& log, const std::string& nameSpace)
    : HardwareIndicationSender(log, nameSpace, _name, "cpu", CPUHeartBeat)
{
}

void KAV_CPUIndication::sendIndication(int eventID, int identifier, std::string alertingElement,
                                       const CmpiContext& context, void* element)
{
    TrapPlan plan;
    if (eventID == CPUPredictiveFailure) {
        uint32_t n = static_cast<uint32_t>(identifier);
        int slot = 0;
        std::string where;
        if (element != nullptr) {
            // The void pointer must have been made from a KAV_Processor*, as _backgroundWorker
            // does; one made from a base pointer could not be cast back this way.
            CPUMRADataObject& rec = static_cast<KAV_Processor*>(element)->record();
            rec.getProcNumber(n);
            physloc_t loc;
            if (rec.getPhysLoc(loc) == MRA_STATUS_SUCCESS) {
                slot = loc.slot;
                if (KAVPhysloc::isTarnwick())
                    where = KAVPhysloc::physlocToHWLocation(loc);
            }
        }
        // The processor number is the last arc of both OIDs: for processor 1 they end in .2.1 and
        // .9.1.
        std::string suffix = "." + std::to_string(n);
        const std::string slotOid = "1.3.6.1.4.1.47011.1.2.2.1.1.2" + suffix;
        const std::string socketOid = "1.3.6.1.4.1.47011.1.2.2.1.1.9" + suffix;
        // Replaces the whole plan, so it must come before the additions below.
        plan = TrapPlan::withCommonParts(1001, 12);
        plan.addNumber("vlrSeCpuSlot", slot);
        plan.bindings.push_back(integerBinding(slotOid, slot));
        plan.addNumber("vlrSeCpuSocketNumber", 0);
        plan.bindings.push_back(integerBinding(socketOid, 0));
        plan.oids[3] = slotOid;
        plan.oids[4] = socketOid;
        plan.hwPhysicalLocation = where;
    }
    send(eventID, identifier, alertingElement, plan, context);
}

} // namespace KAV

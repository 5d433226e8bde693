/*
 * Wraps the inherited send, building a fresh plan per call to carry the caller's extra text.
 */
#include "KAV_PCIIndication.h"

namespace KAV {

// The constructor passes this to the base, so no sender may be built before this file's statics
// are initialised.
const std::string KAV_PCIIndication::_name = "KAV_PCIIndication";

KAV_PCIIndication::KAV_PCIIndication(Logger& log, const std::string& nameSpace)
    : HardwareIndicationSender(log, nameSpace, _name, "pci", PCIHeartBeat)
{
}

void KAV_PCIIndication::sendIndication(int eventID, const std::string& element, const std::string& addition,
                                       const CmpiCpp::CmpiContext& context)
{
    TrapPlan plan;
    plan.numberedDescription = false;
    plan.descriptionExtra = addition;
    send(eventID, 0, element, plan, context);
}

} // namespace KAV

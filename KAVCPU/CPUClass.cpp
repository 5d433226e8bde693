/*
 * Builds the CMPI values that processor classes share: uint16 arrays and the status properties of
 * an instance, whose description is written even when the health is left out.
 */
#include "CPUClass.h"

#include "OpstatusUtils.h"

using namespace CmpiCpp;

namespace KAV {

CmpiArray cpuUint16Array(std::initializer_list<unsigned> values)
{
    // Sized from the list, so each index set below exists; {2, 10} gives two elements.
    CmpiArray a = makeCmpiArray(CmpiBroker(KAVUtil::getBroker()), static_cast<unsigned>(values.size()), CMPI_uint16);
    unsigned i = 0;
    for (unsigned v : values)
        a.setElementAt(i++, static_cast<CMPIUint16>(v));
    return a;
}

void addProcessorStatus(CmpiInstance& inst, unsigned status, bool withHealth)
{
    inst.addProperty("OperationalStatus", cpuUint16Array({status}));
    if (withHealth)
        inst.addProperty("HealthState", processorHealth(status));
    CmpiArray texts = makeCmpiArray(CmpiBroker(KAVUtil::getBroker()), 1, CMPI_string);
    texts.setElementAt(0, opstatusToString(static_cast<operationalStatus>(status)));
    inst.addProperty("StatusDescriptions", texts);
}

} // namespace KAV

/*
 * Builds the instances of two associations, one between a cache and a processor and one between a
 * system and its firmware. Both pass their class row and their two ends to EndAssociation, and the
 * order of the ends decides which becomes Antecedent and which Dependent. The cache association
 * assembles its whole instance from readings of the cache, while the firmware one only adds two
 * fixed properties.
 */
#include "CPUAssociations.h"

#include "CPUClass.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_AssociatedProcessorCacheMemory::_name = CPURows::AssociatedProcessorCacheMemory.className;

// The cache is passed as the first end and the processor as the second; getInstance() relies on
// that order.
KAV_AssociatedProcessorCacheMemory::KAV_AssociatedProcessorCacheMemory(Logger& log, const std::string& nameSpace,
                                                                       CmpiManagedInstance* cache,
                                                                       CmpiManagedInstance* processor,
                                                                       const CPUMRACacheObject& cacheData)
    : EndAssociation(CPURows::AssociatedProcessorCacheMemory, log, nameSpace, cache, processor), _cacheData(cacheData)
{
}

CmpiInstance KAV_AssociatedProcessorCacheMemory::getInstance()
{
    CmpiInstance inst = makeCmpiInstance(CmpiBroker(KAVUtil::getBroker()), getPath());
    struct Row {
        const char* name;
        // A getter reports success through its return value and delivers the reading through the
        // reference, which lets one loop serve all six.
        MRAStatusEnum (CPUMRACacheObject::*get)(uint32_t&);
        bool wide;
    };
    const Row rows[] = {{"Level", &CPUMRACacheObject::getCacheLevel, false},
                        {"WritePolicy", &CPUMRACacheObject::getWritePolicy, false},
                        {"CacheType", &CPUMRACacheObject::getCurrentCacheType, false},
                        {"LineSize", &CPUMRACacheObject::getLineSize, true},
                        {"ReadPolicy", &CPUMRACacheObject::getReadPolicy, false},
                        {"Associativity", &CPUMRACacheObject::getAssociativity, false}};
    for (const Row& r : rows) {
        uint32_t v = 0;
        // A reading that fails leaves its property out, so a client does not take the initial 0
        // for a real value.
        if ((_cacheData.*r.get)(v) != MRA_STATUS_SUCCESS)
            continue;
        // LineSize is added as a 32-bit value and the rest as 16-bit ones; the cast decides the
        // type the property gets.
        if (r.wide)
            inst.addProperty(r.name, static_cast<CMPIUint32>(v));
        else
            inst.addProperty(r.name, static_cast<CMPIUint16>(v));
    }
    // The first end, the cache, becomes the Antecedent and the processor the Dependent.
    inst.addProperty("Antecedent", firstEnd());
    inst.addProperty("Dependent", secondEnd());
    return inst;
}

const std::string KAV_SPSElementFirmwareIdentity::_name = CPURows::SPSElementFirmwareIdentity.className;

KAV_SPSElementFirmwareIdentity::KAV_SPSElementFirmwareIdentity(Logger& log, const std::string& nameSpace,
                                                               const CmpiObjectPath& system,
                                                               CmpiManagedInstance* firmware)
    : EndAssociation(CPURows::SPSElementFirmwareIdentity, log, nameSpace, system, firmware)
{
}

void KAV_SPSElementFirmwareIdentity::addProperties(CmpiInstance& inst)
{
    // Both values are constants: nothing is read from the firmware here.
    inst.addProperty("UpgradeCondition", static_cast<CMPIUint16>(PowerUpgradeConditionOwner));
    inst.addProperty("ElementSoftwareStatus", cpuUint16Array({PowerElementStatusCurrent, PowerElementStatusInstalled}));
}

} // namespace KAV

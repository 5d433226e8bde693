/*
 * Declares the instance class for an installed module, which takes its path and tag handling from
 * TaggedMemoryInstance and adds its own caption and property list.
 */
#ifndef KAV_KAV_MEMORYMODULE_H
#define KAV_KAV_MEMORYMODULE_H
// An installed memory module (DIMM), from its socket's record.

#include <string>

#include "Logger.h"
#include "MemoryClass.h"
#include "MemoryMRA.h"

namespace KAV {

class KAV_MemoryModule : public TaggedMemoryInstance<MemoryMRAMemModuleSlotObject> {
public:
    static const std::string _name;
    static const unsigned short MemoryFormFactorUnknown = 0;
    static const unsigned short MemoryFormFactorOther = 1;
    // The form factor getInstance reports for each module, whatever the record holds.
    static const unsigned short MemoryFormFactorDIMM = 8;
    static const unsigned short MemoryTypeUnknown = 0;
    static const unsigned short MemoryTypeOther = 1;
    static const unsigned short MemoryTypeDRAM = 2;
    static const unsigned short MemoryTypeEDO = 4;
    static const unsigned short MemoryTypeSDRAM = 17;

    KAV_MemoryModule(Logger& log, const std::string& nameSpace, int id, const MemoryMRAMemModuleSlotObject& rec);
    CmpiCpp::CmpiInstance getInstance() override;
    void getCaption(std::string& caption);

    // Starts false with each new object, so the mark is lost when the module object is rebuilt.
    bool failureIndicationSent = false;
};

} // namespace KAV

#endif

/*
 * Declares two views of one socket record: the socket itself, identified by a tag, and the place
 * where it sits, identified by its physical position and a name. They have different base
 * templates, so each is built separately with its own id and record.
 */
#ifndef KAV_KAV_MEMORYMODULESLOT_H
#define KAV_KAV_MEMORYMODULESLOT_H
// A DIMM socket, populated or not.

#include <string>

#include "Logger.h"
#include "MemoryClass.h"
#include "MemoryMRA.h"

namespace KAV {

class KAV_MemoryModuleSlot : public TaggedMemoryInstance<MemoryMRAMemModuleSlotObject> {
public:
    static const std::string _name;
    static const unsigned short SlotConnectorLayoutOther = 1;
    static const unsigned short SlotConnectorGenderUnknown = 0;
    static const unsigned short SlotConnectorGenderMale = 2;
    static const unsigned short SlotConnectorGenderFemale = 3;

    KAV_MemoryModuleSlot(Logger& log, const std::string& nameSpace, int id, const MemoryMRAMemModuleSlotObject& rec);
    CmpiCpp::CmpiInstance getInstance() override;
    void getCaption(std::string& caption);
};

// The socket's physical location.
class KAV_MemoryModuleSlotLocation : public MemorySlotLocationInstance<MemoryMRAMemModuleSlotObject> {
public:
    // Passed to the base constructor and to locationInstance, where it also goes into deriving the
    // Name key.
    static const std::string _name;
    KAV_MemoryModuleSlotLocation(Logger& log, const std::string& nameSpace, int id,
                                 const MemoryMRAMemModuleSlotObject& rec);
    CmpiCpp::CmpiInstance getInstance() override;
};

} // namespace KAV

#endif

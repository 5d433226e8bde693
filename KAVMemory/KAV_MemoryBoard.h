/*
 * Declares three views of one board record that share a board number. The board and its slot build
 * on the tagged base, the location on the slot-location base, and each class adds its own name and
 * getInstance.
 */
#ifndef KAV_KAV_MEMORYBOARD_H
#define KAV_KAV_MEMORYBOARD_H
// A memory board (or a processor carrying memory), its slot and the slot's
// location, each from one board record and the board number.

#include <string>

#include "Logger.h"
#include "MemoryClass.h"
#include "MemoryMRA.h"

namespace KAV {

class KAV_MemoryBoard : public TaggedMemoryInstance<MemoryMRAMemBoardSlotObject> {
public:
    static const std::string _name;
    // Also the value published as Locked when the record gives no lock state.
    static const unsigned short BoardLockNotApplicable = 1;
    static const unsigned short BoardLockUnLocked = 2;
    static const unsigned short BoardLockLocked = 3;

    KAV_MemoryBoard(Logger& log, const std::string& nameSpace, int boardNumber,
                    const MemoryMRAMemBoardSlotObject& rec);
    CmpiCpp::CmpiInstance getInstance() override;
    void getCaption(std::string& caption);

    // Set once the failure alert has been sent. It starts false in each rebuilt object and is
    // restored from the provider's map by tag.
    bool failureIndicationSent = false;
};

class KAV_MemoryBoardSlot : public TaggedMemoryInstance<MemoryMRAMemBoardSlotObject> {
public:
    static const std::string _name;
    static const unsigned short SlotConnectorGenderUnknown = 0;
    static const unsigned short SlotConnectorGenderMale = 2;
    // The slot's getInstance publishes this value for each slot.
    static const unsigned short SlotConnectorGenderFemale = 3;

    KAV_MemoryBoardSlot(Logger& log, const std::string& nameSpace, int boardNumber,
                        const MemoryMRAMemBoardSlotObject& rec);
    CmpiCpp::CmpiInstance getInstance() override;
    void getCaption(std::string& caption);
};

class KAV_MemoryBoardSlotLocation : public MemorySlotLocationInstance<MemoryMRAMemBoardSlotObject> {
public:
    static const std::string _name;
    KAV_MemoryBoardSlotLocation(Logger& log, const std::string& nameSpace, int boardNumber,
                                const MemoryMRAMemBoardSlotObject& rec);
    CmpiCpp::CmpiInstance getInstance() override;
};

} // namespace KAV

#endif

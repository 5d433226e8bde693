#ifndef KAV_KAV_MEMORYBOARD_H
#define KAV_KAV_MEMORYBOARD_H
// A memory board (or a processor carrying memory), its slot and the slot's
// location, each from one board record and the board number.

#include <string>

#include "CmpiManagedInstance.h"
#include "Logger.h"
#include "MemoryMRA.h"

namespace KAV {

class KAV_MemoryBoard : public CmpiManagedInstance {
public:
    static const std::string _name;
    static const unsigned short BoardLockNotApplicable = 1;
    static const unsigned short BoardLockUnLocked = 2;
    static const unsigned short BoardLockLocked = 3;

    KAV_MemoryBoard(Logger& log, const std::string& nameSpace, int boardNumber,
                    const MemoryMRAMemBoardSlotObject& rec);
    ~KAV_MemoryBoard() override;
    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
    CmpiCpp::CmpiName getClassName() override { return CmpiCpp::CmpiName(_name); }
    void getCaption(std::string& caption);
    const MemoryMRAMemBoardSlotObject& record() const { return _boardSlotDO; }
    std::string tag();

    bool failureIndicationSent;

private:
    MemoryMRAMemBoardSlotObject _boardSlotDO;
    const std::string _nameSpace;
    Logger _log;
    int _id;
    bool _firstStatus;
    unsigned short _status;
};

class KAV_MemoryBoardSlot : public CmpiManagedInstance {
public:
    static const std::string _name;
    static const unsigned short SlotConnectorGenderUnknown = 0;
    static const unsigned short SlotConnectorGenderMale = 2;
    static const unsigned short SlotConnectorGenderFemale = 3;

    KAV_MemoryBoardSlot(Logger& log, const std::string& nameSpace, int boardNumber,
                        const MemoryMRAMemBoardSlotObject& rec);
    ~KAV_MemoryBoardSlot() override;
    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
    CmpiCpp::CmpiName getClassName() override { return CmpiCpp::CmpiName(_name); }
    void getCaption(std::string& caption);

private:
    std::string tag();
    const std::string _nameSpace;
    Logger _log;
    int _id;
    bool _firstStatus;
    unsigned short _status;
    MemoryMRAMemBoardSlotObject _brdSlotDO;
};

class KAV_MemoryBoardSlotLocation : public CmpiManagedInstance {
public:
    static const std::string _name;
    KAV_MemoryBoardSlotLocation(Logger& log, const std::string& nameSpace, int boardNumber,
                                const MemoryMRAMemBoardSlotObject& rec);
    ~KAV_MemoryBoardSlotLocation() override;
    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
    CmpiCpp::CmpiName getClassName() override { return CmpiCpp::CmpiName(_name); }

private:
    physloc_t slotLocation() const;
    const std::string _nameSpace;
    Logger _log;
    int _id;
    MemoryMRAMemBoardSlotObject _brdSlotDO;
};

} // namespace KAV

#endif

#ifndef KAV_KAV_MEMORYMODULESLOT_H
#define KAV_KAV_MEMORYMODULESLOT_H
// A DIMM socket, populated or not.

#include <string>

#include "CmpiManagedInstance.h"
#include "Logger.h"
#include "MemoryMRA.h"

namespace KAV {

class KAV_MemoryModuleSlot : public CmpiManagedInstance {
public:
    static const std::string _name;
    static const unsigned short SlotConnectorLayoutOther = 1;
    static const unsigned short SlotConnectorGenderUnknown = 0;
    static const unsigned short SlotConnectorGenderMale = 2;
    static const unsigned short SlotConnectorGenderFemale = 3;

    KAV_MemoryModuleSlot(Logger& log, const std::string& nameSpace, int id, const MemoryMRAMemModuleSlotObject& rec);
    ~KAV_MemoryModuleSlot() override;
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
    MemoryMRAMemModuleSlotObject _moduleSlotDO;
};

// The socket's physical location.
class KAV_MemoryModuleSlotLocation : public CmpiManagedInstance {
public:
    static const std::string _name;
    KAV_MemoryModuleSlotLocation(Logger& log, const std::string& nameSpace, int id,
                                 const MemoryMRAMemModuleSlotObject& rec);
    ~KAV_MemoryModuleSlotLocation() override;
    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
    CmpiCpp::CmpiName getClassName() override { return CmpiCpp::CmpiName(_name); }

private:
    physloc_t slotLocation() const;
    const std::string _nameSpace;
    Logger _log;
    int _id;
    MemoryMRAMemModuleSlotObject _moduleSlotDO;
};

} // namespace KAV

#endif

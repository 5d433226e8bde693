#ifndef KAV_KAV_MEMORYCOLLECTION_H
#define KAV_KAV_MEMORYCOLLECTION_H
// The one collection of all memory boards and modules, with its rolled-up
// group status; and the memory redundancy set.

#include <atomic>
#include <memory>
#include <string>

#include "CmpiManagedInstance.h"
#include "Logger.h"
#include "MemoryMRA.h"

namespace KAV {

// The memory's own fold of board and module statuses (not the framework's
// roll-up): the status and its text.
struct MemoryGroupStatus {
    unsigned short status;
    const char* text;
};
MemoryGroupStatus memoryGroupStatus(MemoryRedundancySetMRA& redundancy, MemoryBoardSlotMRA& boards, bool systemIsRMP);

class KAV_MemoryCollection : public CmpiManagedInstance {
public:
    static const std::string _name;
    KAV_MemoryCollection(Logger& log, const std::string& nameSpace, int id);
    ~KAV_MemoryCollection() override;
    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
    CmpiCpp::CmpiName getClassName() override { return CmpiCpp::CmpiName(_name); }

private:
    const std::string _nameSpace;
    Logger _log;
    int _id;
    // The worker's status post and the requests both read the instance.
    std::atomic<unsigned short> _status;
    std::atomic<bool> _firstStatus;
    std::unique_ptr<MemoryRedundancySetMRA> _memRedundancySetMRA;
    std::unique_ptr<MemoryBoardSlotMRA> _memBoardMRA;
};

class KAV_MemoryRedundancySet : public CmpiManagedInstance {
public:
    static const std::string _name;
    KAV_MemoryRedundancySet(Logger& log, const std::string& nameSpace, int id, const MemoryMRARedundancySetObject& rec);
    ~KAV_MemoryRedundancySet() override;
    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
    CmpiCpp::CmpiName getClassName() override { return CmpiCpp::CmpiName(_name); }
    const MemoryMRARedundancySetObject& record() const { return _memRedSetObj; }

private:
    MemoryMRARedundancySetObject _memRedSetObj;
    const std::string _nameSpace;
    Logger _log;
    int _id;
    bool _firstStatus;
};

} // namespace KAV

#endif

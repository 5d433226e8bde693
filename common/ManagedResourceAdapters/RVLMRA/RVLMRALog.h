#ifndef KAV_RVLMRALOG_H
#define KAV_RVLMRALOG_H
// Log-level operations: clear the log, repair entries.

#include "RVLMRA.h"

class KAV_EXPORT RVLMRALog {
public:
    RVLMRALog();
    explicit RVLMRALog(Logger& log);
    ~RVLMRALog();
    RVLMRALog(const RVLMRALog&) = delete;
    RVLMRALog& operator=(const RVLMRALog&) = delete;

    MRAStatusEnum performClearLog();
    MRAStatusEnum performRepairLog(RVLMRA* iterator);
    MRAStatusEnum performRepairEntry(int id);
    MRAStatusEnum performModifySev(int id, int severity);
    MRAStatusEnum addEntry();
    MRAStatusEnum repairLogEntry(RVL_entry_t entry);

private:
    void _initialize();
    bool _readEntry(RVL_entry_t& e);
    BMC_t _bmc_structure;
    BMC_t* _bmc;
    uint32_t _id;
    Logger _log;
};

#endif

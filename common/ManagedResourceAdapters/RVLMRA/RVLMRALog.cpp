#include "RVLMRALog.h"

#include <cstdio>
#include <cstring>

#include "HostSeam.h"

namespace {

// Bounds the repair walk over a log whose ids never end.
const unsigned kMaxRepairEntries = 65536;

} // namespace

RVLMRALog::RVLMRALog() : _bmc(nullptr), _id(0)
{
    memset(&_bmc_structure, 0, sizeof _bmc_structure);
    printf("RVLMRALog default cxtor() \n");
}

RVLMRALog::RVLMRALog(Logger& log) : _bmc(nullptr), _id(0), _log(log)
{
    memset(&_bmc_structure, 0, sizeof _bmc_structure);
    _log.info("RVLMRALog cxtor()");
    _initialize();
}

RVLMRALog::~RVLMRALog()
{
    if (_bmc != nullptr)
        BMC_close(_bmc);
    _bmc = nullptr;
}

void RVLMRALog::_initialize()
{
    int rc = BMC_open(&_bmc_structure, 0, 97);
    if (rc != 0) {
        _log.error("BMC_open failed: %s", BMC_strerror(rc));
        _bmc = nullptr;
        return;
    }
    _bmc = &_bmc_structure;
    _log.info("_initialize RVLMRALog()");
}

// Reads the entry whose id is in e.ThisID. An answer past the newest entry
// is no entry: repairing or modifying it must not report success.
bool RVLMRALog::_readEntry(RVL_entry_t& e)
{
    int rc = BMC_RVL_get_entry(_bmc, &e, 0);
    if (rc != 0) {
        _log.error("BMC_RVL_get_entry() failed %s", BMC_strerror(rc));
        return false;
    }
    if (e.ThisID == 0xFFFFFFFFu) {
        _log.error("BMC_RVL_get_entry() failed %s", BMC_strerror(BMC_RVL_NOENTRY));
        return false;
    }
    return true;
}

MRAStatusEnum RVLMRALog::performClearLog()
{
    if (_bmc == nullptr)
        return MRA_STATUS_FAILED;
    BMC_RVL_clear_entire_log(_bmc, 0);
    return MRA_STATUS_SUCCESS;
}

// Fails when an entry could not be read or written back: the caller must
// not report a repair that did not happen.
MRAStatusEnum RVLMRALog::performRepairLog(RVLMRA* iterator)
{
    _log.info("peformRepairLog()");
    if (iterator == nullptr)
        return MRA_STATUS_SUCCESS;
    unsigned count = 0;
    bool failed = false;
    RVLMRADataObject* rec = nullptr;
    MRAStatusEnum rc = iterator->getFirstData(&rec);
    while (rc == MRA_STATUS_SUCCESS && count < kMaxRepairEntries) {
        ++count;
        RVL_entry_t e;
        rec->getRVLData(e);
        failed = repairLogEntry(e) != MRA_STATUS_SUCCESS || failed;
        delete rec;
        rec = nullptr;
        rc = iterator->getNextData(&rec);
    }
    if (rc == MRA_STATUS_SUCCESS) // stopped at the bound
        delete rec;
    else if (rc != MRA_STATUS_NO_NEXT) {
        _log.info("RVL MRA get entry data object failed!");
        failed = true;
    }
    return failed ? MRA_STATUS_FAILED : MRA_STATUS_SUCCESS;
}

MRAStatusEnum RVLMRALog::performRepairEntry(int id)
{
    _log.info("  function performRepairEntry on entry[%d]", id);
    if (_bmc == nullptr)
        return MRA_STATUS_FAILED;
    RVL_entry_t e;
    memset(&e, 0, sizeof e);
    e.ThisID = static_cast<uint32_t>(id);
    if (!_readEntry(e))
        return MRA_STATUS_FAILED;
    return repairLogEntry(e);
}

MRAStatusEnum RVLMRALog::repairLogEntry(RVL_entry_t e)
{
    _log.info(" repairLogEntry: Entry[%d] - Severity[0x%x]", e.ThisID, e.bSeverity);
    if (e.bSeverity != 9 && e.bSeverity != 15)
        return MRA_STATUS_SUCCESS;
    if (_bmc == nullptr)
        return MRA_STATUS_FAILED;
    e.bSeverity = 6;
    e.UpdateTime = static_cast<int32_t>(KAVHost::timeNow());
    int rc = BMC_RVL_modify_entry(_bmc, &e);
    if (rc != 0) {
        _log.error("on entry [%d] - BMC_RVL_modify_entry() failed %s", e.ThisID, BMC_strerror(rc));
        return MRA_STATUS_FAILED;
    }
    _log.info("Updated id[%d] with modify ", e.ThisID);
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum RVLMRALog::performModifySev(int id, int severity)
{
    _log.info(" function performModifySev on entry[%d]", id);
    if (_bmc == nullptr)
        return MRA_STATUS_FAILED;
    RVL_entry_t e;
    memset(&e, 0, sizeof e);
    e.ThisID = static_cast<uint32_t>(id);
    if (!_readEntry(e))
        return MRA_STATUS_FAILED;
    e.bSeverity = severity == 1 ? 15 : severity == 2 ? 9 : 2;
    _log.info(" ModifySeverity: Entry[%d] - Severity[0x%x]", e.ThisID, e.bSeverity);
    e.UpdateTime = static_cast<int32_t>(KAVHost::timeNow());
    int rc = BMC_RVL_modify_entry(_bmc, &e);
    if (rc != 0) {
        _log.error("on entry [%d] - BMC_RVL_modify_entry() failed %s", e.ThisID, BMC_strerror(rc));
        return MRA_STATUS_FAILED;
    }
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum RVLMRALog::addEntry()
{
    if (_bmc == nullptr)
        return MRA_STATUS_FAILED;
    RVL_entry_t e;
    memset(&e, 0, sizeof e);
    e.ThisID = 0xFFFFFFFFu;
    e.dwCount = 1;
    e.InitTime = e.UpdateTime = static_cast<int32_t>(KAVHost::timeNow());
    e.bHdrRev = 1;
    e.bSeverity = 15;
    e.wClass = 9;
    e.wCode = 1;
    e.wDataLength = 100;
    memcpy(e.Data, "Test Entry", 10);
    int newID = 0;
    int rc = BMC_RVL_append_entry(_bmc, &e, 0, &newID);
    if (rc != 0) {
        _log.error("on entry [%d] - BMC_RVL_append_entry() failed %s", e.ThisID, BMC_strerror(rc));
        return MRA_STATUS_FAILED;
    }
    return MRA_STATUS_SUCCESS;
}

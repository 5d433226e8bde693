#include <cstring>

#include "RVLMRA.h"

namespace {

// A library that answered "no such id" for every id past the newest entry
// would keep the skip going for four billion calls; this many missing ids
// in a row are taken as the end of the log.
const unsigned kMaxMissingIds = 4096;

} // namespace

RVLMRALogEntry::RVLMRALogEntry(Logger& log) : RVLMRA(log), _bmc(nullptr), _id(0)
{
    memset(&_bmc_structure, 0, sizeof _bmc_structure);
    _initialize();
}

RVLMRALogEntry::~RVLMRALogEntry()
{
    if (_bmc != nullptr) {
        BMC_close(_bmc);
        _bmc = nullptr;
    }
}

void RVLMRALogEntry::_initialize()
{
    int rc = BMC_open(&_bmc_structure, 0, 97);
    if (rc != 0) {
        _log.error("BMC_open failed: %s", BMC_strerror(rc));
        _bmc = nullptr;
        return;
    }
    _bmc = &_bmc_structure;
}

MRAStatusEnum RVLMRALogEntry::getFirstData(RVLMRADataObject** out)
{
    _log.info("getFirstData()");
    return getFirstRVL(out);
}

MRAStatusEnum RVLMRALogEntry::getNextData(RVLMRADataObject** out)
{
    _log.info("getNextData()");
    return getNextRVL(out);
}

MRAStatusEnum RVLMRALogEntry::getFirstRVL(RVLMRADataObject** out)
{
    _id = 0;
    return getThisRVL(out);
}

MRAStatusEnum RVLMRALogEntry::getNextRVL(RVLMRADataObject** out)
{
    ++_id;
    return getThisRVL(out);
}

MRAStatusEnum RVLMRALogEntry::getThisRVL(RVLMRADataObject** out)
{
    if (_bmc == nullptr)
        return MRA_STATUS_FAILED;
    RVL_entry_t q;
    memset(&q, 0, sizeof q);
    q.ThisID = _id;
    _log.info("Sending ThisID [%d] to BMC_RVL_get_entry() call...", _id);
    int rc = BMC_RVL_get_entry(_bmc, &q, 0);
    if (rc != 0) {
        _log.info("RVLQuery.ThisID = [%d] after BMC_RVL_get_entry() call...", q.ThisID);
        if (rc != BMC_RVL_NOENTRY || _id == 0xFFFFFFFFu) {
            _log.error("BMC_RVL_get_entry() failed %s", BMC_strerror(rc));
            return MRA_STATUS_FAILED;
        }
        unsigned missing = 0;
        while (rc == BMC_RVL_NOENTRY) {
            if (_id == 0xFFFFFFFFu) {
                _log.error("BMC_RVL_get_entry() failed %s", BMC_strerror(rc));
                return MRA_STATUS_FAILED;
            }
            if (++missing > kMaxMissingIds) {
                _log.error("BMC_RVL_get_entry() found no entry in %u ids after [id = %d]; taking it as the end",
                           kMaxMissingIds, _id);
                _id = 0xFFFFFFFFu;
                return MRA_STATUS_NO_NEXT;
            }
            ++_id;
            memset(&q, 0, sizeof q);
            q.ThisID = _id;
            _log.error("BMC_RVL_get_entry() failed %s . calling next record [id = %d]", BMC_strerror(rc), _id);
            rc = BMC_RVL_get_entry(_bmc, &q, 0);
        }
        if (rc != 0) {
            _log.error("BMC_RVL_get_entry() failed %s", BMC_strerror(rc));
            return MRA_STATUS_FAILED;
        }
        _log.error("BMC_RVL_get_entry() success! for [id = %d].  Out of while-loop.", _id);
    }
    // An answer with a smaller id than the one asked for would make the walk
    // go round; the walk only moves forward.
    if (q.ThisID == 0xFFFFFFFFu || q.ThisID >= _id)
        _id = q.ThisID;
    if (isLastRVL())
        return MRA_STATUS_NO_NEXT;
    *out = new RVLMRALogEntryDataObject(_log, q);
    return MRA_STATUS_SUCCESS;
}

#include <cstring>

#include "RVLMRADataObject.h"
#include "RVLtext.h"

RVLMRALogEntryDataObject::RVLMRALogEntryDataObject(Logger& log, const RVL_entry_t& entry)
    : RVLMRADataObject(log), _RVLQuery(entry)
{
}

MRAStatusEnum RVLMRALogEntryDataObject::getData(std::string& v)
{
    v.assign(reinterpret_cast<const char*>(_RVLQuery.Data), sizeof _RVLQuery.Data);
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum RVLMRALogEntryDataObject::getTimestamp(time_t& v)
{
    if (_RVLQuery.InitTime <= 0)
        return MRA_STATUS_DATA_NOT_AVAILABLE;
    v = _RVLQuery.InitTime;
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum RVLMRALogEntryDataObject::getUpdateTimestamp(time_t& v)
{
    if (_RVLQuery.UpdateTime <= 0)
        return MRA_STATUS_DATA_NOT_AVAILABLE;
    v = _RVLQuery.UpdateTime;
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum RVLMRALogEntryDataObject::getOccurrenceCount(int& v)
{
    v = static_cast<int>(_RVLQuery.dwCount);
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum RVLMRALogEntryDataObject::getSeverity(logEntrySeverity& v)
{
    switch (_RVLQuery.bSeverity) {
    case 2: case 3: v = SeverityInformation; break;
    case 6: v = SeverityRepaired; break;
    case 9: v = SeverityDegradedWarning; break;
    case 15: v = SeverityCritical; break;
    default: v = SeverityUnknown; break;
    }
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum RVLMRALogEntryDataObject::getRecordID(std::string& v)
{
    v = std::to_string(_RVLQuery.ThisID);
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum RVLMRALogEntryDataObject::getDescription(std::string& v)
{
    char buf[300];
    memset(buf, 0, sizeof buf);
    RVL_parse_entry(&_RVLQuery, buf, sizeof buf);
    v.assign(buf, strnlen(buf, sizeof buf));
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum RVLMRALogEntryDataObject::getEventNumber(int& v)
{
    v = static_cast<int>(_RVLQuery.ThisID);
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum RVLMRALogEntryDataObject::getEventClass(uint16_t& v)
{
    v = _RVLQuery.wClass;
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum RVLMRALogEntryDataObject::getEventCode(uint16_t& v)
{
    v = _RVLQuery.wCode;
    return MRA_STATUS_SUCCESS;
}

MRAStatusEnum RVLMRALogEntryDataObject::getRVLData(RVL_entry_t& v)
{
    v = _RVLQuery;
    return MRA_STATUS_SUCCESS;
}

#ifndef KAV_RVLMRADATAOBJECT_H
#define KAV_RVLMRADATAOBJECT_H

#include <ctime>
#include <string>

#include "KAVExport.h"
#include "Logger.h"
#include "ManagedResourceAdapters/MRA.h"
#include "taplink.h"

enum logEntrySeverity : uint32_t {
    SeverityUnknown = 0,
    SeverityOther = 1,
    SeverityInformation = 2,
    SeverityRepaired = 3,
    SeverityDegradedWarning = 4,
    SeverityMinor = 5,
    SeverityMajor = 6,
    SeverityCritical = 7
};

// One entry of the server event log.
class KAV_EXPORT RVLMRADataObject {
public:
    explicit RVLMRADataObject(Logger& log);
    virtual ~RVLMRADataObject();
    virtual MRAStatusEnum getData(std::string& v) = 0;
    virtual MRAStatusEnum getTimestamp(time_t& v) = 0;
    virtual MRAStatusEnum getUpdateTimestamp(time_t& v) = 0;
    virtual MRAStatusEnum getOccurrenceCount(int& v) = 0;
    virtual MRAStatusEnum getSeverity(logEntrySeverity& v) = 0;
    virtual MRAStatusEnum getRecordID(std::string& v) = 0;
    virtual MRAStatusEnum getDescription(std::string& v) = 0;
    virtual MRAStatusEnum getEventNumber(int& v) = 0;
    virtual MRAStatusEnum getEventClass(uint16_t& v) = 0;
    virtual MRAStatusEnum getEventCode(uint16_t& v) = 0;
    virtual MRAStatusEnum getRVLData(RVL_entry_t& v) = 0;

protected:
    Logger _log;
};

class KAV_EXPORT RVLMRALogEntryDataObject : public RVLMRADataObject {
public:
    RVLMRALogEntryDataObject(Logger& log, const RVL_entry_t& entry);
    MRAStatusEnum getData(std::string& v) override;
    MRAStatusEnum getTimestamp(time_t& v) override;
    MRAStatusEnum getUpdateTimestamp(time_t& v) override;
    MRAStatusEnum getOccurrenceCount(int& v) override;
    MRAStatusEnum getSeverity(logEntrySeverity& v) override;
    MRAStatusEnum getRecordID(std::string& v) override;
    MRAStatusEnum getDescription(std::string& v) override;
    MRAStatusEnum getEventNumber(int& v) override;
    MRAStatusEnum getEventClass(uint16_t& v) override;
    MRAStatusEnum getEventCode(uint16_t& v) override;
    MRAStatusEnum getRVLData(RVL_entry_t& v) override;

private:
    RVL_entry_t _RVLQuery;
};

#endif

#ifndef KAV_KAV_RVLRECORDLOG_H
#define KAV_KAV_RVLRECORDLOG_H
// The server event log as one record log, and one entry per record of it.
// Both hold what one pass over the log delivered and are thrown away at
// the next rebuild.

#include <cstdint>
#include <ctime>
#include <string>

#include "CmpiManagedInstance.h"
#include "Logger.h"
#include "ManagedResourceAdapters/RVLMRA/RVLMRADataObject.h"

namespace KAV {

class KAV_RVLRecordLog : public CmpiManagedInstance {
public:
    static const std::string name;
    static const std::string instanceID;
    static const std::string logName;
    static const std::string logDesc;

    KAV_RVLRecordLog(Logger& log, const std::string& nameSpace, long lastChange, uint64_t numRecords,
                     logEntrySeverity worst);
    ~KAV_RVLRecordLog() override;
    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
    CmpiCpp::CmpiName getClassName() override { return CmpiCpp::CmpiName(name); }

private:
    Logger _log;
    const std::string _nameSpace;
    const time_t _last_change;
    const uint64_t _num_records;
    int _worst_sev;
};

class KAV_RVLLogEntry : public CmpiManagedInstance {
public:
    static const std::string name;
    static const std::string id;

    // Takes over data.
    KAV_RVLLogEntry(Logger& log, const std::string& nameSpace, RVLMRADataObject* data, const std::string& model,
                    const std::string& systemName, const std::string& serialNumber, const std::string& productID,
                    int osType);
    ~KAV_RVLLogEntry() override;
    KAV_RVLLogEntry(const KAV_RVLLogEntry&) = delete;
    KAV_RVLLogEntry& operator=(const KAV_RVLLogEntry&) = delete;
    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
    CmpiCpp::CmpiName getClassName() override { return CmpiCpp::CmpiName(name); }

private:
    Logger _log;
    const std::string _nameSpace;
    RVLMRADataObject* _data;
    const std::string _systemModel;
    const std::string _systemName;
    const std::string _systemSerialNumber;
    const std::string _systemProductID;
    const int _systemOS;
};

} // namespace KAV

#endif

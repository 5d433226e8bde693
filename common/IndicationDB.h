#ifndef KAV_INDICATIONDB_H
#define KAV_INDICATIONDB_H
// The event catalogue: the fixed codes and texts of the alerts of one
// indication class, looked up by the provider's event number. The records
// of every class are compiled into the framework library; a catalogue
// copies only those of the class it is built for.

#include <cstdint>
#include <string>
#include <vector>

#include "KAVExport.h"
#include "Logger.h"

namespace KAV {

enum IndicationDBStatusEnum {
    IndicationDBStatusOK = 0,
    IndicationDBStatusFailedToAccessRecord = 1,
    IndicationDBStatusMalformedRecord = 2,
    IndicationDBStatusCannotOpenDB = 3,
    IndicationDBStatusRecordDoesNotExist = 4
};

// One catalogue record, a value that owns its texts.
class KAV_EXPORT IndDBRec {
public:
    IndDBRec();
    IndDBRec(const std::string& providerName, int32_t eventID, const std::string& WBEMProviderName,
        const std::string& WBEMEventID, int32_t severity, const std::string& description, const std::string& summary,
        uint32_t eventCategory, uint32_t eventSubCategory, const std::string& otherEventSubCategory, uint16_t alertType,
        const std::string& otherAlertType, const std::string& otherSeverity, uint16_t probableCause,
        const std::string& probableCauseDescription, const std::string& recommendedActions);
    IndDBRec(const IndDBRec& other) = default;
    IndDBRec& operator=(const IndDBRec& other) = default;
    ~IndDBRec() = default;

    std::string getProviderName() const { return _providerName; }
    std::string getWBEMProviderName() const { return _WBEMProviderName; }
    int32_t getEventID() const { return _eventID; }
    std::string getWBEMEventID() const { return _WBEMEventID; }
    int32_t getSeverity() const { return _severity; }
    std::string getDescription() const { return _description; }
    std::string getSummary() const { return _summary; }
    uint32_t getEventCategory() const { return _eventCategory; }
    uint32_t getEventSubCategory() const { return _eventSubCategory; }
    std::string getOtherEventSubCategory() const { return _otherEventSubCategory; }
    uint16_t getAlertType() const { return _alertType; }
    std::string getOtherAlertType() const { return _otherAlertType; }
    std::string getOtherSeverity() const { return _otherSeverity; }
    uint16_t getProbableCause() const { return _probableCause; }
    std::string getProbableCauseDescription() const { return _probableCauseDescription; }
    std::string getRecommendedActions() const { return _recommendedActions; }

private:
    std::string _providerName;
    int32_t _eventID;
    std::string _WBEMProviderName;
    std::string _WBEMEventID;
    int32_t _severity;
    std::string _description;
    std::string _summary;
    uint32_t _eventCategory;
    uint32_t _eventSubCategory;
    std::string _otherEventSubCategory;
    uint16_t _alertType;
    std::string _otherAlertType;
    std::string _otherSeverity;
    uint16_t _probableCause;
    std::string _probableCauseDescription;
    std::string _recommendedActions;
};

// The catalogue of one indication class. Built once by its sender and only
// read afterwards; it takes no lock.
class KAV_EXPORT IndicationDB {
public:
    // Fills the catalogue with the records of providerName, from the record
    // set of this machine (the kernel's machine name chooses it).
    IndicationDB(Logger& log, const std::string& providerName);
    ~IndicationDB();
    IndicationDB(const IndicationDB&) = delete;
    IndicationDB& operator=(const IndicationDB&) = delete;

    void make(const IndDBRec& record);
    // Copies the first record with this event number into record; leaves
    // record as it was when there is none.
    IndicationDBStatusEnum getRecord(int32_t eventID, IndDBRec& record);

protected:
    // In the order added; read by a derived class only (the tests).
    std::vector<IndDBRec> _records;

private:
    Logger _log;
};

} // namespace KAV

#endif

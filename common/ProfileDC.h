#ifndef KAV_PROFILEDC_H
#define KAV_PROFILEDC_H
// The configuration data collections that the profile registration
// provider publishes, compiled in and the same on every host.

#include <string>
#include <vector>

#include "KAVExport.h"
#include "Logger.h"
#include "ProfileDCRec.h"

namespace KAV {

enum ProfileDCStatusEnum {
    ProfileDCStatusOK = 0,
    ProfileDCStatusFailedToAccessRecord = 1,
    ProfileDCStatusMalformedRecord = 2,
    ProfileDCStatusCannotOpenDC = 3,
    ProfileDCStatusRecordDoesNotExist = 4
};

// Built, read and destroyed by one caller on one thread; no lock.
class KAV_EXPORT ProfileDC {
public:
    explicit ProfileDC(Logger& log);
    ~ProfileDC();
    ProfileDC(const ProfileDC&) = delete;
    ProfileDC& operator=(const ProfileDC&) = delete;

    // Appends the collections of the table, in table order.
    ProfileDCStatusEnum initialize();
    // Appends a copy (without the record's implementation lists).
    void make(const PRPDCRec& record);
    unsigned int getNumRecords() const { return static_cast<unsigned int>(_records.size()); }
    // Assigns the record at recordNumber (from 0); leaves record as it was
    // when there is none.
    ProfileDCStatusEnum getRecord(unsigned int recordNumber, PRPDCRec& record);

private:
    std::vector<PRPDCRec> _records;
    Logger _log;
};

} // namespace KAV

#endif

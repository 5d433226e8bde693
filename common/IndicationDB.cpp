/*
 * Builds an in-memory list of alert records for one indication class and answers lookups by
 * scanning it for an event number. The constructor reads the machine name: on anything but ia64 it
 * copies the class's rows in table order, while on ia64 it follows the class's list of event
 * numbers and lays text changes over the rows. Both paths turn a row into a record with toRecord
 * and append it with make. A failed uname or an unknown class leaves one placeholder record, so
 * the list is not empty after construction.
 */
#include "IndicationDB.h"

#include <cstring>
#include <sys/utsname.h>

#include "HostSeam.h"
#include "IndicationDBRecords.h"

namespace KAV {

IndDBRec::IndDBRec()
    : _providerName("NONE")
    , _eventID(0)
    , _severity(0)
    , _eventCategory(0)
    , _eventSubCategory(0)
    , _alertType(0)
    , _probableCause(0)
{
}

IndDBRec::IndDBRec(const std::string& providerName, int32_t eventID, const std::string& WBEMProviderName,
    const std::string& WBEMEventID, int32_t severity, const std::string& description, const std::string& summary,
    uint32_t eventCategory, uint32_t eventSubCategory, const std::string& otherEventSubCategory, uint16_t alertType,
    const std::string& otherAlertType, const std::string& otherSeverity, uint16_t probableCause,
    const std::string& probableCauseDescription, const std::string& recommendedActions)
    : _providerName(providerName)
    , _eventID(eventID)
    , _WBEMProviderName(WBEMProviderName)
    , _WBEMEventID(WBEMEventID)
    , _severity(severity)
    , _description(description)
    , _summary(summary)
    , _eventCategory(eventCategory)
    , _eventSubCategory(eventSubCategory)
    , _otherEventSubCategory(otherEventSubCategory)
    , _alertType(alertType)
    , _otherAlertType(otherAlertType)
    , _otherSeverity(otherSeverity)
    , _probableCause(probableCause)
    , _probableCauseDescription(probableCauseDescription)
    , _recommendedActions(recommendedActions)
{
}

namespace {

using IndicationRecords::Change;
using IndicationRecords::Row;

const char* text(const char* s)
{
    return s != nullptr ? s : "";
}

IndDBRec toRecord(const std::string& className, const Row& r, const Change* c)
{
    // A text comes from the change if it has one, else from the row, else it is empty, since
    // std::string must not be built from null. For Ethernet event 2 on ia64 the summary is the
    // changed one, but the recommended action stays the row's because that field of the change is
    // null.
    auto pick = [](const char* changed, const char* first) { return text(changed != nullptr ? changed : first); };
    return IndDBRec(className, r.eventID, r.WBEMProviderName, r.WBEMEventID, r.severity,
        pick(c ? c->description : nullptr, r.description), pick(c ? c->summary : nullptr, r.summary), r.eventCategory,
        r.eventSubCategory, pick(c ? c->otherEventSubCategory : nullptr, r.otherEventSubCategory), r.alertType, "", "",
        r.probableCause, pick(c ? c->probableCauseDescription : nullptr, r.probableCauseDescription),
        pick(c ? c->recommendedActions : nullptr, r.recommendedActions));
}

IndDBRec placeholder()
{
    // The event number is 0, so getRecord(0) succeeds on such a catalogue and returns the "NONE"
    // texts, while a lookup of event 100 reports that no record exists.
    return IndDBRec("NONE", 0, "NONE", "NONE", 2, "", "", 0, 0, "", 5, "", "", 0, "", "");
}

const IndicationRecords::ClassTable* firstSetTable(const std::string& className)
{
    for (size_t i = 0; i < IndicationRecords::firstSetCount; ++i)
        if (className == IndicationRecords::firstSet[i].className)
            return &IndicationRecords::firstSet[i];
    return nullptr;
}

const Row* findRow(const Row* rows, size_t count, int32_t eventID)
{
    for (size_t i = 0; i < count; ++i)
        if (rows[i].eventID == eventID)
            return &rows[i];
    return nullptr;
}

} // namespace

IndicationDB::IndicationDB(Logger& log, const std::string& providerName)
    : _log(log)
{
    _log.appendLogSource(":");
    _log.appendLogSource("IndicationDB");
    _log.info("cxtor()");

    struct utsname u;
    if (KAVHost::sysUname(&u) != 0) {
        _log.info("making empty DB for failed uname");
        make(placeholder());
        return;
    }

    if (strcmp(u.machine, "ia64") != 0) {
        _log.info("making DB for non-ironvale");
        if (const IndicationRecords::ClassTable* t = firstSetTable(providerName)) {
            for (size_t i = 0; i < t->count; ++i)
                make(toRecord(providerName, t->rows[i], nullptr));
            // Returning here keeps the placeholder at the end of the constructor out of a
            // catalogue that has real records.
            return;
        }
    } else {
        _log.info("making DB for ironvale");
        for (size_t i = 0; i < IndicationRecords::ia64SetCount; ++i) {
            const IndicationRecords::Ia64Class& c = IndicationRecords::ia64Set[i];
            if (providerName != c.className)
                continue;
            // Null for a class outside the first set. It is dereferenced below only when the class
            // has no rows of its own, so an ia64 entry without own rows needs a first-set table.
            const IndicationRecords::ClassTable* first = firstSetTable(providerName);
            for (int32_t event : c.events) {
                const Row* r = c.ownRows != nullptr ? findRow(c.ownRows, c.ownCount, event)
                                                    : findRow(first->rows, first->count, event);
                const Change* change = nullptr;
                // The loop runs to the end, so the last change for a class and event wins as a
                // whole; two entries for one event are not merged.
                for (size_t k = 0; k < IndicationRecords::ia64ChangeCount; ++k)
                    if (IndicationRecords::ia64Changes[k].eventID == event
                        && providerName == IndicationRecords::ia64Changes[k].className)
                        change = &IndicationRecords::ia64Changes[k];
                // A listed event number without a row is skipped silently and adds no record.
                if (r != nullptr)
                    make(toRecord(providerName, *r, change));
            }
            return;
        }
    }
    _log.info("making empty DB for unrecognized provider name %s", providerName.c_str());
    make(placeholder());
}

IndicationDB::~IndicationDB()
{
    _log.info("dxtor()");
}

void IndicationDB::make(const IndDBRec& record)
{
    _records.push_back(record);
}

IndicationDBStatusEnum IndicationDB::getRecord(int32_t eventID, IndDBRec& record)
{
    _log.info("getRecord for event %d", eventID);
    for (const IndDBRec& r : _records) {
        if (r.getEventID() == eventID) {
            _log.info("Found record");
            record = r;
            return IndicationDBStatusOK;
        }
    }
    _log.info("No record found.");
    return IndicationDBStatusRecordDoesNotExist;
}

} // namespace KAV

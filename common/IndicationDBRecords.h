#ifndef KAV_INDICATIONDBRECORDS_H
#define KAV_INDICATIONDBRECORDS_H
// The compiled-in record sets of the event catalogue (private to the
// framework library). A row is a record without its class name, which the
// catalogue supplies when it copies the row.

#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace KAV {
namespace IndicationRecords {

struct Row {
    int32_t eventID;
    const char* WBEMProviderName;
    const char* WBEMEventID;
    int32_t severity;
    uint32_t eventCategory;
    uint32_t eventSubCategory;
    uint16_t alertType;
    uint16_t probableCause;
    const char* summary;
    const char* description;
    const char* probableCauseDescription;
    const char* recommendedActions;
    const char* otherEventSubCategory; // null: empty
};

struct ClassTable {
    const char* className;
    const Row* rows;
    size_t count;
};

// The set of every machine but ia64: its class tables in comparison order.
extern const ClassTable firstSet[];
extern const size_t firstSetCount;

// The ia64 set is told against the first set: each class lists its event
// numbers in order; a number is the first set's row of the same class and
// event, with the texts of a Change applied, unless the class has rows of
// its own (the classes only this set has).
struct Change {
    const char* className;
    int32_t eventID;
    // null: the first set's text stands
    const char* description;
    const char* summary;
    const char* probableCauseDescription;
    const char* recommendedActions;
    const char* otherEventSubCategory;
};

struct Ia64Class {
    const char* className;
    std::initializer_list<int32_t> events;
    const Row* ownRows; // null: rows come from the first set
    size_t ownCount;
};

extern const Ia64Class ia64Set[];
extern const size_t ia64SetCount;
extern const Change ia64Changes[];
extern const size_t ia64ChangeCount;

} // namespace IndicationRecords
} // namespace KAV

#endif

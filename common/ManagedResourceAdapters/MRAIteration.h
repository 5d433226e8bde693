#ifndef KAV_MRAITERATION_H
#define KAV_MRAITERATION_H
// What the power supply and fan adapters share: their redundancy group
// record and their iteration. Records are copied by value into the
// caller's data object, which is refused when null; the object's instance
// number is its position from 1. The macros below declare and define the
// parts of those adapters and data objects that differ only in their names.

#include <vector>

#include "KAVExport.h"
#include "Logger.h"
#include "ManagedResourceAdapters/MRA.h"

namespace KAVMRA {

// A redundancy group as the discovery finds it; State is the adapter's
// own redundancy state enum, whose 0 is its illegal state.
template <typename State> struct RedundancyGroupData {
    int redundancyGroupId = 0;
    State redundancyState = static_cast<State>(0);
    int minRequiredForRedundancy = 0;
    int maxSupportedForRedundancy = 0;
    int minRequiredForRedundancyToRun = 0;
    int RecID = -1;
    // The discovery the record came from (see the member records).
    unsigned long discovery = 0;
};

// The interface of such an adapter: records of the one kind Obj, stepped
// through from the first and committed back.
template <typename Obj> class KAV_EXPORT RecordAdapter {
public:
    virtual ~RecordAdapter() {}
    virtual MRAStatusEnum getFirstData(bool refresh, Obj* obj) = 0;
    virtual MRAStatusEnum getNextData(bool refresh, Obj* obj) = 0;
    virtual MRAStatusEnum commitSet(Obj* obj) = 0;
};

inline bool refuseNull(Logger& log, const void* obj)
{
    if (obj != nullptr)
        return false;
    log.error("%s", "Passed in object is not expected type");
    return true;
}

// getFirstData (first) or getNextData over list.
template <typename Obj, typename Rec, typename Member>
MRAStatusEnum step(Logger& log, bool first, Obj* obj, const std::vector<Rec>& list, unsigned long& pos, Member member)
{
    log.info("%s", first ? "getFirstData()" : "getNextData()");
    if (refuseNull(log, obj))
        return MRA_STATUS_FAILED;
    if (first)
        pos = 0;
    if (pos >= list.size())
        return MRA_STATUS_NO_NEXT;
    obj->*member = list[pos];
    ++pos;
    obj->_instanceID = pos;
    return MRA_STATUS_SUCCESS;
}

// The one subsystem record: getFirstData copies it, getNextData ends.
template <typename Obj, typename Rec, typename Member>
MRAStatusEnum single(Logger& log, bool first, Obj* obj, const Rec& rec, Member member)
{
    log.info("%s", first ? "getFirstData()" : "getNextData()");
    if (refuseNull(log, obj))
        return MRA_STATUS_FAILED;
    if (!first)
        return MRA_STATUS_NO_NEXT;
    obj->*member = rec;
    obj->_instanceID = 0;
    return MRA_STATUS_SUCCESS;
}

template <typename Obj> MRAStatusEnum commit(Logger& log, Obj* obj)
{
    return refuseNull(log, obj) ? MRA_STATUS_FAILED : MRA_STATUS_SUCCESS;
}

} // namespace KAVMRA

// An adapter implementation: the interface's three operations over the
// library's records, the adapter's own Logger and position; anything else
// the class needs goes in the trailing arguments (private).
#define KAVMRA_TAPLINK_ADAPTER(Class, Base, Obj, ...)                                                              \
    class KAV_EXPORT Class : public Base {                                                                         \
    public:                                                                                                        \
        explicit Class(Logger& log);                                                                               \
        ~Class() override;                                                                                         \
        MRAStatusEnum getFirstData(bool refresh, Obj* obj) override;                                               \
        MRAStatusEnum getNextData(bool refresh, Obj* obj) override;                                                \
        MRAStatusEnum commitSet(Obj* obj) override;                                                                \
                                                                                                                   \
    private:                                                                                                       \
        __VA_ARGS__                                                                                                \
        Logger _log;                                                                                               \
        /* (an adapter of one record does not step through a list) */                                             \
        [[maybe_unused]] unsigned long _iterationNumber;                                                           \
    };

// The operations of such an adapter over a list of records, member being
// the data object's record.
#define KAVMRA_LIST_ITERATION(Class, Obj, list, member)                                                            \
    MRAStatusEnum Class::getFirstData(bool, Obj* obj)                                                              \
    {                                                                                                              \
        return KAVMRA::step(_log, true, obj, list, _iterationNumber, &Obj::member);                                \
    }                                                                                                              \
    MRAStatusEnum Class::getNextData(bool, Obj* obj)                                                               \
    {                                                                                                              \
        return KAVMRA::step(_log, false, obj, list, _iterationNumber, &Obj::member);                               \
    }                                                                                                              \
    MRAStatusEnum Class::commitSet(Obj* obj) { return KAVMRA::commit(_log, obj); }

// The same over the one subsystem record.
#define KAVMRA_SINGLE_ITERATION(Class, Obj, rec, member)                                                           \
    MRAStatusEnum Class::getFirstData(bool, Obj* obj)                                                              \
    {                                                                                                              \
        return KAVMRA::single(_log, true, obj, rec, &Obj::member);                                                 \
    }                                                                                                              \
    MRAStatusEnum Class::getNextData(bool, Obj* obj)                                                               \
    {                                                                                                              \
        return KAVMRA::single(_log, false, obj, rec, &Obj::member);                                                \
    }                                                                                                              \
    MRAStatusEnum Class::commitSet(Obj* obj) { return KAVMRA::commit(_log, obj); }

// A data object's getter of one of its record's fields: v is expr; the
// getter says the data is not available where unavailable holds.
#define KAVMRA_GETTER(Class, Name, Type, expr, unavailable)                                                        \
    MRAStatusEnum Class::Name(Type& v)                                                                             \
    {                                                                                                              \
        v = expr;                                                                                                  \
        return (unavailable) ? MRA_STATUS_DATA_NOT_AVAILABLE : MRA_STATUS_SUCCESS;                                 \
    }

// And its setter of one field, which always succeeds.
#define KAVMRA_SETTER(Class, Name, Type, field)                                                                    \
    MRAStatusEnum Class::Name(Type v)                                                                              \
    {                                                                                                              \
        field = v;                                                                                                 \
        return MRA_STATUS_SUCCESS;                                                                                 \
    }

// A data object's Logger constructor and setLog: a copy of the caller's
// Logger with ":" and the class name appended to its source.
#define KAVMRA_DATA_OBJECT_LOG(Class)                                                                              \
    Class::Class(Logger& log)                                                                                      \
    {                                                                                                              \
        setLog(log);                                                                                               \
        _log.info("cxtor()");                                                                                      \
    }                                                                                                              \
    void Class::setLog(Logger& log)                                                                                \
    {                                                                                                              \
        _log = log;                                                                                                \
        _log.appendLogSource(":" #Class);                                                                          \
    }

#endif

#ifndef KAV_MRAITERATION_H
#define KAV_MRAITERATION_H
// The iteration that the power supply and fan adapters share: records are
// copied by value into the caller's data object, which is refused when
// null; the object's instance number is its position from 1.

#include <vector>

#include "Logger.h"
#include "ManagedResourceAdapters/MRA.h"

namespace KAVMRA {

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

#endif

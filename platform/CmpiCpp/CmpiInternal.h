#ifndef CMPICPP_CMPIINTERNAL_H
#define CMPICPP_CMPIINTERNAL_H
// Helpers shared by the binding's own sources; not part of its interface.

#include <string>

#include "KAVExport.h"
#include "cmpi.h"

namespace CmpiCpp {

class CmpiStatus;

// Throws the status when it is not CMPI_RC_OK.
void checkStatus(const CMPIStatus& st);
// The text of a string the caller owns, which is released.
std::string takeString(CMPIString* s);
// A copy of a value that owns clones of whatever object it refers to, and
// its release; the stand-in object manager keeps its values with these too.
KAV_EXPORT CMPIData cloneData(const CMPIData& in);
KAV_EXPORT void releaseData(CMPIData& d);
// A status record for the object manager; its message string is the
// binding's own and passes to the receiver.
CMPIStatus toCMPIStatus(const CmpiStatus& status);

} // namespace CmpiCpp

#endif

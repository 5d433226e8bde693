#ifndef CMPICPP_CMPIINTERNAL_H
#define CMPICPP_CMPIINTERNAL_H
// Helpers shared by the binding's own sources; not part of its interface.

#include <string>
#include <utility>
#include <vector>

#include "KAVExport.h"
#include "cmpi.h"

namespace CmpiCpp {

class CmpiStatus;
class CmpiObjectPath;
class CmpiDateTime;
class CmpiInstance;
class CmpiArray;

// Throws the status when it is not CMPI_RC_OK.
void checkStatus(const CMPIStatus& st);
// The text of a string the caller owns, which is released.
std::string takeString(CMPIString* s);
// A copy of a value that owns clones of whatever object it refers to, and
// its release; the stand-in object manager keeps its values with these too.
KAV_EXPORT CMPIData cloneData(const CMPIData& in);
KAV_EXPORT void releaseData(CMPIData& d);
// A path's text as CmpiObjectPath::str() writes it, in parts, so that the
// object manager writes its own paths' with no copy of each part: the
// head ("//host/ns:Class", as much as it names) and each key, in the order
// keyBefore gives their names (".Name=value" for the first, ",Name=value"
// for the others), appended to out. A reference key's path is written by
// appendRef (CmpiObjectPath::textOf where none is given) and quoted here.
KAV_EXPORT void appendPathHead(std::string& out, std::string_view host, std::string_view ns, std::string_view cls);
KAV_EXPORT bool keyBefore(const char* a, const char* b);
KAV_EXPORT void appendPathKey(std::string& out, bool first, std::string_view name, const CMPIData& d,
                              void (*appendRef)(std::string& out, const CMPIObjectPath* ref));
// A status record for the object manager; its message is a string the
// broker made (none without a broker).
CMPIStatus toCMPIStatus(const CMPIBroker* mb, const CmpiStatus& status);
// The broker of this process, as last seen by the binding (null before any).
void noteBroker(const CMPIBroker* mb);
const CMPIBroker* notedBroker();

// The value argument of setProperty, addKey, addArg, setElementAt,
// returnData and addEntry: for CMPI_chars the C string itself, otherwise
// the address of the value.
inline const CMPIValue* valueArg(const CMPIValue& value, CMPIType type)
{
    return type == CMPI_chars ? reinterpret_cast<const CMPIValue*>(value.chars) : &value;
}

// A value as the CMPI value and type that the broker's objects take; the
// objects referred to stay the caller's (the broker copies what it keeps).
struct Typed {
    CMPIValue value;
    CMPIType type;
    const CMPIValue* arg() const { return valueArg(value, type); }
};
Typed typedValue(CMPIUint8 value);
Typed typedValue(CMPISint8 value);
Typed typedValue(CMPIUint16 value);
Typed typedValue(CMPISint16 value);
Typed typedValue(CMPIUint32 value);
Typed typedValue(CMPISint32 value);
Typed typedValue(CMPIUint64 value);
Typed typedValue(CMPISint64 value);
Typed typedValue(CMPIReal32 value);
Typed typedValue(CMPIReal64 value);
Typed typedValue(bool value);
Typed typedValue(const char* value); // null is the empty text
Typed typedValue(const CmpiObjectPath& value);
Typed typedValue(const CmpiDateTime& value);
Typed typedValue(const CmpiInstance& value);
Typed typedValue(const CmpiArray& value);

} // namespace CmpiCpp

#endif

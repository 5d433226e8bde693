// The value classes of the binding over the encapsulated CMPI types.

#include <algorithm>
#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <strings.h>
#include <vector>

#include "CmpiCpp.h"
#include "CmpiInternal.h"

namespace CmpiCpp {

// ---- helpers shared inside the binding ------------------------------------

namespace {
// The broker noted last, null until one is noted. CmpiInstance::unpack reads it, as an instance
// keeps no broker of its own from which to make another instance. It is read and written only
// through the two functions below, which use atomic operations because providers may be called on
// several threads.
const CMPIBroker* processBroker = nullptr;
}

// A null argument is ignored, so it can't wipe out a broker noted earlier; a later broker that is
// not null replaces the earlier one. The release store pairs with the acquire load in notedBroker:
// a thread that sees the pointer also sees what was written before it was stored.
void noteBroker(const CMPIBroker* mb)
{
    if (mb != nullptr)
        __atomic_store_n(&processBroker, mb, __ATOMIC_RELEASE);
}

const CMPIBroker* notedBroker()
{
    return __atomic_load_n(&processBroker, __ATOMIC_ACQUIRE);
}

// Turns a failed status into an exception. Call it before using the result that came with the
// status, as that result means nothing after a failure.
void checkStatus(const CMPIStatus& st)
{
    if (st.rc != CMPI_RC_OK)
        throw CmpiStatus(st);
}

// Releases what it is given (if anything) however the scope ends, as
// when a copy of it runs out of memory.
template <typename T> struct Releasing {
    // May be null, and then nothing is released. The holder must not be copied, since each copy
    // would release the same object.
    T* t;
    ~Releasing()
    {
        if (t)
            t->ft->release(t);
    }
};

// A string's text in place, "" for none.
const char* textIn(const CMPIString* s)
{
    // The text belongs to the string, so the pointer is good only until s is released or changed.
    const char* p = s ? s->ft->getCharPtr(s, nullptr) : nullptr;
    return p ? p : "";
}

std::string takeString(CMPIString* s)
{
    // The returned std::string is built before held is destroyed, so the text is copied out while
    // the broker's string still exists. The string is released even when that copy throws. A null
    // s gives an empty result.
    Releasing<CMPIString> held{s};
    return textIn(s);
}

// Gives a value that owns whatever object it points to. The caller must hand it to releaseData
// exactly once.
CMPIData cloneData(const CMPIData& in)
{
    // The plain copy is already complete for numbers and booleans. For the encapsulated types it
    // copies only a pointer, which the code below replaces with a clone.
    CMPIData out = in;
    // A null value's union may hold anything, so no pointer in it is followed.
    if (in.state & CMPI_nullValue)
        return out;
    CMPIType t = in.type;
    // Tested before the switch because an array's type is its element type with this bit added,
    // which matches none of the cases below. A string array, for one, is not CMPI_string. One
    // clone of the array covers its elements.
    if (t & CMPI_ARRAY) {
        out.value.array = in.value.array ? in.value.array->ft->clone(in.value.array, nullptr) : nullptr;
        return out;
    }
    switch (t) {
    case CMPI_string:
        out.value.string = in.value.string ? in.value.string->ft->clone(in.value.string, nullptr) : nullptr;
        break;
    case CMPI_ref:
        out.value.ref = in.value.ref ? in.value.ref->ft->clone(in.value.ref, nullptr) : nullptr;
        break;
    case CMPI_instance:
        out.value.inst = in.value.inst ? in.value.inst->ft->clone(in.value.inst, nullptr) : nullptr;
        break;
    case CMPI_dateTime:
        out.value.dateTime = in.value.dateTime ? in.value.dateTime->ft->clone(in.value.dateTime, nullptr) : nullptr;
        break;
    case CMPI_args:
        out.value.args = in.value.args ? in.value.args->ft->clone(in.value.args, nullptr) : nullptr;
        break;
    case CMPI_chars:
    case CMPI_charsptr:
    case CMPI_ptr:
    case CMPI_enumeration:
        // Not kept by value: these never leave the object they came from.
        out.state = CMPI_nullValue;
        // Clears the borrowed pointer, so that the copy can't lead back into an object it doesn't
        // own. The type is left as it was; the state alone makes the value null.
        out.value.uint64 = 0;
        break;
    default:
        break;
    }
    return out;
}

// The counterpart of cloneData: the types cloned there are the types released here, and a type
// added to one must be added to the other. Used on a value that was not cloned, it would release
// an object somebody else still owns.
void releaseData(CMPIData& d)
{
    if (!(d.state & CMPI_nullValue)) {
        if (d.type & CMPI_ARRAY) {
            if (d.value.array)
                d.value.array->ft->release(d.value.array);
        } else {
            switch (d.type) {
            case CMPI_string:
                if (d.value.string)
                    d.value.string->ft->release(d.value.string);
                break;
            case CMPI_ref:
                if (d.value.ref)
                    d.value.ref->ft->release(d.value.ref);
                break;
            case CMPI_instance:
                if (d.value.inst)
                    d.value.inst->ft->release(d.value.inst);
                break;
            case CMPI_dateTime:
                if (d.value.dateTime)
                    d.value.dateTime->ft->release(d.value.dateTime);
                break;
            case CMPI_args:
                if (d.value.args)
                    d.value.args->ft->release(d.value.args);
                break;
            default:
                break;
            }
        }
    }
    // Left as a null value, so a second call finds nothing to release.
    d.state = CMPI_nullValue;
    d.type = CMPI_null;
    d.value.uint64 = 0;
}

// An object the broker hands over (a new object, an up-call's answer, the
// path of an instance) lives only until the provider call in which it was
// made returns; a value class keeps a clone, which is its own until it
// releases it, and gives the original back at once.
template <typename T> T* keep(T* made)
{
    // Takes over made: whether the clone succeeds or not, the original is released and the caller
    // must not touch it again.
    if (made == nullptr)
        throw CmpiStatus(CMPI_RC_ERR_FAILED, "no object to keep");
    // Declared outside the block so that it outlives held. The block's end releases the original
    // before the copy is tested, so the throw below leaks nothing.
    T* copy;
    {
        Releasing<T> held{made};
        copy = made->ft->clone(made, nullptr);
    }
    if (copy == nullptr)
        throw CmpiStatus(CMPI_RC_ERROR_SYSTEM, "the broker could not copy an object");
    return copy;
}

// Each value class holds one broker object of its own: a copy holds a
// clone, and the holder releases it.
#define KAV_HOLDER(Class, member)                                                                \
    Class::Class(const Class& other) : member(other.member->ft->clone(other.member, nullptr)) {} \
    Class& Class::operator=(const Class& other)                                                  \
    {                                                                                            \
        if (this != &other) {                                                                    \
            auto* copy = other.member->ft->clone(other.member, nullptr);                         \
            member->ft->release(member);                                                         \
            member = copy;                                                                       \
        }                                                                                        \
        return *this;                                                                            \
    }                                                                                            \
    Class::~Class()                                                                              \
    {                                                                                            \
        member->ft->release(member);                                                             \
    }

namespace {

// The types whose text is put in quotes inside an array or a path. Such text can itself hold
// commas, quotes or equals signs, and without quotes its end could not be told.
bool isStringLike(CMPIType t)
{
    return t == CMPI_string || t == CMPI_chars || t == CMPI_dateTime || t == CMPI_ref;
}

std::string quote(const std::string& s)
{
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

// The text of a key value: what path equality compares.
std::string keyText(const CMPIData& d)
{
    // The temporary CmpiData clones the value and releases the clone after the text is made, so
    // the borrowed value is left as it was.
    return CmpiData(d).str();
}

// The name is a copy of its own, but the value still points into the path. A Key must therefore
// not outlive the path, and its data must not go to releaseData.
struct Key {
    std::string name;
    CMPIData data; // borrowed from the path
};

// Lists the keys in the broker's own order; textOf does the sorting.
std::vector<Key> keysOf(const CMPIObjectPath* op)
{
    std::vector<Key> keys;
    CMPICount n = op->ft->getKeyCount(op, nullptr);
    keys.reserve(n);
    for (CMPICount i = 0; i < n; i++) {
        CMPIString* name = nullptr;
        // The name comes back as a string to be released, which takeString does on the next line.
        // The value is only borrowed and is not released.
        CMPIData d = op->ft->getKeyAt(op, i, &name, nullptr);
        keys.push_back(Key{takeString(name), d});
    }
    return keys;
}

} // namespace

// Returns null for a finite number, which tells the caller to format it as digits. The sign of a
// NaN is dropped, that of an infinity is kept.
const char* nonFiniteText(double d)
{
    if (std::isnan(d))
        return "NaN";
    if (std::isinf(d))
        return d < 0 ? "-INF" : "INF";
    return nullptr;
}

// Finds the shortest text that reads back as the same number. The double 0.1 passes at 15 digits
// as "0.1", while 0.1 + 0.2 fails at 15 and 16, where it prints as 0.3, and ends at 17 as
// "0.30000000000000004".
std::string realText(double d, bool real32)
{
    if (const char* nonFinite = nonFiniteText(d))
        return nonFinite;
    char text[48];
    // Nine significant digits are enough to restore any real32 and seventeen any real64, so the
    // last round succeeds even though the loop has no failure branch. A real32 is read back with
    // strtof, as the test must be made in the precision of the value.
    for (int digits = real32 ? 6 : 15; digits <= (real32 ? 9 : 17); digits++) {
        snprintf(text, sizeof text, "%.*g", digits, d);
        if (real32 ? strtof(text, nullptr) == static_cast<float>(d) : strtod(text, nullptr) == d)
            break;
    }
    std::string t = text;
    size_t exponent = t.find('e');
    // Keeps a whole number recognisable as a real: "5" becomes "5.0". With an exponent the
    // addition goes before the e, so "1e+20" becomes "1.0e+20".
    if (t.find('.') == std::string::npos)
        t.insert(exponent == std::string::npos ? t.size() : exponent, ".0");
    return t;
}

// ---- CmpiStatus ---------------------------------------------------------

CmpiStatus::CmpiStatus(CMPIrc rc) : _rc(rc), _hasMsg(false) {}
CmpiStatus::CmpiStatus(int rc) : _rc(static_cast<CMPIrc>(rc)), _hasMsg(false) {}
// A message given here counts as present even if it is empty, so str() still writes the colon
// before it.
CmpiStatus::CmpiStatus(CMPIrc rc, const std::string& msg) : _rc(rc), _msg(msg), _hasMsg(true) {}
CmpiStatus::CmpiStatus(int rc, const std::string& msg) : _rc(static_cast<CMPIrc>(rc)), _msg(msg), _hasMsg(true) {}

// Copies the message text, so the exception stays usable after the broker's string is gone. A
// status without a message, or whose message yields no text, leaves _hasMsg false.
CmpiStatus::CmpiStatus(const CMPIStatus& status) : _rc(status.rc), _hasMsg(false)
{
    if (status.msg != nullptr) {
        const char* p = status.msg->ft->getCharPtr(status.msg, nullptr);
        if (p != nullptr) {
            _msg = p;
            _hasMsg = true;
        }
    }
}

// Names a code by a linear search of a static table. The result points to a string literal, so it
// need not be freed and stays valid; a code not in the table gets a fixed name instead of null.
const char* CmpiStatus::rcName(int rc)
{
    static const struct {
        int rc;
        const char* name;
    } names[] = {
        {CMPI_RC_OK, "CMPI_RC_OK"},
        {CMPI_RC_ERR_FAILED, "CMPI_RC_ERR_FAILED"},
        {CMPI_RC_ERR_ACCESS_DENIED, "CMPI_RC_ERR_ACCESS_DENIED"},
        {CMPI_RC_ERR_INVALID_NAMESPACE, "CMPI_RC_ERR_INVALID_NAMESPACE"},
        {CMPI_RC_ERR_INVALID_PARAMETER, "CMPI_RC_ERR_INVALID_PARAMETER"},
        {CMPI_RC_ERR_INVALID_CLASS, "CMPI_RC_ERR_INVALID_CLASS"},
        {CMPI_RC_ERR_NOT_FOUND, "CMPI_RC_ERR_NOT_FOUND"},
        {CMPI_RC_ERR_NOT_SUPPORTED, "CMPI_RC_ERR_NOT_SUPPORTED"},
        {CMPI_RC_ERR_CLASS_HAS_CHILDREN, "CMPI_RC_ERR_CLASS_HAS_CHILDREN"},
        {CMPI_RC_ERR_CLASS_HAS_INSTANCES, "CMPI_RC_ERR_CLASS_HAS_INSTANCES"},
        {CMPI_RC_ERR_INVALID_SUPERCLASS, "CMPI_RC_ERR_INVALID_SUPERCLASS"},
        {CMPI_RC_ERR_ALREADY_EXISTS, "CMPI_RC_ERR_ALREADY_EXISTS"},
        {CMPI_RC_ERR_NO_SUCH_PROPERTY, "CMPI_RC_ERR_NO_SUCH_PROPERTY"},
        {CMPI_RC_ERR_TYPE_MISMATCH, "CMPI_RC_ERR_TYPE_MISMATCH"},
        {CMPI_RC_ERR_QUERY_LANGUAGE_NOT_SUPPORTED, "CMPI_RC_ERR_QUERY_LANGUAGE_NOT_SUPPORTED"},
        {CMPI_RC_ERR_INVALID_QUERY, "CMPI_RC_ERR_INVALID_QUERY"},
        {CMPI_RC_ERR_METHOD_NOT_AVAILABLE, "CMPI_RC_ERR_METHOD_NOT_AVAILABLE"},
        {CMPI_RC_ERR_METHOD_NOT_FOUND, "CMPI_RC_ERR_METHOD_NOT_FOUND"},
        {CMPI_RC_DO_NOT_UNLOAD, "CMPI_RC_DO_NOT_UNLOAD"},
        {CMPI_RC_NEVER_UNLOAD, "CMPI_RC_NEVER_UNLOAD"},
        {CMPI_RC_ERR_INVALID_HANDLE, "CMPI_RC_ERR_INVALID_HANDLE"},
        {CMPI_RC_ERR_INVALID_DATA_TYPE, "CMPI_RC_ERR_INVALID_DATA_TYPE"},
        {CMPI_RC_ERROR_SYSTEM, "CMPI_RC_ERROR_SYSTEM"},
        {CMPI_RC_ERROR, "CMPI_RC_ERROR"},
    };
    for (const auto& n : names)
        if (n.rc == rc)
            return n.name;
    return "CMPI_RC_UNKNOWN";
}

// Code name, number, then the message if there is one: a not-found status with the message "gone"
// reads "CMPI_RC_ERR_NOT_FOUND (6): gone".
std::string CmpiStatus::str() const
{
    std::string s = rcName(_rc);
    s += " (" + std::to_string(static_cast<int>(_rc)) + ")";
    if (_hasMsg)
        s += ": " + _msg;
    return s;
}

// ---- CmpiName -----------------------------------------------------------

bool CmpiName::operator==(const CmpiName& other) const
{
    // CIM names differ in case without being different names, so "Name" equals "NAME". The lengths
    // are compared first, as that is cheap and settles most unequal pairs.
    return _name.size() == other._name.size() && strcasecmp(_name.c_str(), other._name.c_str()) == 0;
}

bool CmpiName::operator<(const CmpiName& other) const
{
    // Ignores case as operator== does, so an ordered container keyed by CmpiName treats two
    // spellings of one name as a single key.
    return strcasecmp(_name.c_str(), other._name.c_str()) < 0;
}

std::ostream& operator<<(std::ostream& out, const CmpiName& name)
{
    return out << name.str();
}

// ---- CmpiData -----------------------------------------------------------

CmpiData::CmpiData()
{
    // Both type and state say null, so releaseData has nothing to release when this object is
    // destroyed or assigned to.
    _data.type = CMPI_null;
    _data.state = CMPI_nullValue;
    _data.value.uint64 = 0;
}

// Clones what it is given: the caller still owns data, and this object stays usable after the
// array, path or instance that lent it is gone.
CmpiData::CmpiData(const CMPIData& data) : _data(cloneData(data)) {}
CmpiData::CmpiData(const CmpiData& other) : _data(cloneData(other._data)) {}

CmpiData& CmpiData::operator=(const CmpiData& other)
{
    if (this != &other) {
        // The clone is made before the old value is released. The assignment below hands its
        // ownership to _data, so copy itself must not be released.
        CMPIData copy = cloneData(other._data);
        releaseData(_data);
        _data = copy;
    }
    return *this;
}

CmpiData::~CmpiData()
{
    releaseData(_data);
}

bool CmpiData::isNull() const
{
    // Either mark is enough. The state is a set of flags, so it is tested with a mask and not
    // compared with CMPI_nullValue.
    return (_data.state & CMPI_nullValue) != 0 || _data.type == CMPI_null;
}

std::string CmpiData::typeToString(CMPIType type)
{
    return typeName(type);
}

const char* CmpiData::typeName(CMPIType type)
{
    // The array bit is removed first, so an array of uint32 is named "uint32" just like a single
    // one. A caller that must tell them apart adds the word itself, as need() does.
    switch (type & ~CMPI_ARRAY) {
    case CMPI_null: return "null";
    case CMPI_boolean: return "boolean";
    case CMPI_char16: return "char16";
    case CMPI_real32: return "real32";
    case CMPI_real64: return "real64";
    case CMPI_uint8: return "uint8";
    case CMPI_uint16: return "uint16";
    case CMPI_uint32: return "uint32";
    case CMPI_uint64: return "uint64";
    case CMPI_sint8: return "sint8";
    case CMPI_sint16: return "sint16";
    case CMPI_sint32: return "sint32";
    case CMPI_sint64: return "sint64";
    case CMPI_instance: return "instance";
    case CMPI_ref: return "ref";
    case CMPI_args: return "args";
    case CMPI_class: return "class";
    case CMPI_filter: return "filter";
    case CMPI_enumeration: return "enumeration";
    case CMPI_string: return "string";
    case CMPI_chars: return "chars";
    case CMPI_dateTime: return "dateTime";
    case CMPI_ptr: return "ptr";
    case CMPI_charsptr: return "charsptr";
    default: return "unknown";
    }
}

// A null value gives no text. An array is written in braces with its string-like elements quoted,
// as {"a","b"} or {1,2}; a null element leaves its place blank, so 1, null, 3 reads {1,,3}.
std::string CmpiData::str() const
{
    if (isNull())
        return std::string();
    const CMPIValue& v = _data.value;
    if (isArray()) {
        std::string s = "{";
        // The cast to a const pointer chooses the constructor that clones. Without it the other
        // constructor would be chosen, which takes over the array and releases it while _data
        // still owns it. The casts for instances and date-times below are there for the same
        // reason.
        CmpiArray a(static_cast<const CMPIArray*>(v.array));
        for (unsigned i = 0; i < a.getSize(); i++) {
            if (i)
                s += ",";
            CmpiData e = a.getElementAt(i);
            s += isStringLike(e.getType()) && !e.isNull() ? quote(e.str()) : e.str();
        }
        return s + "}";
    }
    switch (_data.type) {
    case CMPI_boolean: return v.boolean ? "true" : "false";
    // A char16 is written as its number, not as a character.
    case CMPI_char16: return std::to_string(v.char16);
    case CMPI_real32: return realText(v.real32, true);
    case CMPI_real64: return realText(v.real64, false);
    case CMPI_uint8: return std::to_string(v.uint8);
    case CMPI_uint16: return std::to_string(v.uint16);
    case CMPI_uint32: return std::to_string(v.uint32);
    case CMPI_uint64: return std::to_string(v.uint64);
    case CMPI_sint8: return std::to_string(v.sint8);
    case CMPI_sint16: return std::to_string(v.sint16);
    case CMPI_sint32: return std::to_string(v.sint32);
    case CMPI_sint64: return std::to_string(v.sint64);
    case CMPI_string: {
        const char* p = v.string ? v.string->ft->getCharPtr(v.string, nullptr) : nullptr;
        return p ? p : "";
    }
    // textOf reads the path where it stands, so no CmpiObjectPath has to be made from the borrowed
    // pointer.
    case CMPI_ref: return v.ref ? CmpiObjectPath::textOf(v.ref) : "";
    case CMPI_instance: return v.inst ? CmpiInstance(static_cast<const CMPIInstance*>(v.inst)).getPath().str() : "";
    case CMPI_dateTime: return v.dateTime ? CmpiDateTime(static_cast<const CMPIDateTime*>(v.dateTime)).str() : "";
    default: return std::string();
    }
}

// Guards the conversions below, which read a union member without looking at the type again. The
// match is exact and nothing is widened: a uint8 asked for as uint32 throws. The array bit counts
// too, giving "value of type uint32 array is not of type uint32". Null is tested first so that it
// gets its own error code.
void CmpiData::need(CMPIType type) const
{
    if (isNull())
        throw CmpiStatus(CMPI_RC_ERR_INVALID_DATA_TYPE, "value is null");
    if (_data.type != type)
        throw CmpiStatus(CMPI_RC_ERR_TYPE_MISMATCH,
                         "value of type " + typeToString(_data.type) + (isArray() ? " array" : "") +
                             " is not of type " + typeToString(type) + ((type & CMPI_ARRAY) ? " array" : ""));
}

CmpiData::operator std::string() const
{
    // Only CMPI_string passes; a number or a date-time throws here, although str() could write it
    // as text.
    need(CMPI_string);
    return str();
}
CmpiData::operator CMPIUint8() const { need(CMPI_uint8); return _data.value.uint8; }
CmpiData::operator CMPISint8() const { need(CMPI_sint8); return _data.value.sint8; }
CmpiData::operator CMPIUint16() const { need(CMPI_uint16); return _data.value.uint16; }
CmpiData::operator CMPISint16() const { need(CMPI_sint16); return _data.value.sint16; }
CmpiData::operator CMPIUint32() const { need(CMPI_uint32); return _data.value.uint32; }
CmpiData::operator CMPISint32() const { need(CMPI_sint32); return _data.value.sint32; }
CmpiData::operator CMPIUint64() const { need(CMPI_uint64); return _data.value.uint64; }
CmpiData::operator CMPISint64() const { need(CMPI_sint64); return _data.value.sint64; }
CmpiData::operator CMPIReal32() const { need(CMPI_real32); return _data.value.real32; }
CmpiData::operator CMPIReal64() const { need(CMPI_real64); return _data.value.real64; }
bool CmpiData::getBoolean() const { need(CMPI_boolean); return _data.value.boolean != 0; }

// The array test comes before the null test, so a single value is reported as a type mismatch even
// when it is null, and only a null array is reported as null.
CmpiData::operator CmpiArray() const
{
    if (!isArray())
        throw CmpiStatus(CMPI_RC_ERR_TYPE_MISMATCH, "value of type " + typeToString(_data.type) + " is not an array");
    if (isNull())
        throw CmpiStatus(CMPI_RC_ERR_INVALID_DATA_TYPE, "value is null");
    return CmpiArray(static_cast<const CMPIArray*>(_data.value.array));
}

CmpiData::operator CmpiInstance() const
{
    // Once the type is known to fit, the const cast makes the result clone the object. _data
    // remains the owner of its own.
    need(CMPI_instance);
    return CmpiInstance(static_cast<const CMPIInstance*>(_data.value.inst));
}

CmpiData::operator CmpiObjectPath() const
{
    need(CMPI_ref);
    return CmpiObjectPath(static_cast<const CMPIObjectPath*>(_data.value.ref));
}

CmpiData::operator CmpiDateTime() const
{
    need(CMPI_dateTime);
    return CmpiDateTime(static_cast<const CMPIDateTime*>(_data.value.dateTime));
}

// ---- CmpiDateTime -------------------------------------------------------

CmpiDateTime::CmpiDateTime(const CMPIDateTime* dt) : _dt(dt->ft->clone(dt, nullptr)) {}
// The constness of the pointer decides ownership, here and in the other value classes. A const
// pointer is only cloned and remains the caller's; a non-const one goes through keep, which
// releases it. Passing a borrowed object as non-const would release it under its owner.
CmpiDateTime::CmpiDateTime(CMPIDateTime* dt) : _dt(keep(dt)) {}
// The members made here use _dt without a null test, so keep must throw and not return null.
KAV_HOLDER(CmpiDateTime, _dt)

CMPIUint64 CmpiDateTime::getBinaryFormat() const
{
    return _dt->ft->getBinaryFormat(_dt, nullptr);
}

time_t CmpiDateTime::getTimeT() const
{
    // The binary format counts microseconds, and the division drops the fraction: 1999999 gives 1.
    // For an interval the result is its length in seconds and not a point in time.
    return static_cast<time_t>(getBinaryFormat() / 1000000ULL);
}

bool CmpiDateTime::isInterval() const
{
    return _dt->ft->isInterval(_dt, nullptr) != 0;
}

std::string CmpiDateTime::str() const
{
    return takeString(_dt->ft->getStringFormat(_dt, nullptr));
}

// ---- CmpiObjectPath -----------------------------------------------------

CmpiObjectPath::CmpiObjectPath(const CMPIObjectPath* op) : _op(op->ft->clone(op, nullptr)) {}
CmpiObjectPath::CmpiObjectPath(CMPIObjectPath* op) : _op(keep(op)) {}
// Each copy has a path of its own, so setting a host or adding a key on the copy leaves the
// original unchanged.
KAV_HOLDER(CmpiObjectPath, _op)

namespace {

// Two names of the paths' heads, read in place and compared without case.
bool samePart(CMPIString* (*get)(const CMPIObjectPath*, CMPIStatus*), const CMPIObjectPath* a,
              const CMPIObjectPath* b)
{
    // Both strings are held until the comparison is done, and released on return. A missing part
    // compares as empty text.
    Releasing<CMPIString> x{get(a, nullptr)}, y{get(b, nullptr)};
    return strcasecmp(textIn(x.t), textIn(y.t)) == 0;
}

// Whether two key values have the same text, compared where they stand
// when both are strings or integers of one type, as their texts would be.
bool sameKeyText(const CMPIData& a, const CMPIData& b)
{
    const bool nullA = (a.state & CMPI_nullValue) != 0, nullB = (b.state & CMPI_nullValue) != 0;
    // The shortcut is taken only where it must agree with comparing the texts. Values of different
    // types go to the text comparison below, so a uint8 5 and a uint32 5 are equal, since both
    // read "5".
    if (a.type == b.type && !nullA && !nullB && (a.type & CMPI_ARRAY) == 0) {
        const CMPIValue &x = a.value, &y = b.value;
        switch (a.type) {
        case CMPI_string:
            if (x.string && y.string)
                return strcmp(textIn(x.string), textIn(y.string)) == 0;
            break;
        case CMPI_uint8: return x.uint8 == y.uint8;
        case CMPI_uint16: return x.uint16 == y.uint16;
        case CMPI_uint32: return x.uint32 == y.uint32;
        case CMPI_uint64: return x.uint64 == y.uint64;
        case CMPI_sint8: return x.sint8 == y.sint8;
        case CMPI_sint16: return x.sint16 == y.sint16;
        case CMPI_sint32: return x.sint32 == y.sint32;
        case CMPI_sint64: return x.sint64 == y.sint64;
        // Any nonzero boolean is true, so the two bytes are reduced to true or false before they
        // are compared.
        case CMPI_boolean: return (x.boolean != 0) == (y.boolean != 0);
        default: break;
        }
    }
    return keyText(a) == keyText(b);
}

// The key of a path named as name is, without case; its value is borrowed
// from the path. A broker that finds it by getKey answers at once; one
// whose getKey heeds case is asked for each key's name in turn.
bool findKey(const CMPIObjectPath* op, const char* name, CMPIData& found)
{
    // Used by operator== to look up a key of one path in another. found is overwritten even when
    // the lookup by name fails, so it may be read only after a true return.
    CMPIStatus st = {CMPI_RC_OK, nullptr};
    found = op->ft->getKey(op, name, &st);
    if (st.rc == CMPI_RC_OK)
        return true;
    CMPICount n = op->ft->getKeyCount(op, nullptr);
    for (CMPICount i = 0; i < n; i++) {
        CMPIString* other = nullptr;
        CMPIData d = op->ft->getKeyAt(op, i, &other, nullptr);
        // Releases each name as its round ends, also when the match returns early. The value d
        // still belongs to the path and is not released.
        Releasing<CMPIString> held{other};
        if (strcasecmp(textIn(other), name) == 0) {
            found = d;
            return true;
        }
    }
    return false;
}

} // namespace

// The order of the keys doesn't matter: A=1,B=2 equals b=2,a=1. Key names are compared without
// case, string values with case.
bool CmpiObjectPath::operator==(const CmpiObjectPath& other) const
{
    // (The parts compared where they stand, the class first, as it differs
    // most often: no copy is made of a name or a value.)
    const CMPIObjectPath* b = other._op;
    if (!samePart(_op->ft->getClassName, _op, b) || !samePart(_op->ft->getNameSpace, _op, b) ||
        !samePart(_op->ft->getHostname, _op, b))
        return false;
    // The loop below only shows that each key of this path is in the other. The equal counts rule
    // out a further key that only the other path has.
    CMPICount n = _op->ft->getKeyCount(_op, nullptr);
    if (n != b->ft->getKeyCount(b, nullptr))
        return false;
    for (CMPICount i = 0; i < n; i++) {
        CMPIString* name = nullptr;
        CMPIData mine = _op->ft->getKeyAt(_op, i, &name, nullptr);
        // findKey reads the name through a borrowed pointer, so the string has to be held until
        // the end of the round.
        Releasing<CMPIString> held{name};
        CMPIData theirs;
        if (!findKey(b, textIn(name), theirs) || !sameKeyText(mine, theirs))
            return false;
    }
    return true;
}

namespace {

// Gives the same text as quote(), but appends straight to out and copies whole runs between the
// marks. It ends at the NUL of p.
void appendQuoted(std::string& out, const char* p)
{
    out += '"';
    for (;;) {
        // The length of the run up to the next quote, backslash or end of text. For a"b the first
        // run is a, then the quote is written with its backslash, then the run b reaches the end
        // and the loop stops.
        size_t run = strcspn(p, "\"\\");
        out.append(p, run);
        p += run;
        if (*p == 0)
            break;
        out += '\\';
        out += *p++;
    }
    out += '"';
}

} // namespace

std::string CmpiObjectPath::str() const
{
    return textOf(_op);
}

// Writes the part of a path before its keys. Host h, namespace root/cimv2 and class C give
// //h/root/cimv2:C. An empty host or namespace is left out together with its separators, so
// without the host it is root/cimv2:C.
void appendPathHead(std::string& out, std::string_view host, std::string_view ns, std::string_view cls)
{
    if (!host.empty())
        out.append("//").append(host) += '/';
    if (!ns.empty())
        out.append(ns) += ':';
    out += cls;
}

// The order in which a path's text lists its keys. Code that calls appendPathKey itself must add
// the keys in this order to list them as textOf does.
bool keyBefore(const char* a, const char* b)
{
    return strcasecmp(a, b) < 0;
}

// Appends one key as .name=value, or ,name=value after the first. Strings, references and integers
// are written directly; whatever remains goes through a CmpiData copy at the end. appendRef, when
// given, writes a referenced path in place of textOf, and must only add to the end of out.
void appendPathKey(std::string& out, bool first, std::string_view name, const CMPIData& d,
                   void (*appendRef)(std::string& out, const CMPIObjectPath* ref))
{
    out += first ? '.' : ',';
    out.append(name) += '=';
    // A null value must not have its union read. A null number is written as nothing after the
    // equals sign.
    const bool null = (d.state & CMPI_nullValue) != 0;
    // (The common kinds of key written as they are, with no copy of the
    // value made for its text.)
    if (d.type == CMPI_string) {
        // (a null one as the empty string)
        appendQuoted(out, null ? "" : textIn(d.value.string));
        return;
    }
    if (d.type == CMPI_ref && !null && d.value.ref) {
        // (Its text written, then quoted where it stands: its quotes and
        // backslashes found, and the runs between them moved once each.)
        size_t at = out.size();
        // The referenced path is first written without quotes at the end of out, so no separate
        // string is needed when a writer is given. Only the part from at onwards is changed below.
        if (appendRef)
            appendRef(out, d.value.ref);
        else
            out += CmpiObjectPath::textOf(d.value.ref);
        const size_t end = out.size();
        // Bounds the array on the stack. References inside references use it up fast: a path with
        // one string key has two marks, and a path that refers to it already has six, as the inner
        // quotes are escaped.
        constexpr size_t most = 64;
        size_t marks[most], m = 0;
        // (A path's text holds no NUL: each part is a C string.)
        for (size_t i = at + strcspn(out.c_str() + at, "\"\\"); i < end; i += 1 + strcspn(out.c_str() + i + 1, "\"\\")) {
            // The next mark no longer fits, so the text is cut off out, quoted as a string of its
            // own and put back. The result is the same, at the cost of further copies.
            if (m == most) {
                std::string text = out.substr(at);
                out.resize(at);
                out += quote(text);
                return;
            }
            marks[m++] = i;
        }
        // The final length: one backslash for each mark and the two outer quotes.
        out.resize(end + m + 2);
        char* b = &out[0];
        // Works from the back, where the new space is, so no byte is overwritten before it has
        // been moved. Take K="x" written at 0, with marks at 2 and 4: the size grows from 5 to 9,
        // the closing quote goes to 8, the second mark with its backslash to 6 and 7, x to 5 and
        // the first mark with its backslash to 3 and 4.
        size_t to = end + m + 2, from = end;
        b[--to] = '"';
        for (size_t k = m; k-- > 0;) {
            // The length of the text between this mark and the one handled before it, which may be
            // zero. Source and target can overlap, hence memmove.
            size_t run = from - (marks[k] + 1);
            to -= run;
            memmove(b + to, b + marks[k] + 1, run);
            b[--to] = b[marks[k]];
            b[--to] = '\\';
            from = marks[k];
        }
        // What stands before the first mark moves by one place to make room for the opening quote.
        // With no marks at all this moves the whole text.
        memmove(b + at + 1, b + at, from - at);
        b[at] = '"';
        return;
    }
    if (!null) {
        // The longest integers, the largest uint64 and the smallest sint64, take 20 characters.
        // to_chars adds no NUL, so the length comes from r.ptr.
        char digits[24];
        const CMPIValue& v = d.value;
        std::to_chars_result r{};
        // Pointing at the start of the buffer means that nothing was written. The default case
        // leaves it so, and the test after the switch then passes the value on to the general way
        // below.
        r.ptr = digits;
        switch (d.type) {
        case CMPI_uint8: r = std::to_chars(digits, digits + sizeof digits, v.uint8); break;
        case CMPI_uint16: r = std::to_chars(digits, digits + sizeof digits, v.uint16); break;
        case CMPI_uint32: r = std::to_chars(digits, digits + sizeof digits, v.uint32); break;
        case CMPI_uint64: r = std::to_chars(digits, digits + sizeof digits, v.uint64); break;
        case CMPI_sint8: r = std::to_chars(digits, digits + sizeof digits, v.sint8); break;
        case CMPI_sint16: r = std::to_chars(digits, digits + sizeof digits, v.sint16); break;
        case CMPI_sint32: r = std::to_chars(digits, digits + sizeof digits, v.sint32); break;
        case CMPI_sint64: r = std::to_chars(digits, digits + sizeof digits, v.sint64); break;
        default: break;
        }
        if (r.ptr != digits) {
            out.append(digits, static_cast<size_t>(r.ptr - digits));
            return;
        }
    }
    // Booleans, reals, date-times, char16 values, arrays and the remaining nulls end here.
    // Date-times are quoted; an array is not, as its text has braces and quotes of its own.
    CmpiData copy(d);
    out += isStringLike(copy.getType()) && !copy.isArray() ? quote(copy.str()) : copy.str();
}

// Builds the text from a path it only borrows, such as a key's value, so op is neither cloned nor
// released. For namespace root, class C and the keys b=2 and A="x" the result is root:C.A="x",b=2.
std::string CmpiObjectPath::textOf(const CMPIObjectPath* op)
{
    // These three must stay held until appendPathHead has read them, as textIn copies nothing.
    Releasing<CMPIString> host{op->ft->getHostname(op, nullptr)}, ns{op->ft->getNameSpace(op, nullptr)},
        cls{op->ft->getClassName(op, nullptr)};
    std::vector<Key> keys = keysOf(op);
    // Sorted so that the text doesn't depend on the order in which keys were added. Names that
    // differ only in case count as equal here and keep the broker's order.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const Key& x, const Key& y) { return keyBefore(x.name.c_str(), y.name.c_str()); });
    std::string s;
    appendPathHead(s, textIn(host.t), textIn(ns.t), textIn(cls.t));
    // No writer for references is passed, so a key that refers to another path brings textOf back
    // in for that path, to whatever depth they nest.
    for (size_t i = 0; i < keys.size(); i++)
        appendPathKey(s, i == 0, keys[i].name, keys[i].data, nullptr);
    return s;
}

CmpiName CmpiObjectPath::getClassName() const
{
    return CmpiName(takeString(_op->ft->getClassName(_op, nullptr)));
}

CmpiName CmpiObjectPath::getNameSpace() const
{
    return CmpiName(takeString(_op->ft->getNameSpace(_op, nullptr)));
}

std::string CmpiObjectPath::getHost() const
{
    return takeString(_op->ft->getHostname(_op, nullptr));
}

void CmpiObjectPath::setHost(const std::string& host)
{
    checkStatus(_op->ft->setHostname(_op, host.c_str()));
}

void CmpiObjectPath::setNameSpace(const std::string& ns)
{
    checkStatus(_op->ft->setNameSpace(_op, ns.c_str()));
}

void CmpiObjectPath::setClassName(const std::string& className)
{
    checkStatus(_op->ft->setClassName(_op, className.c_str()));
}

void CmpiObjectPath::addKey(const CmpiName& name, const std::string& value)
{
    // Passed on as a C string, so the value ends at its first NUL.
    addKey(name, value.c_str());
}

void CmpiObjectPath::addKey(const CmpiName& name, const char* value)
{
    // The Typed only points to the caller's text, so both must last until addKey has returned. A
    // null value is added as empty text.
    const Typed t = typedValue(value);
    checkStatus(_op->ft->addKey(_op, name.c_str(), t.arg(), t.type));
}

void CmpiObjectPath::addKey(const CmpiName& name, const CmpiObjectPath& value)
{
    CMPIValue v;
    // CMPIValue has no const member for a path, hence the cast. The path still belongs to value,
    // whose destructor releases it.
    v.ref = const_cast<CMPIObjectPath*>(value.toCMPI());
    checkStatus(_op->ft->addKey(_op, name.c_str(), &v, CMPI_ref));
}

void CmpiObjectPath::addKey(const CmpiName& name, const CmpiData& value)
{
    const CMPIData& d = value.toCMPI();
    checkStatus(_op->ft->addKey(_op, name.c_str(), valueArg(d.value, d.type), d.type));
}

// The name is looked up only by the broker's getKey, without the search through all keys that
// findKey falls back on. Whatever code the broker fails with, the caller gets
// CMPI_RC_ERR_NO_SUCH_PROPERTY and a message with the whole path. The result is a clone, so
// changing it doesn't change the path.
CmpiData CmpiObjectPath::getKey(const CmpiName& name) const
{
    CMPIStatus st = {CMPI_RC_OK, nullptr};
    CMPIData d = _op->ft->getKey(_op, name.c_str(), &st);
    if (st.rc != CMPI_RC_OK)
        throw CmpiStatus(CMPI_RC_ERR_NO_SUCH_PROPERTY, "no key " + name.str() + " in " + str());
    return CmpiData(d);
}

unsigned CmpiObjectPath::getKeyCount() const
{
    return _op->ft->getKeyCount(_op, nullptr);
}

std::pair<CmpiName, CmpiData> CmpiObjectPath::getKeyAt(unsigned index) const
{
    CMPIStatus st = {CMPI_RC_OK, nullptr};
    CMPIString* name = nullptr;
    CMPIData d = _op->ft->getKeyAt(_op, index, &name, &st);
    // Tested before the name or the value is used, since neither has to be set after a failure.
    if (st.rc != CMPI_RC_OK)
        throw CmpiStatus(CMPI_RC_ERR_NO_SUCH_PROPERTY, "no key at index " + std::to_string(index));
    return std::make_pair(CmpiName(takeString(name)), CmpiData(d));
}

// The host is not looked at, so a path that has nothing but a host counts as empty.
bool CmpiObjectPath::empty() const
{
    return getClassName().empty() && getNameSpace().empty() && getKeyCount() == 0;
}

bool CmpiObjectPath::classPathIsA(const CmpiBroker& broker, const std::string& className) const
{
    const CMPIBroker* mb = broker.toCMPI();
    CMPIStatus st = {CMPI_RC_OK, nullptr};
    CMPIBoolean is = mb->eft->classPathIsA(mb, _op, className.c_str(), &st);
    // Without this a failed query would be taken for the answer that the class is not a subclass.
    checkStatus(st);
    return is != 0;
}

// ---- values set into arrays, instances, argument lists and results ------

namespace {

Typed typed(CMPIType type)
{
    Typed t;
    // Clears eight bytes of the union, so a narrower value set afterwards leaves no stray bytes
    // next to it.
    t.value.uint64 = 0;
    t.type = type;
    return t;
}

} // namespace

#define KAV_TYPED(T, member, code)       \
    Typed typedValue(T value)            \
    {                                    \
        Typed t = typed(code);           \
        t.value.member = value;          \
        return t;                        \
    }
// The C++ type of the argument alone picks the CMPI type, so a caller chooses what goes to the
// broker by the type of its variable: the number 5 in a CMPIUint16 is sent as uint16. In each line
// the type, the union member and the code must belong together.
KAV_TYPED(CMPIUint8, uint8, CMPI_uint8)
KAV_TYPED(CMPISint8, sint8, CMPI_sint8)
KAV_TYPED(CMPIUint16, uint16, CMPI_uint16)
KAV_TYPED(CMPISint16, sint16, CMPI_sint16)
KAV_TYPED(CMPIUint32, uint32, CMPI_uint32)
KAV_TYPED(CMPISint32, sint32, CMPI_sint32)
KAV_TYPED(CMPIUint64, uint64, CMPI_uint64)
KAV_TYPED(CMPISint64, sint64, CMPI_sint64)
KAV_TYPED(CMPIReal32, real32, CMPI_real32)
KAV_TYPED(CMPIReal64, real64, CMPI_real64)
#undef KAV_TYPED

Typed typedValue(bool value)
{
    Typed t = typed(CMPI_boolean);
    t.value.boolean = value ? 1 : 0;
    return t;
}

Typed typedValue(const char* value)
{
    Typed t = typed(CMPI_chars);
    // Borrows the text without copying it, so it must outlive the Typed.
    t.value.chars = const_cast<char*>(value ? value : "");
    return t;
}

#define KAV_TYPED_OBJECT(T, member, code)                                      \
    Typed typedValue(const T& value)                                           \
    {                                                                          \
        Typed t = typed(code);                                                 \
        t.value.member = const_cast<decltype(t.value.member)>(value.toCMPI()); \
        return t;                                                              \
    }
// These borrow as well: the Typed holds the object's own pointer, and the object must live until
// the call that uses it is over. An array gets its type from its elements, so one of uint16 is
// sent as CMPI_uint16 with the array bit set.
KAV_TYPED_OBJECT(CmpiObjectPath, ref, CMPI_ref)
KAV_TYPED_OBJECT(CmpiDateTime, dateTime, CMPI_dateTime)
KAV_TYPED_OBJECT(CmpiInstance, inst, CMPI_instance)
KAV_TYPED_OBJECT(CmpiArray, array, static_cast<CMPIType>(value.getSimpleType() | CMPI_ARRAY))
#undef KAV_TYPED_OBJECT

// ---- CmpiArray ----------------------------------------------------------

CmpiArray::CmpiArray(const CMPIArray* array) : _array(array->ft->clone(array, nullptr)) {}
CmpiArray::CmpiArray(CMPIArray* array) : _array(keep(array)) {}
KAV_HOLDER(CmpiArray, _array)

unsigned CmpiArray::getSize() const
{
    return _array->ft->getSize(_array, nullptr);
}

CMPIType CmpiArray::getSimpleType() const
{
    return _array->ft->getSimpleType(_array, nullptr);
}

// Any failure is reported as an index out of range, with the array's size in the message. The
// element returned is a clone; to change the array, use setElementAt.
CmpiData CmpiArray::getElementAt(unsigned index) const
{
    CMPIStatus st = {CMPI_RC_OK, nullptr};
    CMPIData d = _array->ft->getElementAt(_array, index, &st);
    if (st.rc != CMPI_RC_OK)
        throw CmpiStatus(CMPI_RC_ERR_NO_SUCH_PROPERTY,
                         "index " + std::to_string(index) + " outside an array of " + std::to_string(getSize()));
    return CmpiData(d);
}

void CmpiArray::set(unsigned index, const CMPIValue& value, CMPIType type)
{
    // The index and the type are not checked here; a refusal by the broker arrives as its status
    // and is thrown.
    checkStatus(_array->ft->setElementAt(_array, index, valueArg(value, type), type));
}

#define KAV_ARRAY_SET(T)                                   \
    void CmpiArray::setElementAt(unsigned index, T value)  \
    {                                                      \
        const Typed t = typedValue(value);                 \
        set(index, t.value, t.type);                       \
    }
KAV_ARRAY_SET(CMPIUint8)
KAV_ARRAY_SET(CMPISint8)
KAV_ARRAY_SET(CMPIUint16)
KAV_ARRAY_SET(CMPISint16)
KAV_ARRAY_SET(CMPIUint32)
KAV_ARRAY_SET(CMPISint32)
KAV_ARRAY_SET(CMPIUint64)
KAV_ARRAY_SET(CMPISint64)
KAV_ARRAY_SET(CMPIReal32)
KAV_ARRAY_SET(CMPIReal64)
KAV_ARRAY_SET(bool)
KAV_ARRAY_SET(const char*)
KAV_ARRAY_SET(const CmpiObjectPath&)
KAV_ARRAY_SET(const CmpiDateTime&)
#undef KAV_ARRAY_SET

void CmpiArray::setElementAt(unsigned index, const std::string& value)
{
    setElementAt(index, value.c_str());
}

void CmpiArray::setElementAt(unsigned index, const CmpiData& value)
{
    // An array element has no null form here, whereas addProperty and addArg pass a null on as
    // CMPI_null.
    if (value.isNull())
        throw CmpiStatus(CMPI_RC_ERR_INVALID_DATA_TYPE, "an array element is set from a null value");
    set(index, value.toCMPI().value, value.toCMPI().type);
}

// ---- CmpiInstance -------------------------------------------------------

CmpiInstance::CmpiInstance(const CMPIInstance* inst) : _inst(inst->ft->clone(inst, nullptr)) {}
CmpiInstance::CmpiInstance(CMPIInstance* inst) : _inst(keep(inst)) {}
// Copying is written out here and not made by KAV_HOLDER, as an assignment also has to set
// _packed.
CmpiInstance::CmpiInstance(const CmpiInstance& other) : _inst(other._inst->ft->clone(other._inst, nullptr)) {}
CmpiInstance& CmpiInstance::operator=(const CmpiInstance& other)
{
    if (this != &other) {
        CMPIInstance* copy = other._inst->ft->clone(other._inst, nullptr);
        _inst->ft->release(_inst);
        _inst = copy;
        // The instance now holds a fresh clone, which may be packed even if the old one had been
        // unpacked. Without this the next array would be set on it with no check.
        _packed = true;
    }
    return *this;
}
CmpiInstance::~CmpiInstance()
{
    _inst->ft->release(_inst);
}

// All property setters end here, so this is the one place where unpacking has to be triggered. It
// must come before setProperty, as unpack may replace _inst.
void CmpiInstance::set(const CmpiName& name, const CMPIValue& value, CMPIType type)
{
    if ((type & CMPI_ARRAY) != 0 && _packed)
        unpack();
    checkStatus(_inst->ft->setProperty(_inst, name.c_str(), valueArg(value, type), type));
}

// A broker may keep a cloned instance packed in one block, and one broker
// (sfcb) damages the arrays such a block already holds when an array is
// added to it: growing the block's array table, it copies a byte for each
// of the table's entries. An instance whose clone holds an array is
// therefore copied afresh, property by property, into a new instance before
// an array is set on it: the new instance holds no array until then, and
// its array table grows as the broker's own objects do.
void CmpiInstance::unpack()
{
    // Cleared first, so the check is made once for each clone, whether it ends in a new instance,
    // in no change or in an exception.
    _packed = false;
    unsigned count = getPropertyCount();
    bool arrays = false;
    // One array that is not null settles it. Null arrays don't count, and the names aren't asked
    // for, so there is nothing to release.
    for (unsigned i = 0; i < count && !arrays; i++) {
        CMPIData d = _inst->ft->getPropertyAt(_inst, i, nullptr, nullptr);
        arrays = (d.type & CMPI_ARRAY) != 0 && (d.state & CMPI_nullValue) == 0;
    }
    const CMPIBroker* mb = notedBroker();
    // With no array in it the instance can be used as it is, and without a noted broker no new one
    // can be made. In both cases _inst stays.
    if (!arrays || mb == nullptr)
        return;
    CMPIStatus st = {CMPI_RC_OK, nullptr};
    CMPIObjectPath* op = _inst->ft->getObjectPath(_inst, &st);
    checkStatus(st);
    CMPIInstance* made = mb->eft->newInstance(mb, op, &st);
    // Released before the status is checked, so a failure of newInstance doesn't leak the path.
    op->ft->release(op);
    checkStatus(st);
    // keep releases the new broker object and returns a clone of it. It is taken while the
    // instance has no properties copied into it yet, so the arrays are added to the clone itself.
    CMPIInstance* fresh = keep(made);
    // fresh is a plain pointer that nothing else releases, so each way out by exception has to
    // release it.
    try {
        for (unsigned i = 0; i < count; i++) {
            CMPIString* name = nullptr;
            CMPIData d = _inst->ft->getPropertyAt(_inst, i, &name, nullptr);
            std::string n = takeString(name);
            // Null properties are not copied over, so the new instance has for them whatever
            // newInstance gave it.
            if ((d.state & CMPI_nullValue) != 0 || d.type == CMPI_null)
                continue;
            checkStatus(fresh->ft->setProperty(fresh, n.c_str(), valueArg(d.value, d.type), d.type));
        }
    } catch (...) {
        fresh->ft->release(fresh);
        throw;
    }
    // The old instance is given up only after all properties have been copied. If one fails, _inst
    // still holds the complete original.
    _inst->ft->release(_inst);
    _inst = fresh;
}

void CmpiInstance::addProperty(const CmpiName& name, const std::string& value)
{
    addProperty(name, value.c_str());
}

void CmpiInstance::addProperty(const CmpiName& name, const std::stringstream& value)
{
    // The stream's whole content is used, whatever has already been read from it, and the stream
    // is not changed.
    addProperty(name, value.str());
}

void CmpiInstance::addProperty(const CmpiName& name, const std::ostringstream& value)
{
    addProperty(name, value.str());
}

#define KAV_INST_ADD(T)                                               \
    void CmpiInstance::addProperty(const CmpiName& name, T value)     \
    {                                                                 \
        const Typed t = typedValue(value);                            \
        set(name, t.value, t.type);                                   \
    }
// typedValue picks the CMPI type and set() does the rest, including the unpacking before an array
// is added. The objects taken by reference are only borrowed for the call.
KAV_INST_ADD(const char*)
KAV_INST_ADD(bool)
KAV_INST_ADD(CMPIUint8)
KAV_INST_ADD(CMPISint8)
KAV_INST_ADD(CMPIUint16)
KAV_INST_ADD(CMPISint16)
KAV_INST_ADD(CMPIUint32)
KAV_INST_ADD(CMPISint32)
KAV_INST_ADD(CMPIUint64)
KAV_INST_ADD(CMPISint64)
KAV_INST_ADD(CMPIReal32)
KAV_INST_ADD(CMPIReal64)
KAV_INST_ADD(const CmpiArray&)
KAV_INST_ADD(const CmpiDateTime&)
KAV_INST_ADD(const CmpiObjectPath&)
KAV_INST_ADD(const CmpiInstance&)
#undef KAV_INST_ADD

void CmpiInstance::addProperty(const CmpiName& name, const CmpiData& value)
{
    // A null is set with the type CMPI_null, so the type the value had is not passed on.
    if (value.isNull()) {
        set(name, value.toCMPI().value, CMPI_null);
        return;
    }
    set(name, value.toCMPI().value, value.toCMPI().type);
}

CmpiData CmpiInstance::getProperty(const CmpiName& name) const
{
    CMPIStatus st = {CMPI_RC_OK, nullptr};
    CMPIData d = _inst->ft->getProperty(_inst, name.c_str(), &st);
    // A missing property is reported as CMPI_RC_ERR_NOT_FOUND, while a missing key or argument
    // gives CMPI_RC_ERR_NO_SUCH_PROPERTY. Code that catches these must know which it asked for.
    // Building the message calls getPath, which can throw an error of its own.
    if (st.rc != CMPI_RC_OK)
        throw CmpiStatus(CMPI_RC_ERR_NOT_FOUND, "no property " + name.str() + " in " + getPath().str());
    return CmpiData(d);
}

unsigned CmpiInstance::getPropertyCount() const
{
    return _inst->ft->getPropertyCount(_inst, nullptr);
}

std::pair<CmpiName, CmpiData> CmpiInstance::getPropertyAt(unsigned index) const
{
    CMPIStatus st = {CMPI_RC_OK, nullptr};
    CMPIString* name = nullptr;
    CMPIData d = _inst->ft->getPropertyAt(_inst, index, &name, &st);
    if (st.rc != CMPI_RC_OK)
        throw CmpiStatus(CMPI_RC_ERR_NOT_FOUND, "no property at index " + std::to_string(index));
    return std::make_pair(CmpiName(takeString(name)), CmpiData(d));
}

// The broker makes a path object for the call, and the non-const constructor takes it over. The
// result is independent: changing it does not change the instance's path.
CmpiObjectPath CmpiInstance::getPath() const
{
    CMPIStatus st = {CMPI_RC_OK, nullptr};
    CMPIObjectPath* op = _inst->ft->getObjectPath(_inst, &st);
    checkStatus(st);
    if (op == nullptr)
        throw CmpiStatus(CMPI_RC_ERR_FAILED, "instance without a path");
    return CmpiObjectPath(op);
}

CmpiName CmpiInstance::getClassName() const
{
    // Makes and drops a whole path for each call, so a loop does better to keep the result.
    return getPath().getClassName();
}

// ---- CmpiArgs -----------------------------------------------------------

CmpiArgs::CmpiArgs(const CMPIArgs* args) : _args(args->ft->clone(args, nullptr)) {}
CmpiArgs::CmpiArgs(CMPIArgs* args) : _args(keep(args)) {}
KAV_HOLDER(CmpiArgs, _args)

void CmpiArgs::add(const CmpiName& name, const CMPIValue& value, CMPIType type)
{
    checkStatus(_args->ft->addArg(_args, name.c_str(), valueArg(value, type), type));
}

void CmpiArgs::addArg(const CmpiName& name, const std::string& value)
{
    addArg(name, value.c_str());
}

#define KAV_ARGS_ADD(T)                                        \
    void CmpiArgs::addArg(const CmpiName& name, T value)       \
    {                                                          \
        const Typed t = typedValue(value);                     \
        add(name, t.value, t.type);                            \
    }
// There are fewer types here than for properties. A value of another type can be passed as a
// CmpiData, which carries its exact type along.
KAV_ARGS_ADD(const char*)
KAV_ARGS_ADD(bool)
KAV_ARGS_ADD(CMPIUint8)
KAV_ARGS_ADD(CMPIUint16)
KAV_ARGS_ADD(CMPIUint32)
KAV_ARGS_ADD(CMPIUint64)
KAV_ARGS_ADD(CMPISint32)
KAV_ARGS_ADD(const CmpiObjectPath&)
KAV_ARGS_ADD(const CmpiArray&)
KAV_ARGS_ADD(const CmpiDateTime&)
#undef KAV_ARGS_ADD

void CmpiArgs::addArg(const CmpiName& name, const CmpiData& value)
{
    // Here too a null loses its own type and goes in as CMPI_null.
    add(name, value.toCMPI().value, value.isNull() ? CMPIType(CMPI_null) : value.toCMPI().type);
}

CmpiData CmpiArgs::getArg(const CmpiName& name) const
{
    CMPIStatus st = {CMPI_RC_OK, nullptr};
    CMPIData d = _args->ft->getArg(_args, name.c_str(), &st);
    if (st.rc != CMPI_RC_OK)
        throw CmpiStatus(CMPI_RC_ERR_NO_SUCH_PROPERTY, "no argument " + name.str());
    return CmpiData(d);
}

unsigned CmpiArgs::getArgCount() const
{
    return _args->ft->getArgCount(_args, nullptr);
}

std::pair<CmpiName, CmpiData> CmpiArgs::getArgAt(unsigned index) const
{
    CMPIStatus st = {CMPI_RC_OK, nullptr};
    CMPIString* name = nullptr;
    CMPIData d = _args->ft->getArgAt(_args, index, &name, &st);
    if (st.rc != CMPI_RC_OK)
        throw CmpiStatus(CMPI_RC_ERR_NO_SUCH_PROPERTY, "no argument at index " + std::to_string(index));
    return std::make_pair(CmpiName(takeString(name)), CmpiData(d));
}

// ---- CmpiEnumeration ----------------------------------------------------

CmpiEnumeration::CmpiEnumeration(CMPIEnumeration* en) : _en(keep(en)) {}
// Copying an enumeration clones the broker's object, so each copy has its own to advance and
// release.
KAV_HOLDER(CmpiEnumeration, _en)
#undef KAV_HOLDER

bool CmpiEnumeration::hasNext() const
{
    return _en->ft->hasNext(_en, nullptr) != 0;
}

// Moves the enumeration on, so each element is returned once. Ask hasNext first: any failure, the
// end included, is thrown as CMPI_RC_ERR_NOT_FOUND. The element is a clone and outlives the
// enumeration.
CmpiData CmpiEnumeration::getNext()
{
    CMPIStatus st = {CMPI_RC_OK, nullptr};
    CMPIData d = _en->ft->getNext(_en, &st);
    if (st.rc != CMPI_RC_OK)
        throw CmpiStatus(CMPI_RC_ERR_NOT_FOUND, "enumeration has no more elements");
    return CmpiData(d);
}

// ---- factories ----------------------------------------------------------

namespace {

// Checks what a factory call of the broker gave back. A failed status is thrown first, with the
// broker's own code and message; a null object with a good status gets an error that names what
// was wanted. The pointer returned still has to be given to a value class, which takes it over.
template <typename T> T* made(T* object, const CMPIStatus& st, const char* what)
{
    if (st.rc != CMPI_RC_OK)
        throw CmpiStatus(st);
    if (object == nullptr)
        throw CmpiStatus(CMPI_RC_ERROR_SYSTEM, std::string("the broker made no ") + what);
    return object;
}

} // namespace

CmpiObjectPath makeCmpiObjectPath(const CmpiBroker& broker)
{
    return makeCmpiObjectPath(broker, "", "");
}

CmpiObjectPath makeCmpiObjectPath(const CmpiBroker& broker, const std::string& ns, const std::string& className)
{
    const CMPIBroker* mb = broker.toCMPI();
    CMPIStatus st = {CMPI_RC_OK, nullptr};
    CMPIObjectPath* op = mb->eft->newObjectPath(mb, ns.c_str(), className.c_str(), &st);
    return CmpiObjectPath(made(op, st, "object path"));
}

CmpiObjectPath makeCmpiObjectPath(const CmpiBroker& broker, const std::string& ns, const std::string& className,
                                  const std::string& host)
{
    // newObjectPath takes no host, so it is set afterwards. If that throws, p is destroyed and its
    // path released.
    CmpiObjectPath p = makeCmpiObjectPath(broker, ns, className);
    p.setHost(host);
    return p;
}

CmpiInstance makeCmpiInstance(const CmpiBroker& broker, const CmpiObjectPath& path)
{
    const CMPIBroker* mb = broker.toCMPI();
    // Noted for unpack, which may later have to make another instance without being given a
    // broker.
    noteBroker(mb);
    CMPIStatus st = {CMPI_RC_OK, nullptr};
    CMPIInstance* inst = mb->eft->newInstance(mb, path.toCMPI(), &st);
    return CmpiInstance(made(inst, st, "instance"));
}

CmpiArray makeCmpiArray(const CmpiBroker& broker, unsigned count, CMPIType elementType)
{
    const CMPIBroker* mb = broker.toCMPI();
    CMPIStatus st = {CMPI_RC_OK, nullptr};
    // The array bit is removed, so the caller may pass either the element type or the array type:
    // both uint32 and an array of uint32 give an array of uint32 elements.
    CMPIArray* a = mb->eft->newArray(mb, count, static_cast<CMPIType>(elementType & ~CMPI_ARRAY), &st);
    return CmpiArray(made(a, st, "array"));
}

CmpiArgs makeCmpiArgs(const CmpiBroker& broker)
{
    const CMPIBroker* mb = broker.toCMPI();
    CMPIStatus st = {CMPI_RC_OK, nullptr};
    CMPIArgs* a = mb->eft->newArgs(mb, &st);
    return CmpiArgs(made(a, st, "argument list"));
}

CmpiDateTime makeCmpiDateTime(const CmpiBroker& broker, time_t seconds)
{
    // Widened before it is multiplied, so the product is computed in 64 bits whatever the size of
    // time_t. 2 seconds become 2000000 microseconds, and getTimeT turns them back into 2.
    return makeCmpiDateTime(broker, static_cast<CMPIUint64>(seconds) * 1000000ULL, false);
}

CmpiDateTime makeCmpiDateTime(const CmpiBroker& broker, CMPIUint64 microseconds, bool isInterval)
{
    const CMPIBroker* mb = broker.toCMPI();
    CMPIStatus st = {CMPI_RC_OK, nullptr};
    CMPIDateTime* dt = mb->eft->newDateTimeFromBinary(mb, microseconds, isInterval ? 1 : 0, &st);
    return CmpiDateTime(made(dt, st, "date-time"));
}

CmpiDateTime makeCmpiDateTime(const CmpiBroker& broker, const std::string& text)
{
    const CMPIBroker* mb = broker.toCMPI();
    CMPIStatus st = {CMPI_RC_OK, nullptr};
    CMPIDateTime* dt = mb->eft->newDateTimeFromChars(mb, text.c_str(), &st);
    // A broker may refuse the text by returning null with a good status. That is made an error
    // here, so both kinds of refusal are thrown with the same message, which quotes the text. The
    // broker's own message is not kept.
    if (st.rc == CMPI_RC_OK && dt == nullptr)
        st.rc = CMPI_RC_ERR_INVALID_PARAMETER;
    if (st.rc != CMPI_RC_OK)
        throw CmpiStatus(st.rc, "not a CIM date-time: \"" + text + "\"");
    return CmpiDateTime(dt);
}

CmpiDateTime makeCurrentDateTime(const CmpiBroker& broker)
{
    const CMPIBroker* mb = broker.toCMPI();
    CMPIStatus st = {CMPI_RC_OK, nullptr};
    CMPIDateTime* dt = mb->eft->newDateTime(mb, &st);
    return CmpiDateTime(made(dt, st, "date-time"));
}

} // namespace CmpiCpp

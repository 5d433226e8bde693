// The kept instances' classes as declared, and the reading of a value as
// the type its property declares.

#include "Declared.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "ClassRepository.h"
#include "CmpiCpp.h"
#include "InstanceStore.h"
#include "ObjectManager.h"
#include "OmObjects.h"
#include "ScalarText.h"

using CmpiCpp::CmpiStatus;
using nlohmann::json;

namespace Cimom {

namespace {

// A name not in the table comes out as CMPI_string, so an unknown type name raises no error and
// its values are held to the rules for text.
CMPIType typeNamed(const std::string& name)
{
    static const struct {
        const char* name;
        CMPIType type;
    } types[] = {
        {"boolean", CMPI_boolean}, {"char16", CMPI_char16}, {"real32", CMPI_real32}, {"real64", CMPI_real64},
        {"uint8", CMPI_uint8},     {"uint16", CMPI_uint16}, {"uint32", CMPI_uint32}, {"uint64", CMPI_uint64},
        {"sint8", CMPI_sint8},     {"sint16", CMPI_sint16}, {"sint32", CMPI_sint32}, {"sint64", CMPI_sint64},
        {"string", CMPI_string},   {"datetime", CMPI_dateTime}, {"reference", CMPI_ref},
    };
    for (const auto& t : types)
        if (sameName(name, t.name))
            return t.type;
    return CMPI_string;
}

// The first qualifier of that name decides. One without a "value" member counts as set, and so
// does one with any value other than false, null included.
bool hasQualifier(const json& element, const char* name)
{
    auto q = element.find("qualifiers");
    if (q == element.end() || !q->is_array())
        return false;
    for (const json& one : *q)
        if (one.is_object() && one.value("name", std::string()) != "" && sameName(one["name"], name))
            return !one.contains("value") || one["value"] != false;
    return false;
}

bool isInteger(CMPIType t)
{
    // CMPI's integer types run from 0x80 to 0xf0 in steps of 0x10. An array type carries
    // CMPI_ARRAY, which lifts it above that range, so an array of integers is not an integer here.
    return t >= CMPI_uint8 && t <= CMPI_sint64 && (t & 0x0f) == 0;
}

bool isSigned(CMPIType t)
{
    // Signed types hold both bits of CMPI_SINT (0xc0) and unsigned ones only the upper: sint16 is
    // 0xd0 and passes, uint16 is 0x90 and leaves 0x80.
    return isInteger(t) && (t & CMPI_SINT) == CMPI_SINT;
}

// An integer's value, widened.
void integerOf(const CMPIData& d, long long& s, unsigned long long& u, bool& negative)
{
    negative = false;
    switch (d.type) {
    case CMPI_uint8: u = d.value.uint8; break;
    case CMPI_uint16: u = d.value.uint16; break;
    case CMPI_uint32: u = d.value.uint32; break;
    case CMPI_uint64: u = d.value.uint64; break;
    case CMPI_sint8: s = d.value.sint8; break;
    case CMPI_sint16: s = d.value.sint16; break;
    case CMPI_sint32: s = d.value.sint32; break;
    // Any type not listed is read as a sint64, so callers check isInteger first.
    default: s = d.value.sint64; break;
    }
    // One of s and u may be a stopgap: a sint8 of -5 gives s = -5 and u = 0, and a uint64 above
    // the largest long long gives that largest value in s and its own in u. Read s when negative
    // is set, u otherwise.
    if (isSigned(d.type)) {
        negative = s < 0;
        u = negative ? 0 : static_cast<unsigned long long>(s);
    } else {
        s = u > static_cast<unsigned long long>(std::numeric_limits<long long>::max())
                ? std::numeric_limits<long long>::max()
                : static_cast<long long>(u);
    }
}

bool isText(const CMPIData& d)
{
    return (d.type == CMPI_string && d.value.string) || (d.type == CMPI_chars && d.value.chars);
}

// One value read as the type (owned by the caller); CMPI_null where it
// cannot be.
CMPIData scalarAs(CMPIType want, bool embedded, const CMPIData& d)
{
    // The type stays CMPI_null until a conversion has succeeded. That is the sign of failure the
    // callers test, so a branch sets it only once the value is in place.
    CMPIData out = nullData();
    // An instance passes for a string only where the property is declared as embedded; elsewhere
    // it falls through to the end and is refused.
    if (d.type == want || (want == CMPI_string && d.type == CMPI_chars) ||
        (want == CMPI_string && embedded && d.type == CMPI_instance))
        return copyData(d);
    // Integers and booleans may become text, but a real has no branch that takes it to a string
    // and comes out as CMPI_null.
    if (want == CMPI_string && (isInteger(d.type) || d.type == CMPI_boolean)) {
        std::string text = CmpiCpp::CmpiData(d).str();
        out.type = CMPI_string;
        out.state = CMPI_goodValue;
        out.value.string = newString(text);
        return out;
    }
    if (want == CMPI_ref && isText(d)) {
        if (CMPIObjectPath* p = referencedPath(d)) {
            out.type = CMPI_ref;
            out.state = CMPI_goodValue;
            out.value.ref = p;
        }
        return out;
    }
    if (readsAsScalarText(want) && isText(d)) {
        // A value in its text, as a path's key or a client's untyped value
        // gives it.
        std::string why;
        // The reason in why is dropped: the caller sees only CMPI_null, and asDeclared words its
        // own mismatch.
        if (scalarFromText(want, d.type == CMPI_string ? chars(d.value.string) : d.value.chars, out.value, why)) {
            out.type = want;
            out.state = CMPI_goodValue;
        }
        return out;
    }
    if (isInteger(want) && isInteger(d.type)) {
        long long s = 0;
        unsigned long long u = 0;
        bool negative = false;
        integerOf(d, s, u, negative);
        // integerInto takes a sign and a magnitude. Subtracting from zero as unsigned turns -5
        // into 5, and also works for the lowest long long, whose negation would overflow as a
        // signed value.
        if (integerInto(want, negative, negative ? 0 - static_cast<unsigned long long>(s) : u, out.value)) {
            out.type = want;
            out.state = CMPI_goodValue;
        }
        return out;
    }
    if ((want == CMPI_real32 || want == CMPI_real64) && (isInteger(d.type) || d.type == CMPI_real32 ||
                                                         d.type == CMPI_real64)) {
        double x = d.type == CMPI_real32 ? d.value.real32 : d.type == CMPI_real64 ? d.value.real64 : 0;
        if (isInteger(d.type)) {
            long long s = 0;
            unsigned long long u = 0;
            bool negative = false;
            integerOf(d, s, u, negative);
            // An unsigned value must come from u, since s is capped for large ones. Integers
            // beyond 2^53 may be rounded by the double.
            x = negative ? static_cast<double>(s) : static_cast<double>(u);
        }
        out.type = want;
        out.state = CMPI_goodValue;
        if (want == CMPI_real32)
            out.value.real32 = static_cast<CMPIReal32>(x);
        else
            out.value.real64 = x;
        return out;
    }
    if (want == CMPI_dateTime && isText(d)) {
        if (CMPIDateTime* t = newDateTimeFromChars(d.type == CMPI_string ? chars(d.value.string) : d.value.chars)) {
            out.type = CMPI_dateTime;
            out.state = CMPI_goodValue;
            out.value.dateTime = t;
        }
    }
    return out;
}

std::string typeText(const DeclaredProperty& p)
{
    std::string t = p.type == CMPI_ref ? "reference" : CmpiCpp::CmpiData::typeToString(p.type);
    return p.array ? t + "[]" : t;
}

CmpiStatus mismatch(const std::string& name, const DeclaredProperty& p, const std::string& of, const CMPIData& d)
{
    // The array flag is taken off before the type is named, then shown as "[]", the same form
    // typeText gives the declared type.
    std::string given = d.type == CMPI_ref ? "reference" : CmpiCpp::CmpiData::typeToString(static_cast<CMPIType>(d.type & ~CMPI_ARRAY));
    if (d.type & CMPI_ARRAY)
        given += "[]";
    return CmpiStatus(CMPI_RC_ERR_TYPE_MISMATCH, "the " + name + " of " + of + " is a " + typeText(p) +
                                                     ", not the " + given + " given");
}

// Frees its value on every way out of the scope, a throw included. To hand the value on, leave
// nullData() in its place as asDeclared does; otherwise it would be freed while the receiver still
// holds it.
struct OwnedData {
    CMPIData d;
    ~OwnedData() { freeData(d); }
};

bool isNull(const CMPIData& d)
{
    // A null comes in two forms: one flagged in its state, which may still carry a type, and one
    // with no type at all.
    return (d.state & CMPI_nullValue) || d.type == CMPI_null;
}

// A value read as the property declares it (owned by the caller), or
// throws CMPI_RC_ERR_TYPE_MISMATCH.
CMPIData asDeclared(const DeclaredProperty& p, const CMPIData& d, const std::string& of)
{
    const CMPIType type = static_cast<CMPIType>(p.array ? (p.type | CMPI_ARRAY) : p.type);
    if (isNull(d)) {
        // A typed null must still agree on being an array or not, though its element type is not
        // compared. An untyped null fits any property.
        if (d.type != CMPI_null && ((d.type & CMPI_ARRAY) != 0) != p.array)
            throw mismatch(p.name, p, of, d);
        CMPIData out = nullData();
        out.type = type;
        return out;
    }
    // Neither shape is turned into the other: a single value is not wrapped into an array of one,
    // nor an array of one unwrapped.
    if (((d.type & CMPI_ARRAY) != 0) != p.array)
        throw mismatch(p.name, p, of, d);
    if (!p.array) {
        CMPIData out = scalarAs(p.type, p.embedded, d);
        if (out.type == CMPI_null)
            throw mismatch(p.name, p, of, d);
        return out;
    }
    if (d.type == type)
        return copyData(d);
    const CMPIArray* from = d.value.array;
    const CMPICount n = from->ft->getSize(from, nullptr);
    // Held from here on so that a mismatch thrown in the middle of the loop frees the partly
    // filled array.
    OwnedData out{nullData()};
    out.d.value.array = newArray(n, p.type);
    out.d.type = type;
    out.d.state = CMPI_goodValue;
    for (CMPICount i = 0; i < n; i++) {
        CMPIData e = from->ft->getElementAt(from, i, nullptr);
        // A null element is skipped but its index is not reused: of 1, null, 3 the 3 is still set
        // at index 2.
        if (isNull(e))
            continue;
        // The element is given the type its array declares, whatever type getElementAt put on it,
        // as scalarAs chooses its conversion by that type.
        e.type = static_cast<CMPIType>(d.type & ~CMPI_ARRAY);
        OwnedData as{scalarAs(p.type, p.embedded, e)};
        // One element that cannot be read fails the whole array; the message names the array's
        // type, not the element's place.
        if (as.d.type == CMPI_null)
            throw mismatch(p.name, p, of, d);
        out.d.value.array->ft->setElementAt(out.d.value.array, i, &as.d.value, p.type);
    }
    return std::exchange(out.d, nullData());
}

} // namespace

// The pointer returned points into the properties of this object, so it holds only while the
// DeclaredClass is alive and its list unchanged.
const DeclaredProperty* DeclaredClass::property(const std::string& name) const
{
    for (const DeclaredProperty& p : properties)
        if (sameName(p.name, name))
            return &p;
    return nullptr;
}

std::shared_ptr<const DeclaredClass> Declarations::of(const std::string& ns, const std::string& cls) const
{
    // Asked on each call, before the cache: the cache's key has no namespace, so a class kept for
    // one namespace would otherwise be answered for another that lacks it.
    if (!_om.knownClass(ns, cls) || !_om.repository().declares(cls))
        return nullptr;
    const std::string key = lower(cls);
    {
        // The lock covers only the lookup and is let go before getClass, so resolving one class
        // does not hold up threads asking for others.
        std::lock_guard<std::mutex> lock(_mutex);
        auto it = _classes.find(key);
        if (it != _classes.end())
            return it->second;
    }
    ClassFlags flags;
    // Inherited properties are needed too: with localOnly left at its default, a key declared by a
    // superclass would be missed. The qualifiers carry Key, Abstract and the embedded marks read
    // below.
    flags.localOnly = false;
    flags.includeQualifiers = true;
    const json served = getClass(_om, ns, cls, flags);
    auto made = std::make_shared<DeclaredClass>();
    made->name = served.value("name", cls);
    made->abstract = hasQualifier(served, "Abstract");
    for (const json& p : served["properties"]) {
        DeclaredProperty d;
        d.name = p.value("name", std::string());
        d.type = typeNamed(p.value("type", std::string("string")));
        d.array = p.value("array", false);
        d.key = hasQualifier(p, "Key");
        d.embedded = hasQualifier(p, "EmbeddedInstance") || hasQualifier(p, "EmbeddedObject");
        made->properties.push_back(std::move(d));
    }
    std::lock_guard<std::mutex> lock(_mutex);
    // Two threads may have built the same class at once. emplace keeps the first one stored, and
    // both callers get that one.
    return _classes.emplace(key, std::move(made)).first->second;
}

// An undeclared class and an abstract one are refused with the same code; only the message tells
// them apart.
std::shared_ptr<const DeclaredClass> keptClass(const Declarations& declared, const std::string& ns,
                                               const std::string& cls)
{
    std::shared_ptr<const DeclaredClass> c = declared.of(ns, cls);
    if (c == nullptr)
        throw CmpiStatus(CMPI_RC_ERR_INVALID_CLASS, "no class \"" + cls + "\" is declared in " + ns);
    if (c->abstract)
        throw CmpiStatus(CMPI_RC_ERR_INVALID_CLASS, "the class " + c->name + " is abstract: it has no instances");
    return c;
}

CMPIData keptValue(const DeclaredClass& cls, const std::string& name, const CMPIData& value, const std::string& of)
{
    const DeclaredProperty* p = cls.property(name);
    if (p == nullptr)
        throw CmpiStatus(CMPI_RC_ERR_NO_SUCH_PROPERTY, "the class " + cls.name + " has no property " + name);
    // Checked before asDeclared, which would accept a null for any property.
    if (p->key && isNull(value))
        throw CmpiStatus(CMPI_RC_ERR_INVALID_PARAMETER, "the key " + p->name + " of " + of + " is null");
    return asDeclared(*p, value, of);
}

// Tells whether a key is to be taken as a reference. The declaration decides where there is one
// for a single value; with no class, no such property or an array, the value's own type does.
bool referenceKey(const DeclaredClass* cls, const std::string& name, const CMPIData& value,
                  const CMPIObjectPath* path)
{
    // Makes the path's text only when called, which is when a mismatch is thrown.
    auto of = [path] { return CmpiCpp::CmpiObjectPath(path).str(); };
    const DeclaredProperty* p = cls ? cls->property(name) : nullptr;
    if (p == nullptr || p->array)
        return value.type == CMPI_ref;
    if (p->type == CMPI_ref) {
        if (value.type == CMPI_ref || isNull(value))
            return true;
        // The text is parsed only to see that it names a path; the holder drops the result, and
        // the caller's value stays as it was.
        PathHolder named(referencedPath(value));
        if (named.op == nullptr)
            throw mismatch(p->name, *p, of(), value);
        return true;
    }
    if (value.type == CMPI_ref)
        throw mismatch(p->name, *p, of(), value);
    return false;
}

namespace {

// systemKey answers for each of these, and treats any name but the first two as SystemName. A name
// added here needs its own case there.
const char* const systemKeys[] = {"CreationClassName", "SystemCreationClassName", "SystemName"};

// What a filter's or destination's system key is where none is given.
std::string systemKey(const std::string& name, const std::string& cls)
{
    if (sameName(name, "CreationClassName"))
        return cls;
    if (sameName(name, "SystemCreationClassName"))
        return "CIM_ComputerSystem";
    const std::string host = thisHostName();
    return host.empty() ? "localhost" : host;
}

} // namespace

bool fillsSystemKeys(const std::function<bool(const std::string&, const std::string&)>& isA, const std::string& cls)
{
    return isA(cls, "CIM_IndicationFilter") || isA(cls, "CIM_ListenerDestination");
}

// Returns null when there is nothing to add, either because of the class or because the path has
// all three keys; otherwise a completed copy the caller owns. The path given is not changed.
CMPIObjectPath* withSystemKeys(const std::function<bool(const std::string&, const std::string&)>& isA,
                               const CMPIObjectPath* op, const std::string& declaredName)
{
    if (!fillsSystemKeys(isA, pathClassName(op)))
        return nullptr;
    PathHolder out(nullptr);
    for (const char* key : systemKeys) {
        CMPIStatus st = {CMPI_RC_OK, nullptr};
        CMPIData d = op->ft->getKey(op, key, &st);
        if (st.rc == CMPI_RC_OK && !isNull(d))
            continue;
        // Cloned at the first missing key only. A path with CreationClassName and SystemName is
        // cloned at the second round, gets SystemCreationClassName, and keeps its own SystemName.
        if (out.op == nullptr)
            out.op = op->ft->clone(op, nullptr);
        const std::string value = systemKey(key, declaredName);
        // For CMPI_chars the value pointer is the character pointer itself, not the address of a
        // CMPIValue, hence the cast.
        out.op->ft->addKey(out.op, key, reinterpret_cast<const CMPIValue*>(value.c_str()), CMPI_chars);
    }
    return out.release();
}

// The order matters: properties are converted first, so that keys later copied from them into the
// path already have their declared type. A throw part way leaves the properties set so far as
// converted.
void holdToDeclaration(const ObjectManager& om, const DeclaredClass& cls, CMPIInstance* inst)
{
    PathHolder path(inst->ft->getObjectPath(inst, nullptr));
    // Taken before keys are added, so messages show the path as it was given.
    const std::string of = CmpiCpp::CmpiObjectPath(static_cast<const CMPIObjectPath*>(path.op)).str();
    // Its properties as declared.
    std::vector<std::string> names;
    // The names are collected before anything is set, so the walk by index does not depend on how
    // setProperty affects the order.
    const CMPICount n = inst->ft->getPropertyCount(inst, nullptr);
    for (CMPICount i = 0; i < n; i++) {
        CMPIString* name = nullptr;
        inst->ft->getPropertyAt(inst, i, &name, nullptr);
        std::unique_ptr<CMPIString, Released> held(name);
        names.push_back(chars(name));
    }
    for (const std::string& name : names) {
        CMPIData d = inst->ft->getProperty(inst, name.c_str(), nullptr);
        OwnedData as{keptValue(cls, name, d, of)};
        // A null is set by passing no value, with the declared type beside it.
        inst->ft->setProperty(inst, name.c_str(), isNull(as.d) ? nullptr : &as.d.value, as.d.type);
    }
    // Its path's keys: each a declared key, as declared.
    std::vector<std::string> keys;
    const CMPICount k = path.op->ft->getKeyCount(path.op, nullptr);
    for (CMPICount i = 0; i < k; i++) {
        CMPIString* name = nullptr;
        path.op->ft->getKeyAt(path.op, i, &name, nullptr);
        std::unique_ptr<CMPIString, Released> held(name);
        keys.push_back(chars(name));
    }
    for (const std::string& key : keys) {
        const DeclaredProperty* p = cls.property(key);
        // Only a declared property that is not a key is caught here; a key the class does not have
        // at all is refused by keptValue below, as CMPI_RC_ERR_NO_SUCH_PROPERTY.
        if (p != nullptr && !p->key)
            throw CmpiStatus(CMPI_RC_ERR_INVALID_PARAMETER, "the " + p->name + " of " + cls.name + " is not a key");
        CMPIData d = path.op->ft->getKey(path.op, key.c_str(), nullptr);
        OwnedData as{keptValue(cls, key, d, of)};
        // No null check is needed: p is a key by now, and keptValue throws on a null key.
        path.op->ft->addKey(path.op, key.c_str(), &as.d.value, as.d.type);
    }
    // The keys it lacks: from its properties, else, for a filter or a
    // destination, what they are on this host.
    const bool filled = fillsSystemKeys([&om](const std::string& c, const std::string& b) { return om.classIsA(c, b); },
                                      cls.name);
    for (const DeclaredProperty& p : cls.properties) {
        if (!p.key)
            continue;
        CMPIStatus st = {CMPI_RC_OK, nullptr};
        CMPIData inPath = path.op->ft->getKey(path.op, p.name.c_str(), &st);
        if (st.rc == CMPI_RC_OK && !isNull(inPath))
            continue;
        CMPIData given = inst->ft->getProperty(inst, p.name.c_str(), &st);
        if (st.rc == CMPI_RC_OK && !isNull(given)) {
            path.op->ft->addKey(path.op, p.name.c_str(), &given.value, given.type);
            continue;
        }
        const bool system = std::any_of(std::begin(systemKeys), std::end(systemKeys),
                                        [&](const char* k) { return sameName(k, p.name); });
        const std::string fill = filled && system ? systemKey(p.name, cls.name) : std::string();
        // The filled-in values are plain text, so they suit only a single string key. For any
        // other class fill is empty, and a key found in neither path nor properties is an error.
        if (fill.empty() || p.type != CMPI_string || p.array)
            throw CmpiStatus(CMPI_RC_ERR_INVALID_PARAMETER, "the key " + p.name + " of " + of + " is null");
        path.op->ft->addKey(path.op, p.name.c_str(), reinterpret_cast<const CMPIValue*>(fill.c_str()), CMPI_chars);
        // Set on the instance as well, so that its property and its path's key agree.
        inst->ft->setProperty(inst, p.name.c_str(), reinterpret_cast<const CMPIValue*>(fill.c_str()), CMPI_chars);
    }
    // The path worked on came from getObjectPath, so the completed keys are put back into the
    // instance here, after every check has passed.
    inst->ft->setObjectPath(inst, path.op);
}

} // namespace Cimom

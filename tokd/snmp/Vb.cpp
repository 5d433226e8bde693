/*
 * Implements a binding that owns its value as a heap object, with a null pointer for no value. The
 * setters use drop() to free the old value and clear the exception status before they store a new
 * one. The typed getters check presence, validity and syntax, then copy out and return 0, or else
 * return ZV_CLASS_INVALID. An exception status hides the value's syntax in get_syntax() but leaves
 * the value itself in place.
 */
#include "Vb.h"

#include <cstring>

Vb::Vb() : iv_vb_value(nullptr), exception_status(0) {}

Vb::Vb(const Oid& name) : iv_vb_oid(name), iv_vb_value(nullptr), exception_status(0) {}

Vb::Vb(const Vb& other) : iv_vb_oid(other.iv_vb_oid), iv_vb_value(nullptr), exception_status(other.exception_status)
{
    // clone() keeps the concrete type. Copying the pointer would make two destructors delete one
    // object.
    if (other.iv_vb_value)
        iv_vb_value = other.iv_vb_value->clone();
}

Vb& Vb::operator=(const Vb& other)
{
    // Without this test, self-assignment would delete the value and then try to clone it.
    if (this == &other)
        return *this;
    delete iv_vb_value;
    // Cleared at once, so that the destructor finds no dangling pointer if a later step throws.
    iv_vb_value = nullptr;
    iv_vb_oid = other.iv_vb_oid;
    if (other.iv_vb_value)
        iv_vb_value = other.iv_vb_value->clone();
    exception_status = other.exception_status;
    return *this;
}

Vb::~Vb() { delete iv_vb_value; }

void Vb::drop()
{
    delete iv_vb_value;
    iv_vb_value = nullptr;
    exception_status = 0;
}

// Without this overload an int argument would be ambiguous between long and unsigned long.
void Vb::set_value(int value) { set_value(static_cast<long>(value)); }

void Vb::set_value(long value)
{
    drop();
    iv_vb_value = new SnmpInt32(value);
}

void Vb::set_value(unsigned long value)
{
    drop();
    iv_vb_value = new SnmpUInt32(value);
}

void Vb::set_value(const SnmpSyntax& value)
{
    // Cloned before drop(), because value may refer to the very object this binding owns.
    SnmpSyntax* copy = value.clone();
    drop();
    iv_vb_value = copy;
}

void Vb::set_value(const char* text)
{
    drop();
    iv_vb_value = new OctetStr(text);
}

void Vb::set_null() { drop(); }

int Vb::get_value(int& value) const
{
    long v = 0;
    int status = get_value(v);
    // On failure the caller's variable keeps its old content.
    if (status == 0)
        value = static_cast<int>(v);
    return status;
}

int Vb::get_value(long& value) const
{
    if (iv_vb_value && iv_vb_value->valid() && iv_vb_value->get_syntax() == sNMP_SYNTAX_INT) {
        value = iv_vb_value->smi().value.sNumber;
        return 0;
    }
    return ZV_CLASS_INVALID;
}

int Vb::get_value(unsigned long& value) const
{
    if (iv_vb_value && iv_vb_value->valid()) {
        // These four syntaxes share the uNumber member. Any other syntax, a signed integer
        // included, is refused and not converted.
        switch (iv_vb_value->get_syntax()) {
        case sNMP_SYNTAX_UINT32:
        case sNMP_SYNTAX_CNTR32:
        case sNMP_SYNTAX_GAUGE32:
        case sNMP_SYNTAX_TIMETICKS:
            value = iv_vb_value->smi().value.uNumber;
            return 0;
        default:
            break;
        }
    }
    return ZV_CLASS_INVALID;
}

// Writes the whole value, so octets must have room for all of it. The incoming len is not read; it
// is output only.
int Vb::get_value(unsigned char* octets, unsigned long& len) const
{
    if (iv_vb_value && iv_vb_value->valid() && iv_vb_value->get_syntax() == sNMP_SYNTAX_OCTETS) {
        const SmiOCTETS& s = iv_vb_value->smi().value.string;
        // An empty value may have a null pointer, which memcpy must not be given even for zero
        // octets.
        if (s.len)
            memcpy(octets, s.ptr, s.len);
        len = s.len;
        return 0;
    }
    len = 0;
    return ZV_CLASS_INVALID;
}

int Vb::get_value(unsigned char* octets, unsigned long& len, unsigned long maxlen) const
{
    if (iv_vb_value && iv_vb_value->valid() && iv_vb_value->get_syntax() == sNMP_SYNTAX_OCTETS) {
        const SmiOCTETS& s = iv_vb_value->smi().value.string;
        // A longer value is cut without an error: 10 octets with a maxlen of 4 give 4 octets, len
        // 4 and status 0.
        unsigned long n = s.len < maxlen ? s.len : maxlen;
        if (n)
            memcpy(octets, s.ptr, n);
        len = n;
        return 0;
    }
    len = 0;
    return ZV_CLASS_INVALID;
}

// text needs one octet more than the value for the final zero. Zero octets inside the value are
// copied too, so strlen() may report less.
int Vb::get_value(char* text) const
{
    if (iv_vb_value && iv_vb_value->valid() && iv_vb_value->get_syntax() == sNMP_SYNTAX_OCTETS) {
        const SmiOCTETS& s = iv_vb_value->smi().value.string;
        if (s.len)
            memcpy(text, s.ptr, s.len);
        text[s.len] = 0;
        return 0;
    }
    return ZV_CLASS_INVALID;
}

int Vb::get_value(SnmpSyntax& value) const
{
    if (iv_vb_value == nullptr)
        return ZV_CLASS_INVALID;
    value = *iv_vb_value;
    // The receiving object may not accept the value's type, so its own validity after the
    // assignment decides.
    return value.valid() ? 0 : ZV_CLASS_INVALID;
}

SmiUINT32 Vb::get_syntax() const
{
    if (exception_status)
        return exception_status;
    if (iv_vb_value)
        return iv_vb_value->get_syntax();
    return sNMP_SYNTAX_NULL;
}

const char* Vb::get_printable_value()
{
    if (iv_vb_value)
        return iv_vb_value->get_printable();
    return "";
}

const char* Vb::get_printable_oid() { return iv_vb_oid.get_printable(); }

int Vb::valid() const { return iv_vb_oid.valid() && (iv_vb_value == nullptr || iv_vb_value->valid()); }

void set_exception_status(Vb* vb, SmiUINT32 status)
{
    if (vb)
        vb->exception_status = status;
}

#ifndef CIMOM_SCALARTEXT_H
#define CIMOM_SCALARTEXT_H
// The one reader of a value's text by its type, wherever a value comes as
// text: a CIM-XML VALUE the front passes on, a text the socket is given
// for a typed value, a path's key, a client's untyped value read as its
// property declares. Each type has one grammar, CIM's:
//   boolean   TRUE or FALSE, in any case;
//   integers  a decimal ("0", or digits without a leading zero), a
//             hexadecimal ("0x" or "0X" and hexadecimal digits), a binary
//             (binary digits and "b" or "B") or an octal ("0" and octal
//             digits) number, each with a sign or none, within the type's
//             range;
//   reals     a sign or none, digits or none, ".", digits, and an exponent
//             ("e" or "E", a sign or none, digits) or none, whose value is
//             within the type's range once rounded to it; or NaN, INF or
//             -INF, as the front writes what is no number;
//   char16    one character (UTF-8).
// Nothing else is a value of these types: no blank around the text, no
// other spelling of what is no number, no overflow taken as INF.

#include <string>

#include "cmpi.h"

namespace Cimom {

// Whether the type is one this reads (boolean, char16, the integers and
// the reals).
bool readsAsScalarText(CMPIType type);

// The text read as the type into out. False where it is not a value of
// the type (or the type is not one readsAsScalarText takes); then why says
// so, naming the text and the type.
bool scalarFromText(CMPIType type, const std::string& text, CMPIValue& out, std::string& why);

// An integer of that sign and magnitude set into out as the type (an
// integer type), where it is within the type's range.
bool integerInto(CMPIType type, bool negative, unsigned long long magnitude, CMPIValue& out);

} // namespace Cimom

#endif

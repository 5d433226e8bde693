#ifndef CIMOM_XMLTEXT_H
#define CIMOM_XMLTEXT_H
// What a CIM-XML answer can hold. The characters XML 1.0 carries: the
// object manager refuses to keep a string of any other, and the front
// writes a provider's with U+FFFD in their place, so that no answer is one
// a client cannot parse. And the reals that are no numbers.

#include <cstddef>
#include <string>

namespace Cimom {

// Whether XML 1.0 carries the character: tab, line feed, carriage return
// and every other from U+0020 on but the surrogates, U+FFFE and U+FFFF.
bool xmlCarries(unsigned code);

// The first character of text that XML cannot carry (or byte that begins
// no UTF-8 character: an overlong form, a surrogate's, a cut one), its
// offset, std::string::npos where there is none; code is that character's,
// or the byte's.
size_t uncarriedAt(const std::string& text, unsigned& code);

// The text with U+FFFD in place of each character XML cannot carry (and
// of each byte that begins no character).
std::string carriedText(const std::string& text);

// A real that is no number or is infinite, as XML Schema writes it: "NaN",
// "INF" or "-INF" (the grammar of CIM's reals has none of them). The
// socket's JSON, which has no such numbers either, carries them as these
// texts, and the front writes them so. Null for a finite real.
const char* nonFiniteText(double d);
// The real such a text names; false for any other text.
bool nonFiniteValue(const std::string& text, double& d);

// A real as CIM-XML writes it: the shortest text that reads back as the
// same value of its type (real32 or real64), its mantissa with a decimal
// point (a whole number as "100.0", a large one as "1.0e+20"), as the
// grammar of real values has it and strict clients want; nonFiniteText's
// for what is no number or infinite.
std::string realText(double d, bool real32);

} // namespace Cimom

#endif

#ifndef CIMOM_XMLTEXT_H
#define CIMOM_XMLTEXT_H
// What a CIM-XML answer can hold. The characters XML 1.0 carries: the
// object manager refuses to keep a string of any other, and the front
// writes a provider's with U+FFFD in their place, so that no answer is one
// a client cannot parse. And the reals that are no numbers.

#include <cstddef>
#include <string>

#include "CmpiCpp.h"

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

// A real's one text and that of one that is no number (CmpiCpp.h), for
// CIM-XML as for keys and strings; read back by scalarFromText
// (ScalarText.h).
using CmpiCpp::nonFiniteText;
using CmpiCpp::realText;

} // namespace Cimom

#endif

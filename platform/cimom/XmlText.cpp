// What a CIM-XML answer can hold.

#include "XmlText.h"

namespace Cimom {

namespace {

// The length of the UTF-8 character at b (n bytes left) and its code; 0
// where none begins there.
size_t utf8At(const unsigned char* b, size_t n, unsigned& code)
{
    // The lead byte's high bits give the length; a continuation byte (0x80 to 0xbf) or one from
    // 0xf8 on leads nothing and gives 0.
    size_t length = b[0] < 0x80 ? 1 : (b[0] & 0xe0) == 0xc0 ? 2 : (b[0] & 0xf0) == 0xe0 ? 3 : (b[0] & 0xf8) == 0xf0 ? 4 : 0;
    // Checked before the loop, which would otherwise read past the n bytes left when a character
    // is cut short.
    if (length == 0 || length > n)
        return 0;
    static const unsigned firstBits[] = {0, 0x7f, 0x1f, 0x0f, 0x07};
    static const unsigned least[] = {0, 0, 0x80, 0x800, 0x10000};
    code = b[0] & firstBits[length];
    for (size_t i = 1; i < length; i++) {
        if ((b[i] & 0xc0) != 0x80)
            return 0;
        code = code << 6 | (b[i] & 0x3fu);
    }
    // An overlong form shows by its code: 0xc0 0xaf decodes to 0x2f, below the 0x80 that two bytes
    // start at.
    if (code < least[length] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
        return 0;
    return length;
}

} // namespace

bool xmlCarries(unsigned code)
{
    if (code < 0x20)
        return code == 0x9 || code == 0xa || code == 0xd;
    return !(code >= 0xd800 && code <= 0xdfff) && code != 0xfffe && code != 0xffff && code <= 0x10ffff;
}

size_t uncarriedAt(const std::string& text, unsigned& code)
{
    const unsigned char* b = reinterpret_cast<const unsigned char*>(text.data());
    for (size_t i = 0; i < text.size();) {
        // (ASCII printable, most of any text, at once.)
        if (b[i] >= 0x20 && b[i] < 0x80) {
            i++;
            continue;
        }
        size_t length = utf8At(b + i, text.size() - i, code);
        if (length == 0) {
            // utf8At may have left a partly decoded code behind, so the byte itself replaces it.
            code = b[i];
            return i;
        }
        if (!xmlCarries(code))
            return i;
        i += length;
    }
    return std::string::npos;
}

std::string carriedText(const std::string& text)
{
    unsigned code = 0;
    size_t at = uncarriedAt(text, code);
    if (at == std::string::npos)
        return text;
    // Everything before the first bad character has been checked already and is copied whole.
    std::string out = text.substr(0, at);
    const unsigned char* b = reinterpret_cast<const unsigned char*>(text.data());
    while (at < text.size()) {
        size_t length = utf8At(b + at, text.size() - at, code);
        if (length != 0 && xmlCarries(code)) {
            out.append(text, at, length);
        } else {
            out += "\xef\xbf\xbd";
            // Only one byte is passed over where no character begins, so that a sound one after it
            // is kept: 0xe2 0x82 'A' gives two U+FFFD, then 'A'.
            length = length ? length : 1;
        }
        at += length;
    }
    return out;
}

} // namespace Cimom

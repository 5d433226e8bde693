#ifndef CMPICPP_JSONTEXT_H
#define CMPICPP_JSONTEXT_H
// JSON text read in place: a cursor that reads strings and steps over
// values, for a reader that takes a message's parts as they are (the
// items of an answer, turned into another form as they come) without a
// tree of JSON between. Text that is not JSON throws CmpiStatus
// CMPI_RC_ERR_FAILED.

#include <cstddef>
#include <string>

#include "KAVExport.h"

namespace CmpiCpp {

// A character's UTF-8 bytes (up to U+10FFFF), appended to out.
KAV_EXPORT void appendUtf8(std::string& out, unsigned code);

class KAV_EXPORT JsonCursor {
public:
    JsonCursor(const char* text, size_t size) : _p(text), _end(text + size) {}
    // The next character past white space (0 at the end), left unread.
    char peek();
    void expect(char c);
    // Of an object or array whose opening bracket was read: whether a
    // member or element comes (else its closing one is read) ...
    bool first(char close);
    // ... and after each, whether another comes (its comma read).
    bool next(char close);
    // A string, its escapes undone.
    std::string string();
    // Steps over the next value, whatever it is; its text.
    std::string value();
    const char* at() const { return _p; }

private:
    [[noreturn]] void malformed() const;
    void skipString();
    const char* _p;
    const char* _end;
};

} // namespace CmpiCpp

#endif

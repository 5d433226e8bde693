#ifndef CMPICPP_JSONTEXT_H
#define CMPICPP_JSONTEXT_H
// JSON text read in place: a cursor that reads strings and steps over
// values, for a reader that takes a message's parts as they are (the
// items of an answer, turned into another form as they come) without a
// tree of JSON between. Text that is not JSON throws CmpiStatus
// CMPI_RC_ERR_FAILED. (What each token takes is inline: a reader calls
// them for every one.)

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "KAVExport.h"

namespace CmpiCpp {

// A character's UTF-8 bytes (up to U+10FFFF), appended to out.
KAV_EXPORT void appendUtf8(std::string& out, unsigned code);

class KAV_EXPORT JsonCursor {
public:
    JsonCursor(const char* text, size_t size) : _p(text), _end(text + size) {}
    // The next character past white space (0 at the end), left unread.
    char peek()
    {
        while (_p < _end && (*_p == ' ' || *_p == '\t' || *_p == '\n' || *_p == '\r'))
            _p++;
        return _p < _end ? *_p : 0;
    }
    void expect(char c)
    {
        if (peek() != c)
            malformed();
        _p++;
    }
    // Of an object or array whose opening bracket was read: whether a
    // member or element comes (else its closing one is read) ...
    bool first(char close)
    {
        if (peek() != close)
            return true;
        _p++;
        return false;
    }
    // ... and after each, whether another comes (its comma read).
    bool next(char close)
    {
        char c = peek();
        _p++;
        if (c == ',')
            return true;
        if (c != close)
            malformed();
        return false;
    }
    // A string, its escapes undone.
    std::string string();
    // Steps over the next value, whatever it is; its text (in place: good
    // while the text is).
    std::string_view skip();
    std::string value();
    // The same into a string kept for the next (which keeps its room: a
    // reader of many of them allocates none once it has them).
    void string(std::string& into);
    void value(std::string& into);
    // A member's name (a string): in place where it holds no escape, as
    // names do, else undone into scratch; good while the text is.
    std::string_view key(std::string& scratch);
    const char* at() const { return _p; }

private:
    [[noreturn]] void malformed() const;
    // Of a string whose opening quote was read, its closing one.
    const char* stringEnd() const;
    void skipString();
    const char* _p;
    const char* _end;
};

// Of a JSON object's text, the members take takes: it is given each
// member's name (good until the next) and the cursor on its value, and
// reads that value where it takes the member (true). The others as they
// came, as the text of an object of them.
KAV_EXPORT std::string takeMembers(std::string_view object,
                                   const std::function<bool(std::string_view name, JsonCursor& value)>& take);

} // namespace CmpiCpp

#endif

#ifndef CIMOM_PATHPARTS_H
#define CIMOM_PATHPARTS_H
// The one reader of an object path's text, "//host/ns:Class.Key=\"v\",N=5":
// its host, namespace, class and keys, each key a string (in quotes, a
// backslash escaping the character after it) or a bare value (a boolean,
// an integer or a real, by the grammar of values, ScalarText.h). What it
// reads goes into parts that keep their room for the next text read, so
// that a reader of many paths (the front, an answer's items) makes nothing
// for them once the first few were read; parseObjectPath (ObjectManager.h)
// makes an object path of them.

#include <string>
#include <string_view>
#include <vector>

#include "cmpi.h"

namespace Cimom {

struct PathParts {
    struct Key {
        std::string name;
        bool quoted; // a string; else a bare value, as written
        std::string value;
    };
    std::string host, ns, cls;
    std::vector<Key> keys; // the first count of them
    size_t count = 0;
    // Reads the text into the parts: false where it is malformed (a key
    // given twice among it, in any case), why saying how.
    bool read(std::string_view text, std::string& why);

private:
    Key& next();
};

// A bare key's value read by the grammar of values: a boolean, an integer
// (a sint64 where it has a minus, else a uint64) or a real64, into v with
// its type. False where it is none of them, why saying so.
bool bareKeyValue(const std::string& word, CMPIValue& v, CMPIType& type, std::string& why);

} // namespace Cimom

#endif

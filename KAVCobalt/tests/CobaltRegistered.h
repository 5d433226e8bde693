#ifndef KAV_COBALT_TESTS_COBALTREGISTERED_H
#define KAV_COBALT_TESTS_COBALTREGISTERED_H
// The classes the array module registers, read from its registration file
// beside the module when the test runs, so that every class the module
// gains is asked as well.

#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace CobaltTest {

struct RegisteredClass {
    std::string nameSpace, name, superclass, kinds;
    bool has(const std::string& kind) const
    {
        std::stringstream s(kinds);
        std::string k;
        while (std::getline(s, k, ','))
            if (k == kind)
                return true;
        return false;
    }
    bool association() const { return has("association"); }
    // "Identify": every class with methods but the executive's own class.
    bool identifies() const { return has("method") && name.rfind("KAV_AutoStart", 0) != 0; }
};

// The lines of the module's registration file: instance classes (those
// with "instance" among their kinds), or all of them.
inline std::vector<RegisteredClass> registeredClasses(const std::string& regFile, bool instancesOnly = true)
{
    std::vector<RegisteredClass> out;
    for (const std::string& line : KAVTest::splitLines(KAVTest::readFile(regFile))) {
        if (line.empty() || line[0] == '#')
            continue;
        std::stringstream s(line);
        RegisteredClass c;
        std::string provider, library;
        if (!(s >> c.nameSpace >> c.name >> c.superclass >> provider >> library >> c.kinds))
            continue;
        if (instancesOnly && (!c.has("instance") || c.name.rfind("KAV_AutoStart", 0) == 0))
            continue;
        out.push_back(c);
    }
    return out;
}

} // namespace CobaltTest

#endif

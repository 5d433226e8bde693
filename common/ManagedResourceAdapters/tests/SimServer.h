#ifndef KAV_ADAPTER_TESTS_SIMSERVER_H
#define KAV_ADAPTER_TESTS_SIMSERVER_H
// A simulated server for the adapter tests: the default profile with some
// sections replaced, laid out in a private root.

#include <string>

#include "Layout.h"
#include "Mp.h"
#include "TestSupport.h"

namespace KAVTest {

class SimServer {
public:
    // sections: a JSON object whose members replace the profile's sections
    // ("sdrs": [...], ...); a null member removes the section.
    explicit SimServer(const std::string& sections = "{}")
    {
        Sim::Profile p = Sim::defaultProfile();
        Sim::json s = Sim::json::parse(sections);
        for (auto it = s.begin(); it != s.end(); ++it) {
            if (it.value().is_null())
                p.doc.erase(it.key());
            else
                p.doc[it.key()] = it.value();
        }
        Sim::layout(p, root.path());
        Sim::Mp::instance().reload();
    }
    // Changes the server's state between two reads.
    void set(const std::string& pointer, const Sim::json& value)
    {
        Sim::setState(root.path(), pointer, value);
        if (pointer.compare(0, 4, "/mp/") == 0)
            Sim::Mp::instance().reload();
    }
    Sim::json state() { return Sim::loadState(root.path()); }

    TempRoot root;
};

} // namespace KAVTest

#endif

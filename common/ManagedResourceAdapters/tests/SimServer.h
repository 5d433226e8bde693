#ifndef KAV_ADAPTER_TESTS_SIMSERVER_H
#define KAV_ADAPTER_TESTS_SIMSERVER_H
// A simulated server for the adapter tests: a built-in profile with some
// sections replaced or edited, laid out in a private root.

#include <functional>
#include <stdexcept>
#include <string>

#include "Layout.h"
#include "Mp.h"
#include "TestSupport.h"

namespace KAVTest {

class SimServer {
public:
    // sections: a JSON object whose members replace the profile's sections
    // ("sdrs": [...], ...); a null member removes the section.
    explicit SimServer(const std::string& sections = "{}", const std::string& profile = "default")
    {
        Sim::json s = Sim::json::parse(sections);
        start(profile, [&](Sim::json& doc) {
            for (auto it = s.begin(); it != s.end(); ++it) {
                if (it.value().is_null())
                    doc.erase(it.key());
                else
                    doc[it.key()] = it.value();
            }
        });
    }
    // edit changes the profile's document before it is laid out.
    explicit SimServer(const std::function<void(Sim::json&)>& edit, const std::string& profile = "default")
    {
        start(profile, edit);
    }
    // Changes the server's state between two reads.
    void set(const std::string& pointer, const Sim::json& value)
    {
        Sim::setState(root.path(), pointer, value);
        if (pointer.compare(0, 4, "/mp/") == 0)
            Sim::Mp::instance().reload();
    }
    Sim::json state() { return Sim::loadState(root.path()); }

    // The nth SMBIOS record of a type ("bios", "chassis", ...).
    static Sim::json& record(Sim::json& doc, const std::string& type, int nth = 0)
    {
        for (Sim::json& r : doc["smbios"]["records"])
            if (r.value("type", "") == type && nth-- == 0)
                return r;
        throw std::runtime_error("no SMBIOS record of type " + type);
    }

    TempRoot root;

private:
    void start(const std::string& profile, const std::function<void(Sim::json&)>& edit)
    {
        Sim::Profile p = Sim::builtInProfile(profile);
        edit(p.doc);
        Sim::layout(p, root.path());
        Sim::Mp::instance().reload();
    }
};

} // namespace KAVTest

#endif

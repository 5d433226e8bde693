#ifndef KAV_COBALT_TESTS_COBALTPROPERTIES_H
#define KAV_COBALT_TESTS_COBALTPROPERTIES_H
// An instance's properties in their order, each as its name, CMPI type
// (with the array bit for arrays) and value text ("a|b" for arrays, the
// path's text for references), to compare with a table of expected rows.

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "CmpiCpp.h"

namespace CobaltTest {

struct Prop {
    std::string name;
    CMPIType type;
    std::string value;
    bool operator==(const Prop& o) const { return name == o.name && type == o.type && value == o.value; }
};

inline std::ostream& operator<<(std::ostream& os, const Prop& p)
{
    return os << p.name << ":" << p.type << "=" << p.value;
}

inline std::vector<Prop> propsOf(const CmpiCpp::CmpiInstance& inst)
{
    std::vector<Prop> out;
    for (unsigned i = 0; i < inst.getPropertyCount(); ++i) {
        std::pair<CmpiCpp::CmpiName, CmpiCpp::CmpiData> p = inst.getPropertyAt(i);
        std::string text;
        if (p.second.isArray()) {
            CmpiCpp::CmpiArray a = p.second;
            for (unsigned e = 0; e < a.getSize(); ++e)
                text += (e ? "|" : "") + a.getElementAt(e).str();
        } else if (p.second.getType() == CMPI_ref) {
            text = CmpiCpp::CmpiObjectPath(p.second).str();
        } else {
            text = p.second.str();
        }
        out.push_back({p.first.str(), static_cast<CMPIType>(p.second.getType() | (p.second.isArray() ? CMPI_ARRAY : 0)),
                       text});
    }
    return out;
}

// The same as name -> value text, and their order when asked.
inline std::map<std::string, std::string> propertiesOf(const CmpiCpp::CmpiInstance& inst,
                                                       std::vector<std::string>* order = nullptr)
{
    std::map<std::string, std::string> m;
    for (const Prop& p : propsOf(inst)) {
        m[p.name] = p.value;
        if (order != nullptr)
            order->push_back(p.name);
    }
    return m;
}

// The same by name with their order; a property the instance does not
// show reads as the absent text the test chose.
struct Shown {
    std::vector<std::string> order;
    std::map<std::string, std::string> values;
    std::string absent;
    bool has(const std::string& name) const { return values.count(name) != 0; }
    std::string operator[](const std::string& name) const
    {
        auto it = values.find(name);
        return it == values.end() ? absent : it->second;
    }
};

inline Shown shownOf(const CmpiCpp::CmpiInstance& inst, const std::string& absent)
{
    Shown s;
    s.absent = absent;
    for (const Prop& p : propsOf(inst)) {
        s.order.push_back(p.name);
        s.values[p.name] = p.value;
    }
    return s;
}

// Each property a table names shows the text it gives, checked one by one
// (a failure names the property). Properties is a Shown or a name -> text
// map.
template <class Properties>
void expectValues(Properties& shown, std::initializer_list<std::pair<const char*, std::string>> expected)
{
    for (const auto& e : expected)
        EXPECT_EQ(e.second, shown[e.first]) << e.first;
}

} // namespace CobaltTest

#endif

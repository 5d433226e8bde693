// Every provider module in a real CMPI broker, the peer sfcb, asked with
// Debian's wbemcli, answers as it does in the stand-in object manager on
// the same simulated server: value for value, only time values aside.
//   RealBrokerTest [--profile PROFILE]   a built-in server profile, "default"
//                                        when none is named
// CTest runs it once per built-in profile, the profiles side by side.

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include "RealBroker.h"

namespace {

using nlohmann::json;
using KAVTest::RealBroker;

RealBroker* broker = nullptr;

// The classes whose status is a roll-up of what their module has seen, as
// each object manager answered before the broker's first "PerformWork"
// (the broker loads the executive only when its class is asked for, so
// these are asked first): the stand-in's instances and wbemcli's text.
const char* const rolledUp[] = {"KAV_CBArraySystem", "KAV_CBStorageSpecificCollection", "KAV_CBStorageRedundancySet"};
std::map<std::string, std::pair<std::string, nlohmann::json>> beforeTheFirstPass;

class Brokers : public ::testing::Environment {
public:
    explicit Brokers(const std::string& profile) : _profile(profile) {}
    void SetUp() override
    {
        _b.reset(new RealBroker(_profile));
        broker = _b.get();
        if (!broker->ok())
            return;
        for (const char* cls : rolledUp)
            beforeTheFirstPass[cls] = {
                broker->wbemcli("-nl ei " + KAVTest::quoted(broker->url(std::string("root/qnz:") + cls))).output,
                broker->standin({{"op", "enumerate"}, {"namespace", "root/qnz"}, {"class", cls}})["instances"]};
        broker->waitForWorkers(60);
    }
    void TearDown() override { broker = nullptr; _b.reset(); }

private:
    std::string _profile;
    std::unique_ptr<RealBroker> _b;
};

#define NEED_BROKER() ASSERT_TRUE(broker != nullptr && broker->ok()) << (broker ? broker->problem() : "")

std::string canonicalName(const std::string& text, const std::string& ns);

// Where a path's namespace starts in a text (after its host, if any), and
// which of the registered namespaces it is: an association's ends may lie in
// another namespace than the object asked from. npos where none is found.
size_t nameSpaceAt(const std::string& text, std::string* ns = nullptr)
{
    static std::set<std::string> known;
    if (known.empty())
        for (const RealBroker::Registered& c : broker->classes())
            known.insert(c.ns);
    size_t best = std::string::npos;
    for (const std::string& n : known)
        for (size_t at = text.find(n + ":"); at != std::string::npos; at = text.find(n + ":", at + 1))
            if (at == 0 || text[at - 1] == '/') {
                if (at < best) {
                    best = at;
                    if (ns)
                        *ns = n;
                }
                break;
            }
    return best;
}

std::string nameSpaceIn(const std::string& text, const std::string& otherwise)
{
    std::string ns;
    return nameSpaceAt(text, &ns) == std::string::npos ? otherwise : ns;
}

// A line of wbemcli's that names an object: the path from its start, or
// after a host ("localhost:PORT/", "HOST/").
bool namesAnObject(const std::string& line)
{
    size_t at = nameSpaceAt(line);
    if (at == std::string::npos || line.empty() || line[0] == '-')
        return false;
    std::string host = line.substr(0, at);
    return host.empty() || (host.back() == '/' && host.find_first_of(" \t\"=,") == std::string::npos);
}

// A path as wbemcli writes it, from the namespace on, keys sorted: the
// stand-in's "//host/ns:C.k=\"v\",r=\"//host/ns:D.k=\\\"w\\\"\"" as
// "ns:C.k=\"v\",r=ns:D.k=\"w\"" (references unquoted, without their host).
std::string standinName(const std::string& path, const std::string& ns)
{
    size_t at = nameSpaceAt(path);
    std::string s = at == std::string::npos ? path : path.substr(at), out;
    for (size_t i = 0; i < s.size(); ++i) {
        // A reference key: quoted, with its host ("//host/ns:...") or without.
        bool hosted = s[i] == '"' && s.compare(i + 1, 2, "//") == 0;
        if (hosted || (s[i] == '"' && nameSpaceAt(s.substr(i + 1)) == 0)) {
            size_t slash = hosted ? s.find('/', i + 3) : i;
            std::string ref;
            for (i = slash + 1; i < s.size() && s[i] != '"'; ++i) {
                if (s[i] == '\\' && i + 1 < s.size())
                    ++i;
                ref += s[i];
            }
            out += ref;
        } else {
            if (s[i] == '"') { // a string key: copied to its closing quote
                size_t end = i + 1;
                while (end < s.size() && !(s[end] == '"' && s[end - 1] != '\\'))
                    ++end;
                out += s.substr(i, end - i + 1);
                i = end;
                continue;
            }
            out += s[i];
        }
    }
    return canonicalName(out, nameSpaceIn(out, ns));
}

// A name as wbemcli writes it with every key list sorted, also those of
// the references among its keys: "ns:C.a=1,r=ns:D.y=2,x=3" (r's keys are y
// and x: the keys that follow a reference key and are not references
// themselves are the reference's own).
std::string canonicalName(const std::string& text, const std::string& ns)
{
    std::string s = KAVTest::fromNameSpace(text, nameSpaceIn(text, ns));
    size_t dot = s.find('.');
    if (dot == std::string::npos)
        return s;
    std::vector<std::string> atoms;
    std::string atom;
    bool quoted = false;
    for (size_t i = dot + 1; i <= s.size(); ++i) {
        char c = i < s.size() ? s[i] : ',';
        if (c == '"' && s[i - 1] != '\\')
            quoted = !quoted;
        if (c == ',' && !quoted) {
            atoms.push_back(atom);
            atom.clear();
        } else {
            atom += c;
        }
    }
    auto isRef = [](const std::string& a) {
        size_t eq = a.find('=');
        size_t colon = a.find(':', eq);
        return eq != std::string::npos && colon != std::string::npos && a[eq + 1] != '"' && a.find('.', colon) != std::string::npos;
    };
    std::vector<std::string> outer;
    std::vector<std::pair<std::string, std::vector<std::string>>> refs; // "role=ns:Class." and its keys
    for (const std::string& a : atoms) {
        if (isRef(a)) {
            size_t dot2 = a.find('.', a.find(':', a.find('=')));
            refs.push_back({a.substr(0, dot2 + 1), {a.substr(dot2 + 1)}});
        } else if (!refs.empty()) {
            refs.back().second.push_back(a);
        } else {
            outer.push_back(a);
        }
    }
    for (auto& r : refs) {
        std::sort(r.second.begin(), r.second.end());
        std::string t = r.first;
        for (size_t i = 0; i < r.second.size(); i++)
            t += (i ? "," : "") + r.second[i];
        outer.push_back(t);
    }
    std::sort(outer.begin(), outer.end());
    std::string out = s.substr(0, dot + 1);
    for (size_t i = 0; i < outer.size(); i++)
        out += (i ? "," : "") + outer[i];
    return out;
}

// The class of a name ("ns:Class.keys") or of an object path's text
// ("//host/ns:Class.keys").
std::string classOf(const std::string& name)
{
    size_t colon = name.find(':', name.compare(0, 2, "//") == 0 ? name.find('/', 2) : 0);
    size_t dot = name.find('.', colon);
    return name.substr(colon + 1, dot == std::string::npos ? std::string::npos : dot - colon - 1);
}

// A name's class is one a module registers: the stand-in's answers also
// hold its own model (its object manager, namespaces and their ties to the
// host's system), the broker's its own; neither is compared.
bool ofAModule(const std::string& name)
{
    static std::set<std::string> registered;
    if (registered.empty())
        for (const RealBroker::Registered& c : broker->classes())
            registered.insert(c.cls);
    return registered.count(classOf(name)) != 0;
}

std::set<std::string> standinNames(const json& paths, const std::string& ns)
{
    std::set<std::string> out;
    for (const json& p : paths) {
        std::string name = standinName(p.get<std::string>(), ns);
        if (ofAModule(name))
            out.insert(name);
    }
    return out;
}

std::set<std::string> brokerNames(const std::string& output, const std::string& ns)
{
    std::set<std::string> out;
    for (const std::string& line : KAVTest::splitLines(output))
        if (namesAnObject(line))
            out.insert(canonicalName(line, ns));
    return out;
}

// One instance: its name and its properties' value texts, those without a
// value left out. Time values are compared by their presence only.
struct Instance {
    std::map<std::string, std::string> values;
    std::set<std::string> times, refs, reals;
};

// A real as the shortest text that reads back the same: the broker writes
// reals in exponent form ("0.0000000e+00"), the stand-in's text is shortest.
std::string realText(const std::string& text)
{
    std::string out;
    size_t i = 0;
    while (i <= text.size()) {
        size_t j = text.find(',', i);
        std::string one = text.substr(i, j == std::string::npos ? std::string::npos : j - i);
        char buf[40];
        snprintf(buf, sizeof buf, "%.9g", strtod(one.c_str(), nullptr));
        out += (out.empty() ? "" : ",") + std::string(buf);
        if (j == std::string::npos)
            break;
        i = j + 1;
    }
    return out;
}

// A reference value from its namespace on, without its host and with its
// keys sorted: the stand-in sends a reference with its host, the broker
// writes it without (both as CIM-XML allows).
std::string referenceValue(const std::string& path)
{
    size_t slash = path.compare(0, 2, "//") == 0 ? path.find('/', 2) : std::string::npos;
    std::string s = slash == std::string::npos ? path : path.substr(slash + 1);
    return canonicalName(s, s.substr(0, s.find(':')));
}
using Instances = std::map<std::string, Instance>;

Instances standinInstances(const json& instances, const std::string& ns)
{
    Instances out;
    for (const json& inst : instances) {
        std::string name = standinName(inst["path"].get<std::string>(), ns);
        if (!ofAModule(name))
            continue;
        Instance& i = out[name];
        for (const json& p : inst["properties"]) {
            // wbemcli writes an empty array as no value at all: both read as none.
            if (!p.contains("value") || p["value"].is_null() || (p["value"].is_array() && p["value"].empty()))
                continue;
            std::string type = p.value("type", std::string());
            std::string name = p["name"].get<std::string>();
            if (type == "dateTime")
                i.times.insert(name);
            if (type == "ref")
                i.refs.insert(name);
            if (type == "real32" || type == "real64")
                i.reals.insert(name);
            i.values[name] = type == "dateTime" ? "(time)"
                             : type == "ref"    ? referenceValue(p["value"].get<std::string>())
                             : type == "real32" || type == "real64" ? realText(KAVTest::typedValueText(type, p["value"]))
                                                                     : KAVTest::typedValueText(type, p["value"]);
        }
    }
    return out;
}

// The default values of the classes' declarations ("ns class property" ->
// value text), which the broker gives every instance whose provider leaves
// the property unset (its instances are made from the class).
const std::map<std::string, std::string>& defaults()
{
    static std::map<std::string, std::string> d;
    if (d.empty())
        for (const std::string& line : KAVTest::splitLines(KAVTest::readFile(broker->brokerDir() + "/defaults.txt"))) {
            size_t a = line.find(' '), b = line.find(' ', a + 1), c = line.find(' ', b + 1);
            if (c != std::string::npos)
                d[line.substr(0, c)] = line.substr(c + 1);
        }
    return d;
}

// wbemcli -nl: the instance's name on a line, then "-Name=value" lines (a
// value's own line breaks continue it).
Instances brokerInstances(const std::string& output, const std::string& ns, const Instances& like)
{
    Instances out;
    Instance* cur = nullptr;
    std::string name, *value = nullptr;
    for (const std::string& line : KAVTest::splitLines(output)) {
        size_t eq = line.find('=');
        bool prop = line.size() > 1 && line[0] == '-' && eq != std::string::npos &&
                    line.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_", 1) == eq;
        if (prop && cur != nullptr) {
            value = &cur->values[line.substr(1, eq - 1)];
            *value = line.substr(eq + 1);
        } else if (namesAnObject(line)) {
            name = canonicalName(line, ns);
            cur = &out[name];
            value = nullptr;
        } else if (value != nullptr) {
            *value += "\n" + line;
        }
    }
    // The blank line after an instance is not its last value's.
    for (auto& [n, inst] : out)
        for (auto& [p, v] : inst.values)
            while (!v.empty() && v.back() == '\n')
                v.pop_back();
    for (auto& [n, inst] : out) {
        auto same = like.find(n);
        for (auto it = inst.values.begin(); it != inst.values.end();) {
            if (it->second.empty()) {
                it = inst.values.erase(it);
                continue;
            }
            if (same != like.end() && same->second.times.count(it->first)) {
                inst.times.insert(it->first);
                it->second = "(time)";
            }
            if (same != like.end() && same->second.refs.count(it->first))
                it->second = referenceValue(it->second);
            if (same != like.end() && same->second.reals.count(it->first))
                it->second = realText(it->second);
            // The broker writes a double quote inside a string with a backslash before it.
            for (size_t at; (at = it->second.find("\\\"")) != std::string::npos;)
                it->second.erase(at, 1);
            if (same != like.end() && !same->second.values.count(it->first)) {
                auto d = defaults().find(nameSpaceIn(n, ns) + " " + classOf(n) + " " + it->first);
                if (d != defaults().end() && d->second == it->second) {
                    it = inst.values.erase(it);
                    continue;
                }
            }
            ++it;
        }
    }
    return out;
}

std::string describe(const Instances& a, const Instances& b)
{
    std::string out;
    for (const auto& [n, i] : a) {
        auto o = b.find(n);
        if (o == b.end()) {
            out += "  only in the stand-in: " + n + "\n";
            continue;
        }
        for (const auto& [p, v] : i.values) {
            auto w = o->second.values.find(p);
            if (w == o->second.values.end())
                out += "  " + n + " " + p + ": " + v + " in the stand-in, none in the broker\n";
            else if (w->second != v)
                out += "  " + n + " " + p + ": " + v + " in the stand-in, " + w->second + " in the broker\n";
        }
        for (const auto& [p, v] : o->second.values)
            if (!i.values.count(p))
                out += "  " + n + " " + p + ": none in the stand-in, " + v + " in the broker\n";
    }
    for (const auto& [n, i] : b)
        if (!a.count(n))
            out += "  only in the broker: " + n + "\n";
    return out;
}

TEST(Declarations, EveryClassFitsTheSchema)
{
    NEED_BROKER();
    EXPECT_EQ("", KAVTest::readFile(broker->brokerDir() + "/declarations.txt"));
}

std::string lowerCase(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), ::tolower);
    return s;
}

// What the tree's MOF declares in each namespace, as the broker was set up
// with it: "ns class" -> property (in lower case: CIM names are not case
// sensitive) -> its type ("uint16", "string[]", "ref"), whether it is a key
// and the class a reference names.
struct Declared {
    std::string type;
    bool key;
    std::string refClass;
};
const std::map<std::string, std::map<std::string, Declared>>& declared()
{
    static std::map<std::string, std::map<std::string, Declared>> d;
    if (d.empty())
        for (const std::string& line : KAVTest::splitLines(KAVTest::readFile(broker->brokerDir() + "/declared.txt"))) {
            std::istringstream words(line);
            std::string ns, cls, name, type, key, refClass;
            if (words >> ns >> cls >> name >> type >> key >> refClass)
                d[ns + " " + cls][lowerCase(name)] = {type, key == "key", refClass == "-" ? "" : refClass};
        }
    return d;
}

// Whether cls is base or derives from it, by the schema and the tree's MOF.
bool derives(const std::string& cls, const std::string& base)
{
    static std::map<std::string, std::string> super; // in lower case
    if (super.empty())
        for (const std::string& line : KAVTest::splitLines(KAVTest::readFile(broker->brokerDir() + "/superclasses.txt"))) {
            std::istringstream words(line);
            std::string c, s;
            if (words >> c >> s)
                super[lowerCase(c)] = lowerCase(s);
        }
    std::string c = lowerCase(cls), b = lowerCase(base);
    for (int depth = 0; depth < 64 && c != "-" && !c.empty(); depth++) {
        if (c == b)
            return true;
        auto it = super.find(c);
        c = it == super.end() ? "" : it->second;
    }
    return false;
}

// The references whose instances the registrations' superclasses leave
// outside the standard's class for that end (a chassis as a system's
// component's system, a memory module as a package in a slot, ...): the
// broker takes them as they are, and no declaration below those
// superclasses can name what they refer to. Any other is held.
const std::set<std::string> outsideTheirStandardClass = {
    "KAV_CBArrayControllerPhysicalPackageArrayController.Dependent",
    "KAV_CBArraySystemArrayController.PartComponent",
    "KAV_MemoryModuleInSlot.Dependent",
    "KAV_SASArraySystemArrayController.PartComponent",
    "KAV_SASArraySystemPrimordialPool.PartComponent",
    "KAV_SASArraySystemPrimordialPoolNoRaid.PartComponent",
    "KAV_SASArraySystemStorageEnclosureProcessor.PartComponent",
    "KAV_SASArraySystemStoragePool.PartComponent",
    "KAV_SASDriveCageDiskPhysicalPackage.GroupComponent",
    "KAV_SASDriveCageDiskPhysicalPackage.PartComponent",
    "KAV_SASPrimordialPoolNoRaidStorageExtent.GroupComponent",
    "KAV_SASPrimordialPoolStorageExtent.GroupComponent",
    "KAV_SASProductPhysicalPackage.GroupComponent",
    "KAV_SASProductPhysicalPackage.PartComponent",
    "KAV_SASStorageEnclosureDriveCage.GroupComponent",
    "KAV_SASStorageEnclosureDriveCage.PartComponent",
    "KAV_SASStoragePoolStorageExtent.GroupComponent",
    "KAV_SCSIHBAPhysicalPackageLocation.PhysicalLocation",
    "KAV_SystemFanSlot.GroupComponent",
    "KAV_SystemPCISlot.GroupComponent",
    "KAV_SystemPowerSupplySlot.GroupComponent",
};

// The key names of a path's text: those of its class, not of the references among them.
std::set<std::string> keyNames(const std::string& path)
{
    size_t colon = path.find(':', path.compare(0, 2, "//") == 0 ? path.find('/', 2) : 0);
    size_t dot = path.find('.', colon == std::string::npos ? 0 : colon);
    std::set<std::string> out;
    if (dot == std::string::npos)
        return out;
    bool quoted = false;
    size_t start = dot + 1;
    for (size_t i = start; i <= path.size(); ++i) {
        if (i < path.size() && quoted && path[i] == '\\') {
            ++i;
            continue;
        }
        if (i < path.size() && path[i] == '"')
            quoted = !quoted;
        else if (i == path.size() || (path[i] == ',' && !quoted)) {
            out.insert(path.substr(start, path.find('=', start) - start));
            start = i + 1;
        }
    }
    return out;
}

// How an instance the stand-in publishes departs from its class's
// declaration in namespace ns: its class declared nowhere, a property the
// class does not declare or declares with another type (or array for
// single), a reference to an instance of a class other than the one
// declared (or one below it; but those listed above), a key of its path
// that is not a declared key. "" where it keeps to it.
std::string departures(const json& inst, const std::string& ns)
{
    std::string cls = inst.value("className", std::string());
    auto c = declared().find(ns + " " + cls);
    if (c == declared().end())
        return "  " + ns + ":" + cls + ": published, declared nowhere\n";
    std::string out, where = "  " + ns + ":" + cls + ".";
    auto find = [&](const std::string& name) { return c->second.find(lowerCase(name)); };
    for (const json& p : inst["properties"]) {
        std::string name = p["name"].get<std::string>();
        auto d = find(name);
        if (d == c->second.end()) {
            out += where + name + ": published, not declared\n";
            continue;
        }
        std::string type = lowerCase(p.value("type", std::string("string")));
        // A null value does not say whether it is an array.
        bool array = d->second.type.size() > 2 && d->second.type.compare(d->second.type.size() - 2, 2, "[]") == 0;
        if (p.contains("value") && !p["value"].is_null())
            array = p["value"].is_array();
        if (type + (array ? "[]" : "") != d->second.type)
            out += where + name + ": published as " + type + (array ? "[]" : "") + ", declared " + d->second.type + "\n";
        else if (type == "ref" && p.contains("value") && p["value"].is_string() &&
                 !derives(classOf(p["value"].get<std::string>()), d->second.refClass) &&
                 !outsideTheirStandardClass.count(cls + "." + name))
            out += where + name + ": refers to a " + classOf(p["value"].get<std::string>()) + ", declared a " +
                   d->second.refClass + " REF\n";
    }
    for (const std::string& key : keyNames(inst.value("path", std::string()))) {
        auto d = find(key);
        if (d == c->second.end() || !d->second.key)
            out += where + key + ": a key of its path, not declared a key\n";
    }
    return out;
}

// Every instance each module publishes on this server keeps to the class
// declarations of the tree (the stand-in's enumerations, which are quick,
// not the broker's).
TEST(Declarations, EveryInstanceKeepsToItsClassDeclaration)
{
    NEED_BROKER();
    ASSERT_FALSE(declared().empty());
    std::set<std::string> out;
    int held = 0;
    for (const RealBroker::Registered& c : broker->classes()) {
        if (!c.has("instance") && !c.has("association"))
            continue;
        json insts;
        try {
            insts = broker->standin({{"op", "enumerate"}, {"namespace", c.ns}, {"class", c.cls}})["instances"];
        } catch (const CmpiCpp::CmpiStatus&) {
            continue; // refused in both (compared below)
        }
        for (const json& inst : insts) {
            std::string d = departures(inst, c.ns);
            if (!d.empty())
                out.insert(d);
            held++;
        }
    }
    std::string text;
    for (const std::string& d : out)
        text += d;
    EXPECT_EQ("", text);
    printf("%d instances held against their declarations\n", held);
}

TEST(Enumerations, EveryClassAnswersAsInTheStandIn)
{
    NEED_BROKER();
    int compared = 0;
    for (const RealBroker::Registered& c : broker->classes()) {
        if (!c.has("instance") && !c.has("association"))
            continue;
        SCOPED_TRACE(c.ns + ":" + c.cls);
        json names = broker->standin({{"op", "enumerateNames"}, {"namespace", c.ns}, {"class", c.cls}})["paths"];
        KAVTest::CommandRun ein = broker->wbemcli("ein " + KAVTest::quoted(broker->url(c.ns + ":" + c.cls)));
        EXPECT_EQ(standinNames(names, c.ns), brokerNames(ein.output, c.ns)) << ein.output;
        // The executive's status holds its run times and pass counts: the
        // executive's test looks at them.
        if (c.cls == "KAV_ExecutiveStatus")
            continue;
        KAVTest::CommandRun ei = broker->wbemcli("-nl ei " + KAVTest::quoted(broker->url(c.ns + ":" + c.cls)));
        json insts;
        try {
            insts = broker->standin({{"op", "enumerate"}, {"namespace", c.ns}, {"class", c.cls}})["instances"];
        } catch (const CmpiCpp::CmpiStatus& refused) {
            // A class that refuses its instances on this server is refused
            // by the broker too, with the same code (the provider's own,
            // which the stand-in answers as CIM_ERR_FAILED naming it).
            EXPECT_NE(0, ei.status) << refused.str() << " in the stand-in, the broker answers:\n" << ei.output.substr(0, 2000);
            std::smatch own;
            const std::string message = refused.getMsg();
            const bool provider = std::regex_search(message, own, std::regex("\\(provider status ([0-9]+)\\)$"));
            EXPECT_NE(std::string::npos,
                      ei.output.find("(" + (provider ? own[1].str() : std::to_string(refused.getRC())) + ")"))
                << refused.str() << " in the stand-in, the broker answers:\n" << ei.output.substr(0, 2000);
            continue;
        }
        Instances want = standinInstances(insts, c.ns);
        Instances got = brokerInstances(ei.output, c.ns, want);
        std::string diff = describe(want, got);
        EXPECT_EQ("", diff) << ei.output.substr(0, 2000);
        compared += !names.empty();
    }
    printf("%d classes with instances compared\n", compared);
}

// A status rolled up by the module reads the same in both from its load
// on, also before the first pass.
TEST(Enumerations, RollUpsAnswerAsInTheStandInBeforeTheFirstPass)
{
    NEED_BROKER();
    for (const char* cls : rolledUp) {
        SCOPED_TRACE(cls);
        const auto& [output, instances] = beforeTheFirstPass.at(cls);
        Instances want = standinInstances(instances, "root/qnz");
        EXPECT_EQ("", describe(want, brokerInstances(output, "root/qnz", want))) << output.substr(0, 2000);
    }
}

// A path of the stand-in as a wbemcli object path (from the namespace on,
// references in keys as wbemcli takes them).
std::string asArgument(const std::string& path)
{
    size_t slash = path.compare(0, 2, "//") == 0 ? path.find('/', 2) : std::string::npos;
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string nameSpaceOf(const std::string& path)
{
    std::string s = asArgument(path);
    return s.substr(0, s.find(':'));
}

// The broker's answer to a wbemcli request and the stand-in's to the same
// one, as name sets or as instances.
void expectSameNames(const json& request, const std::string& wbemcliArgs, const std::string& ns)
{
    json answer = broker->standin(request);
    KAVTest::CommandRun r = broker->wbemcli(wbemcliArgs);
    EXPECT_EQ(standinNames(answer["paths"], ns), brokerNames(r.output, ns)) << r.output.substr(0, 2000);
}

void expectSameInstances(const json& request, const std::string& wbemcliArgs, const std::string& ns)
{
    json answer = broker->standin(request);
    Instances want = standinInstances(answer.contains("instances") ? answer["instances"] : json::array({answer["instance"]}), ns);
    KAVTest::CommandRun r = broker->wbemcli("-nl " + wbemcliArgs);
    EXPECT_EQ("", describe(want, brokerInstances(r.output, ns, want))) << r.output.substr(0, 2000);
}

std::string firstPath(const std::string& ns, const std::string& cls)
{
    json paths = broker->standin({{"op", "enumerateNames"}, {"namespace", ns}, {"class", cls}})["paths"];
    return paths.empty() ? std::string() : paths[0].get<std::string>();
}

// A class of the requests below that this server has no instance of (the
// path found is empty) is left out; the default server has each, and there
// its absence fails.
bool absentHere(const std::string& path)
{
    if (!path.empty())
        return false;
    EXPECT_NE("default", broker->profile()) << "the default server has an instance of each class asked";
    return true;
}

// The central system, and of each module the first element of the first
// device class its registration names that has one.
std::vector<std::string> startingPoints()
{
    std::vector<std::string> out{firstPath("root/qnz", "KAV_ComputerSystem")};
    std::set<std::string> done;
    for (const RealBroker::Registered& c : broker->classes()) {
        if (done.count(c.provider) || c.ns != "root/qnz" || !c.has("instance") || c.has("association") ||
            c.cls.find("KAV_AutoStart") == 0 || c.cls == "KAV_ExecutiveStatus" || c.cls == "KAV_ComputerSystem")
            continue;
        std::string p = firstPath(c.ns, c.cls);
        if (!p.empty()) {
            out.push_back(p);
            done.insert(c.provider);
        }
    }
    return out;
}

TEST(Associations, FromTheCentralSystemAndADeviceOfEachModuleAsInTheStandIn)
{
    NEED_BROKER();
    for (const std::string& from : startingPoints()) {
        SCOPED_TRACE(from);
        std::string arg = KAVTest::quoted(broker->url(asArgument(from)));
        std::string ns = nameSpaceOf(from);
        expectSameNames({{"op", "associatorNames"}, {"path", from}}, "ain " + arg, ns);
        expectSameNames({{"op", "referenceNames"}, {"path", from}}, "rin " + arg, ns);
        expectSameInstances({{"op", "associators"}, {"path", from}}, "ai " + arg, ns);
        expectSameInstances({{"op", "references"}, {"path", from}}, "ri " + arg, ns);
    }
}

// Every path an association answers is found by GetInstance in the broker
// too: each association instance (those of the stand-in, which the
// enumerations above hold to the broker's) and each end it names. A
// location whose level lists cannot be made (no management processor) is
// refused as its class says, with status 100, in both.
TEST(Associations, EveryPathAnAssociationAnswersIsFoundInTheBroker)
{
    NEED_BROKER();
    std::set<std::string> paths;
    for (const RealBroker::Registered& c : broker->classes()) {
        if (!c.has("association"))
            continue;
        // Only a provider that serves the class's instances too finds them.
        EXPECT_TRUE(c.has("instance")) << c.ns << ":" << c.cls << " is registered as an association only";
        json insts;
        try {
            insts = broker->standin({{"op", "enumerate"}, {"namespace", c.ns}, {"class", c.cls}})["instances"];
        } catch (const CmpiCpp::CmpiStatus&) {
            continue;
        }
        for (const json& i : insts) {
            paths.insert(i["path"].get<std::string>());
            for (const json& p : i["properties"])
                if (p["type"] == "ref" && p["value"].is_string())
                    paths.insert(p["value"].get<std::string>());
        }
    }
    EXPECT_FALSE(paths.empty());
    for (const std::string& path : paths) {
        // (wbemcli takes the references among the keys as it writes them.)
        KAVTest::CommandRun r = broker->wbemcli("gi " + KAVTest::quoted(broker->url(standinName(path, nameSpaceOf(path)))));
        bool refusedAsLocation = r.output.find("(100)") != std::string::npos &&
                                 r.output.find("lengths do not match for ind") != std::string::npos;
        EXPECT_TRUE(r.status == 0 || refusedAsLocation) << path << "\n" << r.output.substr(0, 1000);
    }
    printf("%zu paths of associations found again\n", paths.size());
}

// The standard classes above the registered ones, enumerated or as an
// association call's filter, answer as in the broker, which has the whole
// schema in each namespace.
TEST(Enumerations, BaseClassesAnswerAsInTheStandIn)
{
    NEED_BROKER();
    for (const auto& [ns, cls] : std::vector<std::pair<std::string, std::string>>{
             {"root/qnz", "CIM_ManagedElement"},
             {"root/qnz", "CIM_LogicalDevice"},
             {"root/qnz", "CIM_CoolingDevice"},
             {"root/qnz", "CIM_Sensor"},
             {"root/qnz", "CIM_PhysicalComponent"},
             {"interop", "CIM_RegisteredSpecification"}}) {
        SCOPED_TRACE(ns + ":" + cls);
        expectSameNames({{"op", "enumerateNames"}, {"namespace", ns}, {"class", cls}},
                        "ein " + KAVTest::quoted(broker->url(ns + ":" + cls)), ns);
    }
    for (const std::string& from : startingPoints()) {
        SCOPED_TRACE(from);
        std::string arg = KAVTest::quoted(broker->url(asArgument(from)));
        std::string ns = nameSpaceOf(from);
        expectSameNames({{"op", "associatorNames"}, {"path", from}, {"resultClass", "CIM_LogicalDevice"}},
                        "ain -arc CIM_LogicalDevice " + arg, ns);
        expectSameNames({{"op", "associatorNames"}, {"path", from}, {"assocClass", "CIM_Dependency"}},
                        "ain -ac CIM_Dependency " + arg, ns);
        expectSameNames({{"op", "referenceNames"}, {"path", from}, {"resultClass", "CIM_Dependency"}},
                        "rin -arc CIM_Dependency " + arg, ns);
    }
}

TEST(Requests, GetAsInTheStandIn)
{
    NEED_BROKER();
    for (const char* cls : {"KAV_Fan", "KAV_ComputerSystem"}) {
        SCOPED_TRACE(cls);
        std::string path = firstPath("root/qnz", cls);
        if (absentHere(path))
            continue;
        expectSameInstances({{"op", "get"}, {"path", path}}, "gi " + KAVTest::quoted(broker->url(asArgument(path))), "root/qnz");
    }
}

// The return value wbemcli writes for an extrinsic method ("path Method: value").
std::string returned(const std::string& output, const std::string& method)
{
    size_t at = output.find(" " + method + ": ");
    if (at == std::string::npos)
        return output;
    std::string v = output.substr(at + method.size() + 3);
    return v.substr(0, v.find('\n'));
}

TEST(Requests, MethodsAnswerAsInTheStandIn)
{
    NEED_BROKER();
    const struct {
        const char* cls;
        const char* method;
        const char* arg;
        json value;
    } cases[] = {
        {"KAV_CBDiskDrive", "Identify", "Duration", 30},
        {"KAV_ComputerSystem", "SendTestIndication", "EventID", 103},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        std::string path = firstPath("root/qnz", c.cls);
        if (absentHere(path))
            continue;
        json answer = broker->standin({{"op", "invoke"}, {"path", path}, {"method", c.method},
                                       {"args", {{{"name", c.arg}, {"type", "uint32"}, {"value", c.value}}}}});
        KAVTest::CommandRun r = broker->wbemcli("cm " + KAVTest::quoted(broker->url(asArgument(path))) + " " + c.method +
                                                "." + c.arg + "=" + c.value.dump());
        EXPECT_EQ(0, r.status) << r.output;
        EXPECT_EQ(KAVTest::valueText(answer["return"]["value"]), returned(r.output, c.method)) << r.output;
    }
}

TEST(Requests, IncludedWriteAsInTheStandIn)
{
    NEED_BROKER();
    json paths = broker->standin({{"op", "enumerateNames"}, {"namespace", "root/qnz"}, {"class", "KAV_MemberOfPowerCollection"}})["paths"];
    if (absentHere(paths.empty() ? std::string() : paths.back().get<std::string>()))
        GTEST_SKIP() << "no power supply collection on this server";
    std::string member = paths.back();
    broker->standin({{"op", "modify"}, {"path", member},
                     {"properties", {{{"name", "Included"}, {"type", "boolean"}, {"value", false}}}}});
    // (wbemcli takes the references among the keys as it writes them.)
    std::string arg = KAVTest::quoted(broker->url(standinName(member, "root/qnz")));
    KAVTest::CommandRun r = broker->wbemcli("mi " + arg + " 'Included=false'");
    EXPECT_EQ(0, r.status) << r.output;
    expectSameInstances({{"op", "get"}, {"path", member}}, "gi " + arg, "root/qnz");
}

TEST(Executive, EveryWorkerPassesInTheBrokerAsInTheStandIn)
{
    NEED_BROKER();
    std::vector<std::string> w = broker->brokerWorkers();
    std::string text;
    for (const std::string& x : w)
        text += x + " ";
    // On a server without some device a module's work may fail: it fails
    // in both. On the default server every worker passes.
    EXPECT_EQ(RealBroker::counted(broker->standinWorkers()), RealBroker::counted(w)) << text;
    if (broker->profile() == "default") {
        EXPECT_TRUE(RealBroker::allPassed(w)) << text;
    }
    EXPECT_EQ(broker->standinWorkers().size(), w.size()) << text;
}

// A CIM-XML listener on loopback: keeps the body of every export request
// and answers it.
class Listener {
public:
    Listener()
    {
        _fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (bind(_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && listen(_fd, 8) == 0 &&
            getsockname(_fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
            _port = ntohs(a.sin_port);
        if (pipe(_stop) == 0)
            _thread = std::thread([this] { serve(); });
    }
    ~Listener()
    {
        if (_thread.joinable()) {
            (void)!write(_stop[1], "x", 1);
            _thread.join();
        }
        close(_stop[0]);
        close(_stop[1]);
        close(_fd);
    }
    int port() const { return _port; }
    // Waits until a body holds text; false at the deadline.
    bool waitFor(const std::string& text, int seconds)
    {
        std::unique_lock<std::mutex> lock(_m);
        return _arrived.wait_for(lock, std::chrono::seconds(seconds), [&] {
            for (const std::string& b : _bodies)
                if (b.find(text) != std::string::npos)
                    return true;
            return false;
        });
    }

private:
    void serve()
    {
        for (;;) {
            pollfd p[2] = {{_fd, POLLIN, 0}, {_stop[0], POLLIN, 0}};
            if (poll(p, 2, -1) < 0 || (p[1].revents & POLLIN))
                return;
            int c = accept4(_fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0)
                continue;
            timeval tv{5, 0};
            setsockopt(c, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
            std::string req;
            char buf[4096];
            ssize_t n;
            while (req.find("</CIM>") == std::string::npos && (n = read(c, buf, sizeof buf)) > 0)
                req.append(buf, static_cast<size_t>(n));
            static const char answer[] =
                "HTTP/1.1 200 OK\r\nContent-Type: application/xml; charset=\"utf-8\"\r\nCIMExport: MethodResponse\r\n"
                "Content-Length: 159\r\nConnection: close\r\n\r\n"
                "<?xml version=\"1.0\" encoding=\"utf-8\"?><CIM CIMVERSION=\"2.0\" DTDVERSION=\"2.0\"><MESSAGE ID=\"1\" "
                "PROTOCOLVERSION=\"1.0\"><SIMPLEEXPRSP><EXPMETHODRESPONSE NAME=\"ExportIndication\"/></SIMPLEEXPRSP>"
                "</MESSAGE></CIM>";
            (void)!write(c, answer, sizeof answer - 1);
            close(c);
            std::lock_guard<std::mutex> lock(_m);
            _bodies.push_back(req);
            _arrived.notify_all();
        }
    }
    int _fd = -1, _port = 0, _stop[2] = {-1, -1};
    std::thread _thread;
    std::mutex _m;
    std::condition_variable _arrived;
    std::vector<std::string> _bodies;
};

// The requested test alert reaches a CIM-XML listener on loopback,
// subscribed through the broker's own indication service.
TEST(Indications, TestAlertReachesAListener)
{
    NEED_BROKER();
    Listener listener;
    ASSERT_GT(listener.port(), 0);
    // The broker takes an instance's keys from its properties, not from the
    // path it is created at: each is given both.
    const std::string sys = "SystemCreationClassName=\"CIM_ComputerSystem\",SystemName=\"localhost\"";
    const std::string handlerKeys = "CreationClassName=\"CIM_ListenerDestinationCIMXML\",Name=\"kavtest\"," + sys;
    const std::string filterKeys = "CreationClassName=\"CIM_IndicationFilter\",Name=\"kavtest\"," + sys;
    const std::string handler = "root/interop:CIM_ListenerDestinationCIMXML." + handlerKeys;
    const std::string filter = "root/interop:CIM_IndicationFilter." + filterKeys;
    const std::string refs = "Filter=" + filter + ",Handler=" + handler;
    const std::string creates[][2] = {
        {handler, handlerKeys + ",Destination=\"http://127.0.0.1:" + std::to_string(listener.port()) + "\""},
        {filter, filterKeys + ",Query=\"SELECT * FROM KAV_BaseServerIndication\",QueryLanguage=\"WQL\",SourceNamespace=\"root/qnz\""},
        {"root/interop:CIM_IndicationSubscription." + refs, refs},
    };
    for (const auto& c : creates) {
        KAVTest::CommandRun r = broker->wbemcli("ci " + KAVTest::quoted(broker->url(c[0])) + " " + KAVTest::quoted(c[1]));
        ASSERT_EQ(0, r.status) << c[0] << "\n" << r.output;
    }
    std::string cs = firstPath("root/qnz", "KAV_ComputerSystem");
    ASSERT_FALSE(cs.empty());
    KAVTest::CommandRun r = broker->wbemcli("cm " + KAVTest::quoted(broker->url(asArgument(cs))) + " SendTestIndication.EventID=102");
    ASSERT_EQ(0, r.status) << r.output;
    // Sent by the base server's next periodic work; the wait is bounded.
    bool got = listener.waitFor("KAV_BaseServerIndication", 60);
    EXPECT_TRUE(got);
}

// The test alert the stand-in raises keeps to its class's declaration:
// every module's alert carries the same properties as this one (made by
// one builder) beside those of its own traps.
TEST(Indications, TestAlertKeepsToItsClassDeclaration)
{
    NEED_BROKER();
    std::string cs = firstPath("root/qnz", "KAV_ComputerSystem");
    ASSERT_FALSE(cs.empty());
    // Sent by the base server's next periodic work; each wait is bounded.
    CmpiCpp::CimClient watch(broker->standinRoot() + "/var/run/kavcimom.sock", 60 * 1000);
    watch.send({{"op", "watch"}, {"namespace", "root/qnz"}});
    json msg;
    ASSERT_TRUE(watch.receive(msg));
    ASSERT_TRUE(msg.value("ok", false)) << msg.dump();
    broker->standin({{"op", "invoke"}, {"path", cs}, {"method", "SendTestIndication"},
                     {"args", {{{"name", "EventID"}, {"type", "uint32"}, {"value", 102}}}}});
    bool got = false;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (!got && std::chrono::steady_clock::now() < deadline && watch.receive(msg)) {
        const json& inst = msg["indication"]["instance"];
        if (inst.value("className", std::string()) != "KAV_BaseServerIndication")
            continue;
        got = true;
        EXPECT_EQ("", departures(inst, "root/qnz")) << inst.dump();
    }
    EXPECT_TRUE(got);
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    std::string profile = "default";
    for (int i = 1; i < argc; i++) {
        if (std::string(argv[i]) == "--profile" && i + 1 < argc) {
            profile = argv[++i];
        } else {
            fprintf(stderr, "usage: RealBrokerTest [GTEST-OPTIONS] [--profile PROFILE]\n");
            return 2;
        }
    }
    if (!RealBroker::peerPresent()) {
        printf("real-broker test skipped: no sfcb peer directory at %s\n", RealBroker::peerDir().c_str());
        return 0;
    }
    printf("server profile \"%s\"\n", profile.c_str());
    ::testing::AddGlobalTestEnvironment(new Brokers(profile));
    return RUN_ALL_TESTS();
}

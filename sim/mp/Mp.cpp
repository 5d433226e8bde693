#include "Mp.h"

#include <arpa/inet.h>
#include <chrono>

#include "Backends.h"
#include "Layout.h"

namespace Sim {

Mp& Mp::instance()
{
    static Mp* mp = new Mp(); // lives to the end of the process
    return *mp;
}

void Mp::reset(const json& section)
{
    _section = section;
    _stateSection = section;
    _vars.clear();
    _faults.clear();
    _traps.clear();
    _hostNames.clear();
    _cli.clear();
    _quill.clear();
    _requests.clear();
    _openFlags.clear();
    _evFail = 0;
    // The nodes are answered from the moment a processor is described, so
    // that the system never reaches the placeholder files of the layout.
    if (_section.is_object())
        serveMpNodes();
    if (_section.is_object() && _section.contains("variables"))
        for (auto it = _section["variables"].begin(); it != _section["variables"].end(); ++it)
            _vars[it.key()] = hexBytes(it.value().get<std::string>());
}

void Mp::load(const json& section)
{
    std::lock_guard<std::recursive_mutex> lock(_m);
    _root = currentRoot();
    _loaded = true;
    stateChanged();
    reset(section);
}

bool Mp::stateChanged()
{
    std::string now = stateStamp(_root);
    bool changed = now != _stamp;
    _stamp = now;
    return changed;
}

void Mp::syncRoot()
{
    std::string root = currentRoot();
    if (_loaded && root == _root) {
        if (stateChanged())
            followState();
        return;
    }
    _root = root;
    _loaded = true;
    stateChanged();
    json section;
    json state = readStateQuietly(root);
    if (state.contains("mp"))
        section = state["mp"];
    reset(section);
}

// The root's state changed under a running system (kavsim set): what the
// change touched is taken over; what the system told the processor since
// (variables it wrote, its host name) stays unless the change named it.
void Mp::followState()
{
    json state = readStateQuietly(_root);
    json next = state.contains("mp") ? state["mp"] : json();
    if (next == _stateSection)
        return;
    if (!next.is_object() || !_section.is_object() || !_stateSection.is_object()) {
        reset(next);
        return;
    }
    for (auto it = next.begin(); it != next.end(); ++it) {
        if (it.key() == "variables" && it.value().is_object()) {
            json before = _stateSection.value("variables", json::object());
            for (auto v = it.value().begin(); v != it.value().end(); ++v)
                if (!before.contains(v.key()) || before[v.key()] != v.value())
                    _vars[v.key()] = hexBytes(v.value().get<std::string>());
            for (auto v = before.begin(); v != before.end(); ++v)
                if (!it.value().contains(v.key()))
                    _vars.erase(v.key());
        } else if (!_stateSection.contains(it.key()) || _stateSection[it.key()] != it.value()) {
            _section[it.key()] = it.value();
        }
    }
    for (auto it = _stateSection.begin(); it != _stateSection.end(); ++it)
        if (!next.contains(it.key()))
            _section.erase(it.key());
    _stateSection = next;
}

void Mp::reload()
{
    std::lock_guard<std::recursive_mutex> lock(_m);
    _loaded = false;
    syncRoot();
}

bool Mp::present()
{
    std::lock_guard<std::recursive_mutex> lock(_m);
    syncRoot();
    return _section.is_object() && _section.value("present", true);
}

const json& Mp::section() { return _section; }
json& Mp::sectionForUpdate() { return _section; }

void Mp::inject(const MpFault& f)
{
    std::lock_guard<std::recursive_mutex> lock(_m);
    syncRoot();
    _faults.push_back(f);
}

void Mp::clearFaults()
{
    std::lock_guard<std::recursive_mutex> lock(_m);
    _faults.clear();
}

bool Mp::takeFault(MpFault::Kind kind, uint16_t command, MpFault& out)
{
    for (auto it = _faults.begin(); it != _faults.end(); ++it) {
        if (it->kind == kind && (it->command == 0 || it->command == command)) {
            out = *it;
            _faults.erase(it);
            return true;
        }
    }
    return false;
}

bool Mp::takeReplyFault(uint16_t command, MpFault& out)
{
    for (auto it = _faults.begin(); it != _faults.end(); ++it) {
        if (it->kind != MpFault::WriteErrno && it->kind != MpFault::ReadErrno &&
            (it->command == 0 || it->command == command)) {
            out = *it;
            _faults.erase(it);
            return true;
        }
    }
    return false;
}

#define MP_RECORD_GETTER(type, name, member)                                                                   \
    type Mp::name()                                                                                            \
    {                                                                                                          \
        std::lock_guard<std::recursive_mutex> lock(_m);                                                        \
        syncRoot();                                                                                            \
        return member;                                                                                         \
    }
MP_RECORD_GETTER(std::vector<MpTrap>, traps, _traps)
MP_RECORD_GETTER(std::vector<std::string>, hostNameWrites, _hostNames)
MP_RECORD_GETTER(std::vector<std::string>, cliCommands, _cli)
MP_RECORD_GETTER(std::vector<std::vector<uint8_t>>, smifRequests, _requests)
MP_RECORD_GETTER(int, openHandles, _handles)
MP_RECORD_GETTER(std::vector<int>, openFlags, _openFlags)
MP_RECORD_GETTER(std::vector<std::string>, quillBrackets, _quill)
#undef MP_RECORD_GETTER

void Mp::recordTrap(const MpTrap& t)
{
    _traps.push_back(t);
    trimRecords(_traps);
}
void Mp::recordHostName(const std::string& name)
{
    _hostNames.push_back(name);
    trimRecords(_hostNames);
}
void Mp::recordCli(const std::string& cmd)
{
    _cli.push_back(cmd);
    trimRecords(_cli);
}
void Mp::recordSmifRequest(const uint8_t* p, size_t n)
{
    _requests.emplace_back(p, p + n);
    trimRecords(_requests);
}
void Mp::recordQuill(bool open)
{
    _quill.push_back(open ? "open" : "close");
    trimRecords(_quill);
}

void Mp::countHandle(int delta, int flags)
{
    _handles += delta;
    if (delta > 0) {
        _openFlags.push_back(flags);
        trimRecords(_openFlags);
    }
}

bool Mp::variable(const std::string& name, std::vector<uint8_t>& out)
{
    std::lock_guard<std::recursive_mutex> lock(_m);
    syncRoot();
    auto it = _vars.find(name);
    if (it == _vars.end())
        return false;
    out = it->second;
    return true;
}

void Mp::setVariable(const std::string& name, const std::vector<uint8_t>& bytes)
{
    std::lock_guard<std::recursive_mutex> lock(_m);
    syncRoot();
    _vars[name] = bytes;
}

void Mp::removeVariable(const std::string& name)
{
    std::lock_guard<std::recursive_mutex> lock(_m);
    syncRoot();
    _vars.erase(name);
}

void Mp::failVariables(int code)
{
    std::lock_guard<std::recursive_mutex> lock(_m);
    syncRoot();
    _evFail = code;
}

void Mp::failSensorReads(unsigned recordId, int count, int code)
{
    std::lock_guard<std::recursive_mutex> lock(_m);
    if (count > 0)
        _sensorFaults[recordId] = {count, code};
    else
        _sensorFaults.erase(recordId);
}

unsigned long Mp::sensorReads()
{
    std::lock_guard<std::recursive_mutex> lock(_m);
    return _sensorReads;
}

bool Mp::takeSensorReadFault(unsigned recordId, int& code)
{
    std::lock_guard<std::recursive_mutex> lock(_m);
    ++_sensorReads;
    auto it = _sensorFaults.find(recordId);
    if (it == _sensorFaults.end())
        return false;
    code = it->second.second;
    if (--it->second.first == 0)
        _sensorFaults.erase(it);
    return true;
}

// ---- helpers ----------------------------------------------------------------

std::vector<uint8_t> hexBytes(const std::string& hex)
{
    std::vector<uint8_t> out;
    int hi = -1;
    for (char c : hex) {
        int v;
        if (c >= '0' && c <= '9')
            v = c - '0';
        else if (c >= 'a' && c <= 'f')
            v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            v = c - 'A' + 10;
        else
            continue;
        if (hi < 0) {
            hi = v;
        } else {
            out.push_back(static_cast<uint8_t>(hi * 16 + v));
            hi = -1;
        }
    }
    return out;
}

uint32_t ipv4NetworkOrder(const std::string& dotted)
{
    struct in_addr a;
    if (inet_pton(AF_INET, dotted.c_str(), &a) != 1)
        return 0;
    return a.s_addr;
}

bool macBytes(const std::string& text, uint8_t out[6])
{
    std::vector<uint8_t> b = hexBytes(text);
    if (b.size() != 6)
        return false;
    for (int i = 0; i < 6; ++i)
        out[i] = b[i];
    return true;
}

// ---- the profile section ------------------------------------------------------

namespace {

bool isHex(const std::string& s)
{
    for (char c : s)
        if (!isxdigit(static_cast<unsigned char>(c)) && c != ' ' && c != ':' && c != '-')
            return false;
    return true;
}

void optional(const json& o, const std::string& key, json::value_t type, const std::string& ptr, const char* what)
{
    if (o.contains(key))
        need(o, key, type, ptr, what);
}

void checkLan(const json& l, const std::string& ptr)
{
    if (!l.is_object())
        throw SectionError{ptr, "a network entry (an object)"};
    needKeysOnly(l, {"enabled", "optionBits", "condition", "mac", "ip", "mask", "gateway", "dhcp", "mtu",
                     "hostname", "fqdn", "url", "type", "domain"},
                 ptr);
    optional(l, "enabled", json::value_t::boolean, ptr, "whether the interface is enabled");
    for (const char* k : {"optionBits", "condition", "mtu", "type"})
        optional(l, k, json::value_t::number_integer, ptr, "a number");
    for (const char* k : {"mac", "ip", "mask", "gateway", "hostname", "fqdn", "url", "domain"})
        optional(l, k, json::value_t::string, ptr, "a text");
    optional(l, "dhcp", json::value_t::boolean, ptr, "whether DHCP is used");
    if (l.contains("mac")) {
        uint8_t m[6];
        if (!macBytes(l["mac"].get<std::string>(), m))
            throw SectionError{ptr + "/mac", "a MAC address of six bytes"};
    }
    for (const char* k : {"ip", "mask", "gateway"})
        if (l.contains(k) && !l[k].get<std::string>().empty() && ipv4NetworkOrder(l[k].get<std::string>()) == 0 &&
            l[k].get<std::string>() != "0.0.0.0")
            throw SectionError{ptr + "/" + k, "a dotted IPv4 address"};
}

void checkMp(const json& s, const std::string& ptr)
{
    if (s.is_null())
        return;
    if (!s.is_object())
        throw SectionError{ptr, "an object describing the management processor, or null"};
    needKeysOnly(s, {"present", "iana", "deviceId", "productId", "platformId", "uuid", "serial", "hwRevision",
                     "deviceClass", "application", "statword", "diagErr", "diagErrMask", "enabled", "firmware",
                     "lans", "ipv6", "hackerThreshold", "serverName", "variables", "blobs", "trapTarget",
                     "smifNodes", "channel", "blade", "partition", "enclosureCommands", "interfaceError"},
                 ptr);
    optional(s, "present", json::value_t::boolean, ptr, "whether there is a management processor");
    for (const char* k : {"iana", "deviceId", "productId", "platformId", "hwRevision", "deviceClass", "application",
                          "statword", "diagErr", "diagErrMask", "hackerThreshold", "smifNodes"})
        optional(s, k, json::value_t::number_integer, ptr, "a number");
    for (const char* k : {"uuid", "serial", "serverName", "trapTarget"})
        optional(s, k, json::value_t::string, ptr, "a text");
    optional(s, "enabled", json::value_t::boolean, ptr, "whether the management processor is enabled");
    optional(s, "interfaceError", json::value_t::boolean, ptr, "whether its status cannot be read");
    if (s.contains("smifNodes") && (s["smifNodes"].get<int>() < 0 || s["smifNodes"].get<int>() > 16))
        throw SectionError{ptr + "/smifNodes", "a node count from 0 to 16"};
    if (s.contains("firmware")) {
        const json& f = need(s, "firmware", json::value_t::object, ptr, "the firmware identity");
        std::string fp = ptr + "/firmware";
        needKeysOnly(f, {"major", "minor", "date", "components"}, fp);
        optional(f, "major", json::value_t::number_integer, fp, "the major version");
        optional(f, "minor", json::value_t::number_integer, fp, "the minor version");
        optional(f, "date", json::value_t::string, fp, "the firmware date, YYYY-MM-DD hh:mm:ss");
        if (f.contains("components")) {
            const json& c = need(f, "components", json::value_t::array, fp, "the firmware components");
            for (size_t i = 0; i < c.size(); ++i) {
                std::string cp = fp + "/components/" + std::to_string(i);
                needKeysOnly(c[i], {"name", "value", "active", "bank"}, cp);
                need(c[i], "name", json::value_t::string, cp, "the component name");
                need(c[i], "value", json::value_t::string, cp, "the version text");
            }
        }
    }
    if (s.contains("lans")) {
        const json& l = need(s, "lans", json::value_t::array, ptr, "the network entries");
        for (size_t i = 0; i < l.size(); ++i)
            checkLan(l[i], ptr + "/lans/" + std::to_string(i));
    }
    if (s.contains("ipv6")) {
        const json& v = need(s, "ipv6", json::value_t::object, ptr, "the IPv6 settings");
        std::string vp = ptr + "/ipv6";
        needKeysOnly(v, {"enabled", "errcode", "addresses"}, vp);
        if (v.contains("addresses")) {
            const json& a = need(v, "addresses", json::value_t::array, vp, "the IPv6 addresses (at most 12)");
            if (a.size() > 12)
                throw SectionError{vp + "/addresses", "at most 12 addresses"};
            for (size_t i = 0; i < a.size(); ++i) {
                std::string ap = vp + "/addresses/" + std::to_string(i);
                needKeysOnly(a[i], {"address", "prefix", "source", "state"}, ap);
                need(a[i], "address", json::value_t::string, ap, "an IPv6 address");
            }
        }
    }
    if (s.contains("variables")) {
        const json& v = need(s, "variables", json::value_t::object, ptr, "the variables (name: hex bytes)");
        for (auto it = v.begin(); it != v.end(); ++it) {
            if (!it.value().is_string() || !isHex(it.value().get<std::string>()))
                throw SectionError{ptr + "/variables/" + it.key(), "the variable's bytes in hexadecimal"};
            if (it.key().size() > 8)
                throw SectionError{ptr + "/variables/" + it.key(), "a name of at most 8 characters"};
        }
    }
    if (s.contains("blobs")) {
        const json& b = need(s, "blobs", json::value_t::array, ptr, "the blob store");
        for (size_t i = 0; i < b.size(); ++i) {
            std::string bp = ptr + "/blobs/" + std::to_string(i);
            needKeysOnly(b[i], {"namespace", "name", "text", "hex", "fault"}, bp);
            need(b[i], "namespace", json::value_t::string, bp, "the blob's namespace");
            need(b[i], "name", json::value_t::string, bp, "the blob's name");
            // "oversize": a piece claims more than 1024 bytes; "unfinished":
            // the store forgets the blob before its last piece.
            if (b[i].contains("fault") && b[i]["fault"] != "oversize" && b[i]["fault"] != "unfinished")
                throw SectionError{bp + "/fault", "\"oversize\" or \"unfinished\""};
        }
    }
    if (s.contains("enclosureCommands")) {
        const json& e = need(s, "enclosureCommands", json::value_t::object, ptr,
                             "the enclosure manager's commands (name: answer)");
        for (auto it = e.begin(); it != e.end(); ++it) {
            std::string ep = ptr + "/enclosureCommands/" + it.key();
            needKeysOnly(it.value(), {"result", "status", "output", "error"}, ep);
            optional(it.value(), "result", json::value_t::number_integer, ep, "the call's result");
            optional(it.value(), "status", json::value_t::number_integer, ep, "the command's exit status");
            optional(it.value(), "output", json::value_t::string, ep, "the command's output");
            optional(it.value(), "error", json::value_t::string, ep, "the command's error output");
        }
    }
    if (s.contains("channel")) {
        const json& c = need(s, "channel", json::value_t::object, ptr, "the channel driver");
        std::string cp = ptr + "/channel";
        needKeysOnly(c, {"driver", "nodes", "poll"}, cp);
        std::string d = c.value("driver", "current");
        if (d != "current" && d != "vmkernel" && d != "old" && d != "none")
            throw SectionError{cp + "/driver", "\"current\", \"vmkernel\", \"old\" or \"none\""};
    }
}

SectionRegistrar mpSection("mp", checkMp);

// The channel nodes that exist on the host.
void writeMpNodes(const Profile& p, const std::string& root)
{
    if (!p.doc.contains("mp") || !p.doc["mp"].is_object() || !p.doc["mp"].value("present", true))
        return;
    const json& mp = p.doc["mp"];
    int smif = mp.value("smifNodes", 16);
    for (int i = 0; i < smif; ++i)
        writeFile(root + "/dev/qnlumo-d0ccb" + std::to_string(i), "");
    json ch = mp.value("channel", json::object());
    std::string driver = ch.value("driver", "current");
    int nodes = ch.value("nodes", driver == "vmkernel" ? 8 : 16);
    if (driver == "current")
        for (int i = 0; i < nodes; ++i)
            writeFile(root + "/dev/qnlumo/d0ccb" + std::to_string(i), "");
    else if (driver == "vmkernel")
        for (int i = 0; i < nodes; ++i)
            writeFile(root + "/vmfs/devices/char/vmkdriver/qnlumo-d0ccb" + std::to_string(i), "");
    else if (driver == "old")
        writeFile(root + "/dev/vlrci", "");
}

AreaRegistrar mpArea("mp", writeMpNodes);

} // namespace

} // namespace Sim

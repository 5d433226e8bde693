#include "Cobalt.h"

#include <algorithm>
#include <cstring>

#include "Backends.h"
#include "Layout.h"

namespace Sim {

uint8_t CobaltCommand::code() const
{
    if (scsiGeneric || (cdb[0] != 0x26 && cdb[0] != 0x27))
        return cdb[0];
    return cdb[6];
}

Cobalt& Cobalt::instance()
{
    static Cobalt* c = new Cobalt(); // lives to the end of the process
    return *c;
}

void Cobalt::reset(const json& section)
{
    _section = section;
    _faults.clear();
    _log.clear();
    _gone.clear();
    _reservedCalls = 0;
    _stateStamp.clear();
    size_t n = _section.is_object() ? _section.value("controllers", json::array()).size() : 0;
    _events.assign(n, std::deque<CobaltEvent>());
    _blinks.assign(n, std::vector<uint8_t>());
    notePaths();
    if (_section.is_object())
        serveCobaltNodes();
}

void Cobalt::notePaths()
{
    std::vector<std::string> paths;
    if (_section.is_object()) {
        for (const json& c : _section.value("controllers", json::array())) {
            for (const json& n : c.value("nodes", json::array()))
                paths.push_back(n.get<std::string>());
            const json volumes = c.value("volumeNodes", json::object());
            for (auto it = volumes.begin(); it != volumes.end(); ++it)
                paths.push_back(it.key());
        }
    }
    std::lock_guard<std::mutex> lock(_pathsMutex);
    _paths = paths;
}

bool Cobalt::servesPath(const std::string& path)
{
    std::lock_guard<std::mutex> lock(_pathsMutex);
    return std::find(_paths.begin(), _paths.end(), path) != _paths.end();
}

void Cobalt::load(const json& section)
{
    std::lock_guard<std::recursive_mutex> lock(_m);
    _root = currentRoot();
    _loaded = true;
    reset(section);
}

void Cobalt::sync()
{
    std::string root = currentRoot();
    if (_loaded && root == _root)
        return;
    _root = root;
    _loaded = true;
    json state = readStateQuietly(root);
    reset(state.contains("cobalt") ? state["cobalt"] : json());
}

void Cobalt::reload()
{
    std::lock_guard<std::recursive_mutex> lock(_m);
    _loaded = false;
    sync();
}

bool Cobalt::present()
{
    std::lock_guard<std::recursive_mutex> lock(_m);
    sync();
    return _section.is_object();
}

namespace {

std::string statusOf(const json& j) { return j.is_object() ? j.value("status", std::string("ok")) : "absent"; }

uint8_t ldStateCode(const std::string& s)
{
    if (s == "failed")
        return 1;
    if (s == "degraded")
        return 3;
    if (s == "rebuilding")
        return 5;
    return 0;
}

} // namespace

void Cobalt::pickUpChanges()
{
    sync();
    // Read the state again only when it was written since.
    std::string stamp = stateStamp(_root);
    if (stamp.empty() || stamp == _stateStamp)
        return;
    _stateStamp = stamp;
    json state = readStateQuietly(_root);
    if (!state.contains("cobalt") || !_section.is_object())
        return;
    json now = state["cobalt"];
    json old = _section;
    const json& oc = old.value("controllers", json::array());
    const json& nc = now.value("controllers", json::array());
    for (size_t i = 0; i < nc.size() && i < oc.size() && i < _events.size(); ++i) {
        auto diff = [&](const char* key, auto onChange) {
            json a = oc[i].value(key, json::array()), b = nc[i].value(key, json::array());
            for (size_t k = 0; k < std::max(a.size(), b.size()); ++k) {
                json x = k < a.size() ? a[k] : json(), y = k < b.size() ? b[k] : json();
                if (x != y)
                    onChange(x, y);
            }
        };
        diff("drives", [&](const json& x, const json& y) {
            CobaltEvent e;
            e.eventClass = 4;
            e.detail = 1;
            int number = (y.is_object() ? y : x).value("number", 0);
            e.data = {static_cast<uint8_t>(number), static_cast<uint8_t>(number >> 8)};
            e.message = "Physical drive " + std::to_string(number) + " " + statusOf(x) + " -> " + statusOf(y);
            _events[i].push_back(e);
            // A drive pulled or put back is also a hot-plug event.
            if ((statusOf(x) == "pulled") != (statusOf(y) == "pulled")) {
                CobaltEvent h;
                h.eventClass = 1;
                h.data = e.data;
                h.message = "Hot-plug: physical drive " + std::to_string(number) +
                            (statusOf(y) == "pulled" ? " removed" : " inserted");
                _events[i].push_back(h);
            }
        });
        diff("logicalDrives", [&](const json& x, const json& y) {
            CobaltEvent e;
            e.eventClass = 5; // logical drive state change
            e.detail = 0;
            int number = (y.is_object() ? y : x).value("number", 0);
            e.data = {static_cast<uint8_t>(number), static_cast<uint8_t>(number >> 8), ldStateCode(statusOf(x)),
                      ldStateCode(statusOf(y)), 0};
            e.message = "Logical drive " + std::to_string(number + 1) + " " + statusOf(x) + " -> " + statusOf(y);
            _events[i].push_back(e);
        });
        // A new serial number (a controller replaced in place) is a
        // controller change too.
        if (oc[i].value("serial", std::string()) != nc[i].value("serial", std::string())) {
            CobaltEvent e;
            e.subClass = 1;
            e.message = "Controller serial number changed";
            _events[i].push_back(e);
        }
        if (oc[i].value("cache", json::object()) != nc[i].value("cache", json::object())) {
            CobaltEvent e;
            e.subClass = 1; // controller (cache and battery) status change
            e.message = "Cache or battery status changed";
            _events[i].push_back(e);
        }
                diff("boxes", [&](const json& x, const json& y) {
            static const char* const parts[] = {"fan", "power", "link"};
            for (int p = 0; p < 3; ++p) {
                std::string a = x.is_object() ? x.value(parts[p], std::string("ok")) : "ok";
                std::string b = y.is_object() ? y.value(parts[p], std::string("ok")) : "ok";
                if (a == b)
                    continue;
                CobaltEvent e;
                e.eventClass = 6;
                e.subClass = static_cast<uint16_t>(p + 1);
                e.detail = 1;
                int index = (y.is_object() ? y : x).value("index", 0);
                e.data = {static_cast<uint8_t>(index)};
                e.message = "Box " + std::to_string(index) + " " + parts[p] + " " + a + " -> " + b;
                _events[i].push_back(e);
            }
        });
    }
    _section = now;
    notePaths();
}

void Cobalt::inject(const CobaltFault& f) { injectOn(std::string(), f); }

void Cobalt::injectOn(const std::string& node, const CobaltFault& f)
{
    std::lock_guard<std::recursive_mutex> lock(_m);
    sync();
    _faults.push_back(Scripted{f, node});
}

void Cobalt::clearFaults()
{
    std::lock_guard<std::recursive_mutex> lock(_m);
    _faults.clear();
}

bool Cobalt::takeFault(int controller, uint8_t code, CobaltFault& out, const std::string& node)
{
    for (auto it = _faults.begin(); it != _faults.end(); ++it) {
        CobaltFault& f = it->fault;
        if ((f.controller < 0 || f.controller == controller) && (f.code < 0 || f.code == code) &&
            (it->node.empty() || it->node == node)) {
            out = f;
            if (f.times > 0 && --f.times == 0)
                _faults.erase(it);
            return true;
        }
    }
    return false;
}

std::vector<CobaltCommand> Cobalt::commands()
{
    std::lock_guard<std::recursive_mutex> lock(_m);
    sync();
    return _log;
}

void Cobalt::clearCommands()
{
    std::lock_guard<std::recursive_mutex> lock(_m);
    _log.clear();
}

void Cobalt::record(const CobaltCommand& c)
{
    _log.push_back(c);
    trimRecords(_log);
}

void Cobalt::queueEvent(int controller, const CobaltEvent& e)
{
    std::lock_guard<std::recursive_mutex> lock(_m);
    sync();
    if (controller >= 0 && static_cast<size_t>(controller) < _events.size())
        _events[controller].push_back(e);
}

size_t Cobalt::pendingEvents(int controller)
{
    std::lock_guard<std::recursive_mutex> lock(_m);
    sync();
    return controller >= 0 && static_cast<size_t>(controller) < _events.size() ? _events[controller].size() : 0;
}

bool Cobalt::popEvent(int controller, CobaltEvent& e)
{
    if (controller < 0 || static_cast<size_t>(controller) >= _events.size() || _events[controller].empty())
        return false;
    e = _events[controller].front();
    _events[controller].pop_front();
    return true;
}

std::vector<uint8_t> Cobalt::lastBlink(int controller)
{
    std::lock_guard<std::recursive_mutex> lock(_m);
    sync();
    return controller >= 0 && static_cast<size_t>(controller) < _blinks.size() ? _blinks[controller]
                                                                                : std::vector<uint8_t>();
}

void Cobalt::setBlink(int controller, const std::vector<uint8_t>& rec)
{
    if (controller >= 0 && static_cast<size_t>(controller) < _blinks.size())
        _blinks[controller] = rec;
}

int Cobalt::reservedCallbackCalls()
{
    std::lock_guard<std::recursive_mutex> lock(_m);
    return _reservedCalls;
}

bool Cobalt::nodeGone(const std::string& path)
{
    return std::find(_gone.begin(), _gone.end(), path) != _gone.end();
}

void Cobalt::markGone(const std::string& path) { _gone.push_back(path); }

// ---- PCI identity ---------------------------------------------------------

// The PCI function the controller names, from the server's PCI section.
static bool pciFunction(const json& ctlr, json& out)
{
    json state = readStateQuietly(currentRoot());
    std::string want = ctlr.value("pci", "");
    json functions = state.value("pci", json::object()).value("functions", json::array());
    for (const json& f : functions)
        if (f.value("address", "") == want) {
            out = f;
            return true;
        }
    return false;
}

uint32_t cobaltBoardId(const json& ctlr)
{
    if (ctlr.contains("boardId"))
        return static_cast<uint32_t>(std::stoul(ctlr["boardId"].get<std::string>(), nullptr, 16));
    json f;
    if (!pciFunction(ctlr, f))
        return 0;
    uint32_t sv = static_cast<uint32_t>(std::stoul(f.value("subvendor", "0"), nullptr, 16));
    uint32_t sd = static_cast<uint32_t>(std::stoul(f.value("subdevice", "0"), nullptr, 16));
    return (sd << 16) | sv;
}

bool cobaltPciAddress(const json& ctlr, unsigned& domain, unsigned& bus, unsigned& dev, unsigned& fn)
{
    std::string a = ctlr.value("pci", "");
    return sscanf(a.c_str(), "%x:%x:%x.%x", &domain, &bus, &dev, &fn) == 4;
}

// ---- profile section and layout ---------------------------------------------

namespace {

void checkCobalt(const json& s, const std::string& ptr)
{
    needKeysOnly(s, {"controllers", "drivers", "nativeApis"}, ptr);
    const json& cs = need(s, "controllers", json::value_t::array, ptr, "an array of controllers");
    for (size_t i = 0; i < cs.size(); ++i) {
        std::string p = ptr + "/controllers/" + std::to_string(i);
        if (!cs[i].is_object())
            throw SectionError{p, "a controller object"};
        needKeysOnly(cs[i], {"pci", "boardId", "productId", "model", "firmware", "serial", "nodes", "volumeNodes",
                             "native", "sas", "ports", "boxes", "drives", "logicalDrives", "statusLength",
                             "mirrorLength", "cache", "carrierAuthentication", "wearReporting"},
                     p);
        if (cs[i].contains("cache") && !cs[i]["cache"].is_object())
            throw SectionError{p + "/cache", "an object (status, battery, backupPower, ...)"};
        need(cs[i], "pci", json::value_t::string, p, "the address of the controller's PCI function");
        const json& pid = need(cs[i], "productId", json::value_t::string, p, "a 16-character product id");
        if (pid.get<std::string>().size() != 16)
            throw SectionError{p + "/productId", "exactly 16 characters"};
        for (const char* k : {"drives", "logicalDrives", "boxes"}) {
            if (!cs[i].contains(k))
                continue;
            if (!cs[i][k].is_array())
                throw SectionError{p + "/" + k, "an array"};
            for (size_t j = 0; j < cs[i][k].size(); ++j) {
                const json& e = cs[i][k][j];
                std::string q = p + "/" + k + "/" + std::to_string(j);
                if (!e.is_object())
                    throw SectionError{q, "an object"};
                if (e.contains("status")) {
                    std::string st = e["status"].is_string() ? e["status"].get<std::string>() : "";
                    static const std::vector<std::string> drive = {"ok", "failed", "predictive", "pulled"};
                    static const std::vector<std::string> ld = {"ok", "degraded", "rebuilding", "failed"};
                    const auto& allowed = std::string(k) == "drives" ? drive : ld;
                    if (std::find(allowed.begin(), allowed.end(), st) == allowed.end())
                        throw SectionError{q + "/status", std::string(k) == "drives"
                                                              ? "one of ok, failed, predictive, pulled"
                                                              : "one of ok, degraded, rebuilding, failed"};
                }
            }
        }
    }
}

SectionRegistrar reg("cobalt", checkCobalt);

void writeCobalt(const Profile& p, const std::string& root)
{
    if (!p.doc.contains("cobalt"))
        return;
    const json& s = p.doc["cobalt"];
    // Placeholders, so that directory listings show the nodes; the
    // simulator answers what they are.
    for (const json& c : s.value("controllers", json::array())) {
        for (const json& n : c.value("nodes", json::array()))
            writeFile(root + n.get<std::string>(), "");
        const json volumes = c.value("volumeNodes", json::object());
        for (auto it = volumes.begin(); it != volumes.end(); ++it)
            writeFile(root + it.key(), "");
    }
    for (const json& d : s.value("drivers", json::array())) {
        std::string text;
        for (const json& l : d.value("lines", json::array()))
            text += l.get<std::string>() + "\n";
        writeFile(root + "/proc/driver/" + d.value("name", "driver") + "/" + d.value("file", "info"), text);
    }
}

AreaRegistrar area("cobalt", writeCobalt);

} // namespace

} // namespace Sim

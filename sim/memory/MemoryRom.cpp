/*
 * Plays the server's ROM memory services from the "memory" section of the profile or state.
 * Requests arrive by four ways: register calls on a device node go to execute(),
 * management-processor packets to icru(), IPMI commands for SPD bytes to spdChunk() and FRU reads
 * to fruRead(). All of them use one MemoryRom object, take its recursive mutex and call syncRoot()
 * first, so that a changed state or root shows at the next request. Tests can queue events, inject
 * failures and read back call counts on the same object.
 */
#include "MemoryRom.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <sys/stat.h>

#include "Backends.h"
#include "Layout.h"
#include "Mp.h"

namespace Sim {

namespace {

const char* const CRU_NODE = "/dev/qnzcru";

// Gives 0 for "ok", 1 for "degraded" and 2 for "failed"; a missing status counts as "ok".
int statusCode(const json& d)
{
    std::string s = d.value("status", "ok");
    return s == "degraded" ? 1 : s == "failed" ? 2 : 0;
}

// ---- the profile section --------------------------------------------------
void checkNumber(const json& o, const char* key, const std::string& ptr)
{
    // An absent key passes, since readers supply their own defaults.
    if (o.contains(key) && !o[key].is_number_integer())
        throw SectionError{ptr + "/" + key, "a whole number"};
}

// Null is accepted and means that the server has no such services: _s is then no object, and the
// calls are refused.
void checkMemory(const json& s, const std::string& ptr)
{
    if (s.is_null())
        return;
    if (!s.is_object())
        throw SectionError{ptr, "an object describing the ROM memory services, or null"};
    needKeysOnly(s, {"mode", "setupMode", "capabilities", "subsystemStatus", "resiliencyGroups", "groups", "boards",
                     "dimms", "events", "frus"},
                 ptr);
    for (const char* k : {"mode", "setupMode", "capabilities", "subsystemStatus"})
        checkNumber(s, k, ptr);
    if (s.contains("resiliencyGroups")) {
        const json& g = s["resiliencyGroups"];
        // execute() reads elements 0 to 3 without a further check, so the length has to be settled
        // here.
        if (!g.is_array() || g.size() != 4)
            throw SectionError{ptr + "/resiliencyGroups", "four board masks"};
    }
    if (s.contains("frus")) {
        if (!s["frus"].is_array())
            throw SectionError{ptr + "/frus", "a list of memory FRUs"};
        for (size_t i = 0; i < s["frus"].size(); ++i) {
            const json& f = s["frus"][i];
            std::string p = ptr + "/frus/" + std::to_string(i);
            // The entity pair is mandatory because fruRead() indexes both numbers directly when it
            // looks for a match.
            const json& e = need(f, "entity", json::value_t::array, p, "[entity id, instance]");
            if (e.size() != 2 || !e[0].is_number_integer() || !e[1].is_number_integer())
                throw SectionError{p + "/entity", "[entity id, instance]"};
            std::string t = f.value("type", "ddr3");
            if (t != "ddr2" && t != "ddr3" && t != "ipmi")
                throw SectionError{p + "/type", "\"ddr2\", \"ddr3\" or \"ipmi\""};
            checkNumber(f, "sizeMB", p);
            checkNumber(f, "error", p);
        }
    }
    for (const char* list : {"groups", "boards", "dimms", "events"}) {
        if (!s.contains(list))
            continue;
        if (!s[list].is_array())
            throw SectionError{ptr + "/" + list, "a list"};
        for (size_t i = 0; i < s[list].size(); ++i) {
            const json& e = s[list][i];
            std::string p = ptr + "/" + list + "/" + std::to_string(i);
            if (!e.is_object())
                throw SectionError{p, "an object"};
            // One list of numeric keys serves all four lists. The exception is "status", which is
            // a number for a board but a word for a DIMM and is checked as such below.
            for (const char* k : {"board", "dimm", "status", "flags", "group", "boards", "max", "type", "action",
                                  "data", "actionData", "activity", "redundancy", "bank", "interleaveGroup",
                                  "interleaveSize"})
                if (std::string(list) != "dimms" || std::string(k) != "status")
                    checkNumber(e, k, p);
            if (std::string(list) == "dimms") {
                // dimm() finds an entry by these two numbers, so one without them could not be
                // addressed.
                if (!e.contains("board") || !e.contains("dimm"))
                    throw SectionError{p, "a DIMM with its board and dimm numbers"};
                if (e.contains("status")) {
                    const json& st = e["status"];
                    if (!st.is_string() || (st != "ok" && st != "degraded" && st != "failed"))
                        throw SectionError{p + "/status", "\"ok\", \"degraded\" or \"failed\""};
                }
                if (e.contains("spd") && !e["spd"].is_object())
                    throw SectionError{p + "/spd", "an SPD description"};
            }
        }
    }
}

SectionRegistrar reg("memory", checkMemory);

// The device as an opened file: only the execute ioctl does anything, plain reads and writes fail
// with EINVAL, and polling reports nothing ready.
class CruNode : public Node {
public:
    long read(void*, size_t) override
    {
        errno = EINVAL;
        return -1;
    }
    long write(const void*, size_t) override
    {
        errno = EINVAL;
        return -1;
    }
    int ioctl(unsigned long request, void* arg) override
    {
        if (request != CRU_IOCTL_EXECUTE || arg == nullptr) {
            errno = EINVAL;
            return -1;
        }
        // The register block is both input and output. A ROM failure shows as the carry flag in
        // it, while the ioctl itself still returns 0.
        return MemoryRom::instance().execute(*static_cast<_CMN_REGISTERS*>(arg));
    }
    short pollEvents(short) override { return 0; }
};

// Also accepts the node below another root, such as "/tmp/r/dev/qnzcru". Since the compared ending
// starts with a slash, "/tmp/mydev/qnzcru" does not match.
bool isCruNode(const std::string& p)
{
    const std::string n = CRU_NODE;
    return p == n || (p.size() > n.size() && p.compare(p.size() - n.size(), n.size(), n) == 0);
}

std::unique_ptr<Node> openCru(const std::string&, int)
{
    // A refused open is counted too, as openDevice() raises its counter before it looks at the
    // section.
    if (!MemoryRom::instance().openDevice()) {
        errno = ENOENT;
        return nullptr;
    }
    return std::unique_ptr<Node>(new CruNode());
}

std::vector<uint8_t> icruReply(const uint8_t* req, size_t n) { return MemoryRom::instance().icru(req, n); }

// Its constructor runs during static initialization, which ties the SMIF command to icruReply()
// without any call from elsewhere.
struct RegisterIcru {
    RegisterIcru() { registerSmifCommand(ICRU_SMIF_COMMAND, icruReply); }
} registerIcru;

// The device is answered from the moment ROM services are described, so
// that processes without them keep the system's own device calls.
void serveDevice()
{
    // reset() comes here again for each new section, so the earlier registration is withdrawn
    // before the same name is served anew.
    Devices::instance().stopServing("memory-cru");
    Devices::instance().serve("memory-cru", isCruNode, openCru);
}

} // namespace

// ---- SPD images --------------------------------------------------------------------

std::vector<uint8_t> spdImage(const json& spd)
{
    // Builds a 256-byte SPD image; bytes not set below stay zero. Any type other than "ddr2" gets
    // the DDR3 layout. The two differ in where the serial and part numbers lie, and the serial is
    // stored in the host's byte order.
    std::vector<uint8_t> b(256, 0);
    std::string type = spd.value("type", "ddr3");
    std::string part = spd.value("part", "");
    uint32_t serial = spd.value("serial", 0u);
    b[0] = 0x92;
    b[1] = 0x10;
    if (type == "ddr2") {
        b[2] = 8;
        b[6] = 72;
        b[9] = 0x3D;
        // At most 18 characters, bytes 73 to 90, which keeps a long part number clear of the
        // serial at 95. A shorter one is followed by zeros.
        for (size_t i = 0; i < part.size() && i < 18; ++i)
            b[73 + i] = static_cast<uint8_t>(part[i]);
        memcpy(&b[95], &serial, 4);
    } else {
        b[2] = 0x0B;
        b[16] = 0x69;
        memcpy(&b[122], &serial, 4);
        // Bytes 128 to 145, behind the serial at 122 to 125.
        for (size_t i = 0; i < part.size() && i < 18; ++i)
            b[128 + i] = static_cast<uint8_t>(part[i]);
    }
    return b;
}

// ---- the ROM ---------------------------------------------------------------------------

MemoryRom& MemoryRom::instance()
{
    // The object is never destroyed, so calls made while other static objects are torn down at
    // exit still find it.
    static MemoryRom* r = new MemoryRom(); // lives to the end of the process
    return *r;
}

// Starts over with a new section: injected failures, counters and pending events are dropped, then
// the section's own events are queued. The caller holds _m; queueEvent() takes it again, which the
// recursive mutex allows.
void MemoryRom::reset(const json& section)
{
    _s = section;
    _events.clear();
    _fails.clear();
    _failSpd = -1;
    _failIcru.clear();
    _calls.clear();
    _icruCalls.clear();
    _spdOffsets.clear();
    _spdRequests = 0;
    _opens = 0;
    // Without a section nothing is registered here. A device registered earlier stays so, but
    // openCru() then refuses it with ENOENT.
    if (_s.is_object())
        serveDevice();
    if (_s.is_object())
        for (const json& e : _s.value("events", json::array()))
            queueEvent(static_cast<uint16_t>(e.value("type", 0)), static_cast<uint16_t>(e.value("action", 0)),
                       e.value("data", 0u), e.value("actionData", 0u));
}

void MemoryRom::load(const json& section)
{
    // A section given this way stands apart from the state: with _fromState false, syncRoot()
    // leaves it alone until the root changes or reload() is called.
    std::lock_guard<std::recursive_mutex> lock(_m);
    _root = currentRoot();
    _loaded = true;
    _fromState = false;
    reset(section);
}

static json stateSection(const std::string& root, std::string& stamp)
{
    json section;
    // The stamp is taken before the state is read. If the state is written in between, the older
    // stamp differs at the next call and the section is read again.
    stamp = stateStamp(root);
    if (stamp.empty())
        return section;
    json state = readStateQuietly(root);
    if (state.contains("memory"))
        section = state["memory"];
    return section;
}

// Brings _s in line with the current root; the caller holds _m. A first use or a new root leads to
// a full reset(), a changed state under the same root replaces only the section, and an unchanged
// one costs just the stamp comparison.
void MemoryRom::syncRoot()
{
    std::string root = currentRoot();
    if (_loaded && root == _root) {
        // A change of the root's state (kavsim set, Sim::setState) shows at
        // the next call; what was queued or injected here stays.
        if (!_fromState)
            return;
        std::string stamp = stateStamp(root);
        // An empty stamp never counts as unchanged, so the state is then looked up again at each
        // call.
        if (!stamp.empty() && stamp == _stamp)
            return;
        // Copied before _s is replaced, as the old events are needed for the comparison below.
        json before = _s.is_object() ? _s.value("events", json::array()) : json::array();
        // Counters, pending events and injected failures live outside _s and survive. A status set
        // by setDimmStatus() lives in _s and gives way to the state's.
        _s = stateSection(root, stamp);
        _stamp = stamp;
        // Events added to the state's queue reach the running services as
        // they would on the server: queued at once, after what is pending.
        if (_s.is_object()) {
            json after = _s.value("events", json::array());
            // Events are compared by position. Going from [A] to [A, B] queues only B; going from
            // [A] to [B, A] queues both, as each place now differs. Removing an entry does not
            // withdraw an event already pending.
            for (size_t i = 0; i < after.size(); ++i)
                if (i >= before.size() || after[i] != before[i])
                    queueEvent(static_cast<uint16_t>(after[i].value("type", 0)),
                               static_cast<uint16_t>(after[i].value("action", 0)), after[i].value("data", 0u),
                               after[i].value("actionData", 0u));
        }
        return;
    }
    _root = root;
    _loaded = true;
    // Set before the reset so that later calls follow the state's stamp.
    _fromState = true;
    std::string stamp;
    json section = stateSection(root, stamp);
    _stamp = stamp;
    reset(section);
}

void MemoryRom::reload()
{
    std::lock_guard<std::recursive_mutex> lock(_m);
    // Makes syncRoot() take its full path even for the same root, which also discards a section
    // given by load() and all counters.
    _loaded = false;
    syncRoot();
}

bool MemoryRom::present()
{
    std::lock_guard<std::recursive_mutex> lock(_m);
    syncRoot();
    return _s.is_object();
}

bool MemoryRom::openDevice()
{
    std::lock_guard<std::recursive_mutex> lock(_m);
    syncRoot();
    ++_opens;
    return _s.is_object();
}

// The pointer leads into _s and holds only until the section is replaced. Use it under the lock
// and after syncRoot(), not before.
json* MemoryRom::dimm(int board, int d)
{
    if (!_s.is_object() || !_s.contains("dimms"))
        return nullptr;
    for (json& e : _s["dimms"])
        if (e.value("board", -1) == board && e.value("dimm", -1) == d)
            return &e;
    return nullptr;
}

json* MemoryRom::board(int b)
{
    if (!_s.is_object() || !_s.contains("boards"))
        return nullptr;
    for (json& e : _s["boards"])
        if (e.value("board", -1) == b)
            return &e;
    return nullptr;
}

void MemoryRom::queueEvent(uint16_t type, uint16_t action, uint32_t data, uint32_t actionData)
{
    // Does not call syncRoot(), because reset() and syncRoot() themselves queue events through
    // here.
    std::lock_guard<std::recursive_mutex> lock(_m);
    _CMN_REGISTERS r;
    memset(&r, 0, sizeof r);
    r.eax.w.x = type;
    r.eax.w.hx = action;
    r.ebx.e = data;
    r.ecx.e = actionData;
    _events.push_back(r);
}

void MemoryRom::setDimmStatus(int b, int d, int status)
{
    std::lock_guard<std::recursive_mutex> lock(_m);
    // Picks up a pending state change first; otherwise the next call would do so and overwrite the
    // new status. An unknown DIMM is silently ignored.
    syncRoot();
    if (json* e = dimm(b, d))
        (*e)["status"] = status == 1 ? "degraded" : status == 2 ? "failed" : "ok";
}

// Makes the next count calls with this code fail; code 0 stands for every code. The sync has to
// come first, since on a first use it resets the object and would wipe the new entry.
void MemoryRom::failCalls(uint16_t ax, int count)
{
    std::lock_guard<std::recursive_mutex> lock(_m);
    syncRoot();
    _fails.push_back(Fail{ax, count});
}

// Affects only the register call that reads SPD bytes, where the given index then fails for every
// DIMM. An index of -1 switches it off.
void MemoryRom::failSpdIndex(int index)
{
    std::lock_guard<std::recursive_mutex> lock(_m);
    syncRoot();
    _failSpd = index;
}

void MemoryRom::failIcru(uint32_t minor, bool fail)
{
    std::lock_guard<std::recursive_mutex> lock(_m);
    syncRoot();
    // Minor code 0 fails every request. Passing false clears the whole list, whatever minor code
    // is given.
    if (fail)
        _failIcru.push_back(minor);
    else
        _failIcru.clear();
}

// Does not sync, so asking for a total cannot itself reset the counters.
int MemoryRom::calls(uint16_t ax)
{
    std::lock_guard<std::recursive_mutex> lock(_m);
    int n = 0;
    for (auto& c : _calls)
        if (c.first == ax)
            n += c.second;
    return n;
}

int MemoryRom::icruCalls(uint32_t minor)
{
    std::lock_guard<std::recursive_mutex> lock(_m);
    int n = 0;
    for (auto& c : _icruCalls)
        if (c.first == static_cast<uint16_t>(minor))
            n += c.second;
    return n;
}

int MemoryRom::spdRequests()
{
    std::lock_guard<std::recursive_mutex> lock(_m);
    return _spdRequests;
}

std::vector<int> MemoryRom::spdOffsets()
{
    std::lock_guard<std::recursive_mutex> lock(_m);
    return _spdOffsets;
}

int MemoryRom::opens()
{
    std::lock_guard<std::recursive_mutex> lock(_m);
    return _opens;
}

static void count(std::vector<std::pair<uint16_t, int>>& v, uint16_t ax)
{
    for (auto& c : v)
        if (c.first == ax) {
            ++c.second;
            return;
        }
    v.emplace_back(ax, 1);
}

int MemoryRom::execute(_CMN_REGISTERS& r)
{
    // Passed before the lock is taken, so that a call delayed here does not keep others from the
    // object.
    _cruHold.pass();
    std::lock_guard<std::recursive_mutex> lock(_m);
    syncRoot();
    // Kept apart because the answers overwrite eax.
    uint16_t ax = r.eax.w.x;
    // Counts each call, including those that fail below.
    count(_calls, ax);
    // Failure is told through the carry flag alone; the return value stays 0, so the ioctl
    // succeeds.
    auto carry = [&r]() {
        r.eflags |= CRU_EFLAGS_CARRY;
        return 0;
    };
    // The first matching entry with a count left is used. After failCalls(0, 2) the next two calls
    // fail whatever their code, and the third is answered.
    for (Fail& f : _fails)
        if ((f.ax == 0 || f.ax == ax) && f.count > 0) {
            --f.count;
            return carry();
        }
    if (!_s.is_object())
        return carry();
    // Cleared for success up front, as the caller's block may still carry the flag from an earlier
    // call; a case that fails sets it again.
    r.eflags &= ~static_cast<uint32_t>(CRU_EFLAGS_CARRY);
    // Read before the switch, because several cases return their results in ebx.
    int boardNo = r.ebx.b.l, dimmNo = r.ebx.b.h;
    switch (ax) {
    case CRU_MEM_QUERY: r.eax.e = _s.value("mode", 1u); break;
    case CRU_MEM_SUBSYSTEM_STATUS: r.eax.e = _s.value("subsystemStatus", 0u); break;
    // Without a "setupMode" of its own the section's "mode" is reported, and without that 1.
    case CRU_MEM_ZEPT_MODE: r.eax.e = _s.value("setupMode", _s.value("mode", 1u)); break;
    case CRU_MEM_CAPABILITIES: r.eax.e = _s.value("capabilities", 0u); break;
    case CRU_MEM_BOARD_STATUS: {
        json* b = board(boardNo);
        if (b == nullptr)
            return carry();
        r.eax.e = b->value("status", 0u);
        // Only the low four flag bits are returned: flags 0x1F come back as 0x0F.
        r.ebx.b.l = static_cast<uint8_t>(b->value("flags", 0u) & 0x0F);
        break;
    }
    case CRU_MEM_READ_SPD: {
        int index = r.ebx.w.hx;
        json* d = dimm(boardNo, dimmNo);
        // The image has 256 bytes, so 255 is the last index that can be read.
        if (d == nullptr || index == _failSpd || index > 255)
            return carry();
        std::vector<uint8_t> spd = spdImage(d->value("spd", json::object()));
        r.eax.e = 0;
        r.ebx.b.l = spd[static_cast<size_t>(index)];
        break;
    }
    case CRU_MEM_MODULE_DATA: {
        json* d = dimm(boardNo, dimmNo);
        uint32_t eax = 0;
        uint8_t bank = 0, size = 0, group = 0;
        // An empty slot is a valid answer, all zero with the carry clear, unlike an unknown board
        // or an SPD read, which fail.
        if (d != nullptr && d->value("present", true)) {
            // The bits add up: a degraded DIMM with default activity and no redundancy gives 0x1 +
            // 0x2 + 0x8 = 0x0B, and 0x1B with redundancy 1.
            eax |= 0x1;
            int st = statusCode(*d);
            if (st == 1)
                eax |= 0x2;
            else if (st == 2)
                eax |= 0x4;
            if (d->value("activity", 1) & 1)
                eax |= 0x8;
            if (d->value("redundancy", 0) & 1)
                eax |= 0x10;
            bank = static_cast<uint8_t>(d->value("bank", 0));
            size = static_cast<uint8_t>(d->value("interleaveSize", 1));
            group = static_cast<uint8_t>(d->value("interleaveGroup", 1));
        }
        r.eax.e = eax;
        r.ebx.b.l = bank;
        r.ebx.b.h = size;
        r.ebx.b.b2 = group;
        break;
    }
    case CRU_MEM_RESILIENCY_GROUPS: {
        if (!_s.contains("resiliencyGroups"))
            return carry();
        const json& g = _s["resiliencyGroups"];
        r.eax.b.l = g[0].get<uint8_t>();
        r.eax.b.h = g[1].get<uint8_t>();
        r.eax.b.b2 = g[2].get<uint8_t>();
        r.eax.b.b3 = g[3].get<uint8_t>();
        break;
    }
    case CRU_MEM_RESILIENCY_GROUPS32: {
        int group = r.ebx.b.l;
        bool found = false;
        // A group without "boards" reports all bits set, and one without "max" reports its own
        // number. The loop does not stop at a match, so of two entries with the same number the
        // later one counts.
        for (const json& g : _s.value("groups", json::array()))
            if (g.value("group", -1) == group) {
                r.eax.e = g.value("boards", 0xFFFFFFFFu);
                r.ebx.b.l = static_cast<uint8_t>(group);
                r.ebx.b.h = static_cast<uint8_t>(g.value("max", group));
                found = true;
            }
        if (!found)
            return carry();
        break;
    }
    case CRU_GEN_GET_EVENT:
        // An empty queue is no error: eax is 0 and the carry stays clear. Otherwise each call
        // removes one event, oldest first.
        if (_events.empty()) {
            r.eax.e = 0;
        } else {
            _CMN_REGISTERS e = _events.front();
            _events.pop_front();
            r.eax = e.eax;
            r.ebx = e.ebx;
            r.ecx = e.ecx;
        }
        break;
    default: return carry();
    }
    return 0;
}

// A request is a SMIF header, an ICRU header and a payload; the reply has the same shape. Refusals
// also get a full reply, marked by the flags in the ICRU header.
std::vector<uint8_t> MemoryRom::icru(const uint8_t* req, size_t n)
{
    std::lock_guard<std::recursive_mutex> lock(_m);
    syncRoot();
    const size_t hdr = sizeof(_ICRUQUILLHDR_REQ);
    _ICRUHEADER h;
    memset(&h, 0, sizeof h);
    // A packet shorter than both headers leaves h zeroed and the payload length 0, so nothing is
    // copied out of it.
    if (n >= hdr + sizeof h)
        memcpy(&h, req + hdr, sizeof h);
    const uint8_t* payload = req + hdr + sizeof h;
    size_t payloadLen = n > hdr + sizeof h ? n - hdr - sizeof h : 0;
    // Counted before any check, so refused requests are included.
    count(_icruCalls, static_cast<uint16_t>(h.dwMinorCode));

    bool ok = _s.is_object() && h.dwSignature == ICRU_SIGNATURE;
    for (uint32_t m : _failIcru)
        if (m == 0 || m == h.dwMinorCode)
            ok = false;
    // At least four payload bytes are returned. The request's payload is echoed first, and the
    // handlers below overwrite it only if they succeed.
    std::vector<uint8_t> reply(sizeof(_ICRUQUILLHDR_RSP) + sizeof h + (payloadLen > 0 ? payloadLen : 4), 0);
    uint8_t* out = reply.data() + sizeof(_ICRUQUILLHDR_RSP) + sizeof h;
    memcpy(out, payload, payloadLen);
    if (ok) {
        if (h.dwMinorCode == ICRU_MINOR_RMP_STATUS && payloadLen >= sizeof(_ICRURMPSTATUS)) {
            _ICRURMPSTATUS st = {_s.value("subsystemStatus", 0u)};
            memcpy(out, &st, sizeof st);
        } else if (h.dwMinorCode == ICRU_MINOR_BOARD_DATA && payloadLen >= sizeof(_ICRUMEMBOARDDATA)) {
            _ICRUMEMBOARDDATA b;
            // Working on a copy keeps the fields that are not set below, such as the board number,
            // and does not depend on the buffer's alignment.
            memcpy(&b, payload, sizeof b);
            json* e = board(static_cast<int>(b.dwBoardNumber));
            if (e == nullptr) {
                ok = false;
            } else {
                uint32_t flags = e->value("flags", 0u);
                uint32_t st = e->value("status", 0u);
                // The ROM's board status as the management processor words it.
                b.dwBoardState = st == 0 ? 0 : st == 2 ? 2 : st == 4 ? 3 : st == 5 ? 4 : 1;
                // One flag bit per field: flags 5 set naming and removability and leave locked and
                // hotplug at 0.
                b.dwBoardNaming = flags & 1;
                b.dwBoardLocked = (flags >> 1) & 1;
                b.dwBoardRemovability = (flags >> 2) & 1;
                b.dwHotplug = (flags >> 3) & 1;
                b.dwBoardGroup = e->value("group", 0u);
                memcpy(out, &b, sizeof b);
            }
        } else if (h.dwMinorCode == ICRU_MINOR_MODULE_DATA && payloadLen >= sizeof(_ICRUMEMMODULEDATA)) {
            _ICRUMEMMODULEDATA m;
            memcpy(&m, payload, sizeof m);
            // A processor number of all ones means that the request names a board instead. Either
            // number is looked up as the DIMM's "board".
            int number = m.dwProcessorNumber == 0xFFFFFFFF ? static_cast<int>(m.dwBoardNumber)
                                                           : static_cast<int>(m.dwProcessorNumber);
            json* d = dimm(number, static_cast<int>(m.dwDIMMNumber));
            // As in execute(), a missing DIMM is answered successfully with zeros. Activity and
            // redundancy are passed on whole here, not cut to their lowest bit.
            bool present = d != nullptr && d->value("present", true);
            m.dwPresence = present ? 1 : 0;
            m.dwStatus = present ? static_cast<uint32_t>(statusCode(*d)) : 0;
            m.dwActivity = present ? d->value("activity", 1u) : 0;
            m.dwRedundancy = present ? d->value("redundancy", 0u) : 0;
            m.dwBank = present ? d->value("bank", 0u) : 0;
            m.dwInterleaveGroup = present ? d->value("interleaveGroup", 1u) : 0;
            m.dwInterleaveGroupSize = present ? d->value("interleaveSize", 1u) : 0;
            memcpy(out, &m, sizeof m);
        } else {
            ok = false;
        }
    }
    // Written back only now, since a handler can still turn ok to false. The five flags always
    // agree; the header's other fields return as they came.
    h.dwFeatureSupported = ok ? 1 : 0;
    h.dwRevisionSupported = ok ? 1 : 0;
    h.dwFunctionSupported = ok ? 1 : 0;
    h.dwFunctionRevisionSupported = ok ? 1 : 0;
    h.dwFunctionSuccessful = ok ? 1 : 0;
    memcpy(reply.data() + sizeof(_ICRUQUILLHDR_RSP), &h, sizeof h);
    _ICRUQUILLHDR_RSP rh;
    memset(&rh, 0, sizeof rh);
    // The length covers the whole reply, headers included.
    rh.Length = static_cast<uint16_t>(reply.size());
    // The top bit marks a reply: command 0x0012 would come back as 0x8012.
    rh.Command = static_cast<uint16_t>(ICRU_SMIF_COMMAND | 0x8000);
    memcpy(reply.data(), &rh, sizeof rh);
    return reply;
}

bool MemoryRom::spdChunk(int number, int d, int offset, uint8_t out[8])
{
    std::lock_guard<std::recursive_mutex> lock(_m);
    syncRoot();
    // Recorded before the checks, so failed requests show in the count and the offsets as well.
    ++_spdRequests;
    _spdOffsets.push_back(offset);
    trimRecords(_spdOffsets);
    json* e = dimm(number, d);
    // The last whole chunk starts at 248, as 248 + 8 = 256. On failure out is left untouched.
    if (e == nullptr || offset < 0 || offset > 248)
        return false;
    std::vector<uint8_t> spd = spdImage(e->value("spd", json::object()));
    memcpy(out, &spd[static_cast<size_t>(offset)], 8);
    return true;
}

int MemoryRom::fruRead(const SDR_entry_t* sdr, FRU_entry_t* fru)
{
    std::lock_guard<std::recursive_mutex> lock(_m);
    syncRoot();
    if (sdr == nullptr || !_s.is_object())
        return BMC_ERR_NOTSUP;
    for (const json& f : _s.value("frus", json::array())) {
        if (f["entity"][0].get<int>() != sdr->EntityID || f["entity"][1].get<int>() != sdr->EntityInst)
            continue;
        int err = f.value("error", 0);
        // A partial read still fills the record and then returns its code; any other error returns
        // before fru is touched.
        if (err != 0 && err != BMC_FRU_PARTIAL)
            return err;
        std::string t = f.value("type", "ddr3");
        fru->type = t == "ddr2" ? FRU_TYPE_JEDEC_DDR2 : t == "ddr3" ? FRU_TYPE_JEDEC_DDR3 : FRU_TYPE_IPMI;
        if (fru->type != FRU_TYPE_IPMI) {
            json d = f.value("spd", json::object());
            // The FRU's own type replaces one in "spd", so that the image's layout agrees with the
            // type reported.
            d["type"] = t;
            std::vector<uint8_t> spd = spdImage(d);
            memcpy(fru->ddr3.SPD, spd.data(), sizeof fru->ddr3.SPD);
            // Megabytes to bytes: 512 becomes 536870912.
            fru->nBytes = f.value("sizeMB", 0u) << 20;
        }
        return err;
    }
    return BMC_ERR_NOTSUP;
}

int memoryFruRead(const SDR_entry_t* sdr, FRU_entry_t* fru) { return MemoryRom::instance().fruRead(sdr, fru); }

int memoryCmdRsp(const uint8_t* req, int reqLen, uint8_t* resp, int respSize)
{
    // The length is tested first, so the header bytes are only read from a request that is long
    // enough. Commands of other kinds are declined without being counted.
    if (reqLen < static_cast<int>(sizeof(_SPD_BYTES_REQUEST)) || req[0] != SPD_IPMI_NETFN_LUN ||
        req[1] != SPD_IPMI_COMMAND || req[2] != SPD_IPMI_SUBTYPE)
        return BMC_ERR_NOTSUP;
    if (respSize < static_cast<int>(sizeof(_SPD_BYTES_RESPONSE)))
        return BMC_ERR_NOSPACE;
    _SPD_BYTES_RESPONSE r;
    memset(&r, 0, sizeof r);
    // Bytes 3 to 5 of the request are the board or processor number, the DIMM and the offset. The
    // caller's buffer is written only after this succeeds.
    if (!MemoryRom::instance().spdChunk(req[3], req[4], req[5], r.pucData))
        return BMC_ERR_IO;
    r.ucByteCount = SPD_IPMI_CHUNK;
    memcpy(resp, &r, sizeof r);
    return 0;
}

} // namespace Sim

/*
 * Serves simulated SAS control nodes and SCSI generic nodes from the profile state. The layout
 * step registers the nodes; openSas then hands out a SasNode, whose ioctl reads the current state
 * afresh, finds the controller by driver and number, tests the buffer size, applies a matching
 * fault and writes the answer back. Identity requests are filled in here, the others go to
 * answerSasTopology. The request counter and the fault use counts are shared by the whole process,
 * and the cached topology indexes have to be dropped when the state changes.
 */
#include "Sas.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <vector>
#include <map>
#include <memory>
#include <mutex>

#include "Backends.h"
#include "Layout.h"
#include "SasCommon.h"
#include "SasTopology.h"

namespace Sim {

namespace {

// Raised for each ioctl with a buffer, before the controller is looked up, so refused and faulted
// requests count too.
std::atomic<uint64_t> requests{0};
std::mutex faultMutex;
// Keyed by the text of the whole fault list plus the entry's position, so a changed list starts
// its counts anew while an equal one goes on where it was.
std::map<std::string, int> faultUses;

// Picks the first fault in list order that fits the request and counts its use. The pointer leads
// into sas, so the caller must hold the state while using it. An entry with "times": 2 matches
// twice; from the third call on it is passed over and a later entry may match instead.
const json* takeFault(const json& sas, const std::string& request, int ioc, const std::string& address,
                      const uint8_t* cdb = nullptr)
{
    if (!sas.contains("faults"))
        return nullptr;
    std::lock_guard<std::mutex> g(faultMutex);
    const json& fs = sas["faults"];
    const std::string list = fs.dump();
    for (size_t i = 0; i < fs.size(); ++i) {
        const json& f = fs[i];
        int& uses = faultUses[list + "#" + std::to_string(i)];
        if (f.value("request", "") != request || f.value("ioc", 0) != ioc)
            continue;
        if (f.contains("address") && strcasecmp(f.value("address", "").c_str(), address.c_str()) != 0)
            continue;
        // Without a command, as for requests other than SSP, an entry with an opcode or a page
        // does not match.
        if (f.contains("opcode") && (!cdb || f.value("opcode", -1) != cdb[0]))
            continue;
        if (f.contains("page") && (!cdb || f.value("page", -1) != (cdb[2] & 0x3F)))
            continue;
        if (f.contains("times") && uses >= f["times"].get<int>())
            continue;
        ++uses;
        return &f;
    }
    return nullptr;
}

// Writes a terminated text with zeros behind it: at most size - 1 characters, so 80 in a field of
// 81. A garbled field has no terminator, so a reader that looks for one runs past it.
void putText(uint8_t* at, size_t size, const std::string& text, bool garbled)
{
    if (garbled) {
        memset(at, 'Q', size);
        return;
    }
    memset(at, 0, size);
    memcpy(at, text.data(), std::min(text.size(), size - 1));
}

// Writes eight bytes in host byte order; numbers after the fourth are ignored and missing ones
// become 0.
void putRevisions(uint8_t* at, const json& c, const std::string& key)
{
    json v = c.value(key, json::array());
    for (size_t i = 0; i < 4; ++i) {
        uint16_t r = i < v.size() ? v[i].get<uint16_t>() : 0;
        memcpy(at + 2 * i, &r, 2);
    }
}

int fail(int e)
{
    errno = e;
    return -1;
}

// A node opened for one driver. Each request names its controller in the header, so one node
// serves the controllers of that driver.
class SasNode : public Node {
public:
    explicit SasNode(int driver) : _driver(driver) {}
    long read(void*, size_t) override { return fail(EINVAL); }
    long write(const void*, size_t) override { return fail(EINVAL); }
    short pollEvents(short) override { return 0; }
    int ioctl(unsigned long request, void* arg) override
    {
        if (!arg)
            return fail(EINVAL);
        ++requests;
        std::shared_ptr<const json> state = readStateShared(currentRoot());
        if (!state || !state->contains("sas"))
            return fail(ENODEV);
        {
            // What was read of an older state goes; the state it points
            // into is kept until then.
            static std::mutex m;
            static std::shared_ptr<const json> last;
            std::lock_guard<std::mutex> g(m);
            // The indexes are keyed by the addresses of JSON objects and point into them. They
            // have to be cleared before the assignment, which may free the older state.
            if (last != state) {
                forgetSasTopology();
                last = state;
            }
        }
        const json& sas = (*state)["sas"];
        uint8_t* b = static_cast<uint8_t*>(arg);
        uint32_t ioc, length;
        memcpy(&ioc, b, 4);
        memcpy(&length, b + 4, 4);
        const json* c = nullptr;
        // A controller without "driver" belongs to driver 0; of two with the same driver and
        // number the later one is used.
        for (const json& x : sas["controllers"])
            if (x.value("driver", 0) == _driver && x.value("ioc", -1) == static_cast<int>(ioc))
                c = &x;
        if (!c || !c->value("csmi", true))
            return fail(ENOTTY);
        // Answered ahead of the size rule below, which does not apply to this fixed record.
        if (request == 0x80645A14)
            return hostInfo(sas, *c, b, static_cast<int>(ioc));
        const char* name = request == 0xCC770002 ? "config" : request == 0xCC770003 ? "status"
                           : request == 0xCC770001                                 ? "driver-info"
                                                                                   : sasTopologyRequest(request);
        if (!name)
            return fail(ENOTTY);
        // The length in the header leaves out 20 bytes: a config request carries 180 in a buffer
        // of 200.
        const size_t size = length + 20;
        // Comes before takeFault, so a request of the wrong size uses up no fault.
        if (!sizeFits(request, b, size))
            return fail(EINVAL);
        const std::string req = name;
        char address[17] = {0};
        // The target's address as 16 digits for the fault filter. It sits at byte 20 for
        // scsi-address and at byte 24 for the three passthrough requests; for the rest the text
        // stays empty.
        if (req == "ssp" || req == "stp" || req == "smp" || req == "scsi-address")
            for (int i = 0; i < 8; ++i)
                snprintf(address + 2 * i, 3, "%02X", b[(req == "scsi-address" ? 20 : 24) + i]);
        const json* f = takeFault(sas, name, static_cast<int>(ioc), address, req == "ssp" ? b + 44 : nullptr);
        std::string fault = f ? f->value("fault", "") : "";
        if (fault == "error")
            return fail(EIO);
        if (fault == "busy")
            return fail(EBUSY);
        if (fault == "gone")
            return fail(ENODEV);
        // Success, with the buffer left as the caller sent it.
        if (fault == "silent")
            return 0;
        bool garbled = fault == "garbled";
        // Work is done on a copy so that a short fault can hand back just the first half: of 200
        // config bytes 100 arrive, and the revisions from byte 154 on stay as the caller left
        // them.
        std::vector<uint8_t> out(b, b + size);
        if (request == 0xCC770002 || request == 0xCC770003 || request == 0xCC770001) {
            // Identity answers start from zeros after the header. Topology requests keep their
            // bytes, since answerSasTopology reads its arguments from the same buffer.
            std::fill(out.begin() + 20, out.end(), 0);
            identify(*state, *c, request, out.data(), garbled);
        } else if (!answerSasTopology(*c, req, out, garbled)) {
            out[8] = 1; // the request's return code: refused
        }
        // Set after the answer was built, so the data stay in place beside the failing code.
        if (fault == "return")
            out[8] = 3;
        // Byte 97 is where answerSasTopology leaves the SCSI status.
        if (fault == "check" && req == "ssp")
            out[97] = 2;
        // The SMP response starts at byte 1064, so this is its byte 2, the function result.
        if (fault == "check" && req == "smp")
            out[1066] = 2;
        memcpy(b, out.data(), fault == "short" ? size / 2 : size);
        return 0;
    }

private:
    // The buffer is as long as the request needs.
    static bool sizeFits(unsigned long request, const uint8_t* b, size_t size)
    {
        uint32_t data;
        switch (request) {
        case 0xCC770001: return size == 196;
        case 0xCC770002: return size == 200;
        case 0xCC770003: return size == 56;
        case 0xCC77000A: return size == 120;
        case 0xCC77000B: return size >= 56;
        case 0xCC770014: return size == 2072;
        case 0xCC770017: return size == 2084;
        // 364 bytes plus the data length at byte 88: 36 bytes of data need a buffer of 400. STP
        // follows the same pattern, with 672 for 512 bytes.
        case 0xCC770018: memcpy(&data, b + 88, 4); return size == 364 + size_t(data);
        case 0xCC770019: memcpy(&data, b + 60, 4); return size == 160 + size_t(data);
        case 0xCC770021: return size == 40;
        // Room for 32 entries of 36 bytes after the first 20; answerSasTopology relies on it.
        case 0xCC770024: return size == 1172;
        case 0xCC770025: return size >= 28;
        case 0xCC770026: return size == 56;
        case 0xCC770028: return size == 540;
        default: return false;
        }
    }

    static void identify(const json& state, const json& c, unsigned long request, uint8_t* out, bool garbled)
    {
        if (request == 0xCC770002) {
            std::string address = c.value("pci", "");
            PciAddress a = pciAddress(state, address);
            // Both subsystem ids in one word, the device in the upper half: subdevice 3090 and
            // subvendor 1000 give 0x30901000. It stays 0 when the function is not listed.
            uint32_t board = 0;
            for (const json& fn : state["pci"].value("functions", json::array()))
                if (fn.value("address", "") == address)
                    board = static_cast<uint32_t>(hexNumber(fn, "subdevice") << 16 | hexNumber(fn, "subvendor"));
            memcpy(out + 32, &board, 4);
            out[39] = static_cast<uint8_t>(c.value("busType", 3));
            out[40] = static_cast<uint8_t>(a.bus);
            out[41] = static_cast<uint8_t>(a.dev);
            out[42] = static_cast<uint8_t>(a.func);
            putText(out + 72, 81, c.value("serial", ""), garbled);
            putRevisions(out + 154, c, "firmware");
            putRevisions(out + 162, c, "bios");
        } else if (request == 0xCC770003) {
            uint32_t st = c.value("status", 1u);
            memcpy(out + 20, &st, 4);
        } else {
            putText(out + 20, 81, c.value("driverName", ""), garbled);
            putRevisions(out + 182, c, "driverVersion");
        }
    }

    // The MPT driver's host information record (100 bytes).
    static int hostInfo(const json& sas, const json& c, uint8_t* b, int ioc)
    {
        // The answer goes straight into the caller's buffer, so bytes other than the host number
        // and the serial stay as they were. "return" ends in EIO here, and "short" or "check" has
        // no effect.
        const json* f = takeFault(sas, "host-info", ioc, "");
        std::string fault = f ? f->value("fault", "") : "";
        if (fault == "error" || fault == "return")
            return fail(EIO);
        if (fault == "busy")
            return fail(EBUSY);
        if (fault == "gone")
            return fail(ENODEV);
        if (fault == "silent")
            return 0;
        uint16_t host = static_cast<uint16_t>(c.value("host", 0));
        memcpy(b + 30, &host, 2);
        putText(b + 48, 24, c.value("serial", ""), fault == "garbled");
        return 0;
    }

    int _driver;
};

// A SCSI generic node of a drive or logical drive: its SCSI address.
class SgNode : public Node {
public:
    explicit SgNode(int n) : _n(n) {}
    long read(void*, size_t) override { return fail(EINVAL); }
    long write(const void*, size_t) override { return fail(EINVAL); }
    short pollEvents(short) override { return 0; }
    int ioctl(unsigned long request, void* arg) override
    {
        std::shared_ptr<const json> state = readStateShared(currentRoot());
        if (!state || !state->contains("sas") || !arg)
            return fail(ENODEV);
        if (request != 0x2276)
            return fail(ENOTTY);
        int id[5] = {0};
        if (!sasSgId((*state)["sas"], _n, id))
            return fail(ENODEV);
        // The five integers take 20 of the 32 bytes; the rest stays zero.
        memset(arg, 0, 32);
        memcpy(arg, id, sizeof id);
        return 0;
    }

private:
    int _n;
};

// Reads the digits after the last "/dev/sg", whatever root stands before it: "/x/dev/sg12" gives
// 12, while "/dev/sg" and "/dev/sg1a" give -1.
int sgNumber(const std::string& p)
{
    size_t at = p.rfind("/dev/sg");
    if (at == std::string::npos || at + 7 >= p.size())
        return -1;
    int n = 0;
    for (size_t i = at + 7; i < p.size(); ++i) {
        if (!isdigit(static_cast<unsigned char>(p[i])))
            return -1;
        n = n * 10 + (p[i] - '0');
    }
    return n;
}

// Asks the current state at each call, so a path is claimed just while the profile lists its
// number.
bool servesSg(const std::string& p)
{
    int n = sgNumber(p);
    if (n < 0)
        return false;
    std::shared_ptr<const json> state = readStateShared(currentRoot());
    return state && state->contains("sas") && sasServesSg((*state)["sas"], n);
}

// Compares the end of the path, so a simulated root may come before it; -1 means that it is no
// control node.
int driverOf(const std::string& p)
{
    if (endsWith(p, "/dev/mptctl_sas"))
        return 0;
    if (endsWith(p, "/dev/mpt2ctl"))
        return 1;
    return -1;
}

// One controller of the driver is enough for the node to exist, even one with "csmi" false, which
// then refuses its requests.
std::unique_ptr<Node> openSas(const std::string& p, int)
{
    std::shared_ptr<const json> state = readStateShared(currentRoot());
    int driver = driverOf(p);
    bool any = false;
    if (state && state->contains("sas"))
        for (const json& c : (*state)["sas"]["controllers"])
            any = any || c.value("driver", 0) == driver;
    if (!any) {
        errno = ENOENT;
        return nullptr;
    }
    return std::unique_ptr<Node>(new SasNode(driver));
}

// Both registrars are static objects, so the section check and the layout step are registered as
// the program starts.
SectionRegistrar sasSection("sas", checkSasSection);
AreaRegistrar sasArea("sas", [](const Profile& p, const std::string& root) {
    if (!p.doc.contains("sas"))
        return;
    serveSasDevices();
    // A driver 1 controller gets no entry, whatever its "listed" says.
    for (const json& c : p.doc["sas"]["controllers"])
        if (c.value("driver", 0) == 0 && c.value("listed", true))
            makeDirs(root + "/proc/mpt/ioc" + std::to_string(c.value("ioc", 0)));
});

} // namespace

uint64_t sasRequests() { return requests.load(); }

// Each name is withdrawn before it is served again, so laying out another profile replaces the
// handlers.
void serveSasDevices()
{
    Devices::instance().stopServing("sas-csmi");
    Devices::instance().serve("sas-csmi", [](const std::string& p) { return driverOf(p) >= 0; }, openSas);
    Devices::instance().stopServing("sas-sg");
    Devices::instance().serve("sas-sg", servesSg, [](const std::string& p, int) {
        return std::unique_ptr<Node>(new SgNode(sgNumber(p)));
    });
}

void checkSasSection(const json& s, const std::string& ptr)
{
    if (!s.is_object())
        throw SectionError{ptr, "an object with controllers and faults"};
    needKeysOnly(s, {"controllers", "faults"}, ptr);
    const json& cs = need(s, "controllers", json::value_t::array, ptr, "the controllers");
    for (size_t i = 0; i < cs.size(); ++i) {
        std::string cp = ptr + "/controllers/" + std::to_string(i);
        // A new controller member has to be added to this list, or profiles that use it are
        // rejected.
        needKeysOnly(cs[i], {"driver", "ioc", "pci", "csmi", "listed", "serial", "firmware", "bios", "status",
                             "driverName", "driverVersion", "busType", "host", "phys", "connectors", "devices", "raid",
                             "sg"},
                     cp);
        need(cs[i], "ioc", json::value_t::number_integer, cp, "the controller number");
        checkSasTopology(cs[i], cp);
    }
    // The request names must agree with those ioctl and hostInfo pass to takeFault, including the
    // ones from sasTopologyRequest.
    if (s.contains("faults"))
        checkFaults(need(s, "faults", json::value_t::array, ptr, "the faults"), ptr + "/faults",
                    {"config", "status", "driver-info", "host-info", "phy-info", "raid-info", "raid-config", "ssp",
                     "stp", "smp", "scsi-address", "connectors", "location", "carrier", "i2c"},
                    "ioc", {"address", "opcode", "page"}, {"return", "check"});
}

} // namespace Sim

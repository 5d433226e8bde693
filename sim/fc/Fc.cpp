/*
 * Answers the HBA API's adapter, port and PCI queries from the "fc" section of the simulated
 * server's state, which is fetched anew on each call. The record queries run through answer(),
 * which finds the adapter, applies any scripted fault and then lets the query's lambda fill the
 * caller's record; canOpen() and pciInfo() consult fault() themselves. The only state kept between
 * calls is how often each fault was used, under a mutex. Two registrar objects hook in the
 * section's check and the writing of hba.conf, and kav_fc_backend() hands out the one backend
 * object.
 */
#include "Fc.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "FcBackend.h"
#include "Layout.h"
#include "SasCommon.h"

namespace Sim {

namespace {

// The order is that of the fields in HBA_PORTSTATISTICS, because portStatistics() copies the
// values over the record as one block. The closing nullptr ends the list for callers of
// fcCounterNames(); code here stops at fifteen.
const char* const counters[] = {"secondsSinceLastReset", "txFrames", "txWords", "rxFrames", "rxWords", "LIPCount",
                                "NOSCount", "errorFrames", "dumpedFrames", "linkFailureCount", "lossOfSyncCount",
                                "lossOfSignalCount", "primitiveSeqProtocolErrCount", "invalidTxWordCount",
                                "invalidCRCCount", nullptr};

// Turns pairs of hexadecimal digits into bytes, first pair first. A short text leaves the
// remaining bytes zero and an odd last digit is dropped: "500a0" gives 50 followed by 0a and six
// zero bytes.
void wwn(const json& obj, const std::string& key, HBA_WWN& out)
{
    memset(&out, 0, sizeof out);
    std::string t = obj.value(key, "");
    for (size_t i = 0; i < 8 && 2 * i + 1 < t.size(); ++i)
        out.wwn[i] = static_cast<HBA_UINT8>(strtoul(t.substr(2 * i, 2).c_str(), nullptr, 16));
}

void text(char* field, size_t size, const json& obj, const std::string& key, bool garbled)
{
    // The garbled field is filled to its very last byte, so a reader that relies on a terminator
    // runs past it. The normal path truncates a long text and always terminates it.
    if (garbled) {
        memset(field, 'Q', size);
        return;
    }
    snprintf(field, size, "%s", obj.value(key, "").c_str());
}

class FcBackendImpl : public FcSim::Backend {
public:
    HBA_UINT32 adapterCount() override
    {
        std::shared_ptr<const json> s = state();
        return s ? static_cast<HBA_UINT32>((*s)["fc"].value("adapters", json::array()).size()) : 0;
    }
    HBA_STATUS adapterName(HBA_UINT32 i, char* name, size_t size) override
    {
        return answer(i, "name", name, size, [&](const json& a, bool garbled) {
            text(name, size, a, "name", garbled);
        });
    }
    bool canOpen(HBA_UINT32 i) override
    {
        // Any fault listed for "open" refuses the handle, whatever its kind, and each refusal
        // spends one of its uses. A missing adapter is refused first and spends none.
        std::shared_ptr<const json> s = state();
        if (!s || !adapter(*s, i))
            return false;
        return !fault(*s, "open", i);
    }
    HBA_STATUS adapterAttributes(HBA_UINT32 i, HBA_ADAPTERATTRIBUTES* out) override
    {
        return answer(i, "attributes", out, sizeof *out, [&](const json& a, bool g) {
            // The record is built zeroed on the side and copied whole, so bytes the section says
            // nothing about reach the caller as zero, not as what its buffer held.
            HBA_ADAPTERATTRIBUTES r;
            memset(&r, 0, sizeof r);
            text(r.Manufacturer, sizeof r.Manufacturer, a, "manufacturer", g);
            text(r.SerialNumber, sizeof r.SerialNumber, a, "serial", g);
            text(r.Model, sizeof r.Model, a, "model", g);
            text(r.ModelDescription, sizeof r.ModelDescription, a, "modelDescription", g);
            wwn(a, "nodeWWN", r.NodeWWN);
            text(r.NodeSymbolicName, sizeof r.NodeSymbolicName, a, "nodeSymbolicName", g);
            text(r.HardwareVersion, sizeof r.HardwareVersion, a, "hardwareVersion", g);
            text(r.DriverVersion, sizeof r.DriverVersion, a, "driverVersion", g);
            text(r.OptionROMVersion, sizeof r.OptionROMVersion, a, "optionROMVersion", g);
            text(r.FirmwareVersion, sizeof r.FirmwareVersion, a, "firmwareVersion", g);
            r.NumberOfPorts = static_cast<HBA_UINT32>(a.value("ports", json::array()).size());
            text(r.DriverName, sizeof r.DriverName, a, "driverName", g);
            *out = r;
        });
    }
    HBA_STATUS portAttributes(HBA_UINT32 i, HBA_UINT32 port, HBA_PORTATTRIBUTES* out) override
    {
        return answer(i, "port-attributes", out, sizeof *out, [&](const json& a, bool g) {
            // A port number past the end of the list yields an empty object here, so the call
            // succeeds with the defaults below: type 1, state 1 and zero elsewhere.
            const json p = portOf(a, port);
            HBA_PORTATTRIBUTES r;
            memset(&r, 0, sizeof r);
            wwn(a, "nodeWWN", r.NodeWWN);
            wwn(p, "wwn", r.PortWWN);
            r.PortFcId = p.value("fcId", 0u);
            r.PortType = p.value("type", 1u);
            r.PortState = p.value("state", 1u);
            // The same bytes serve as supported and active types. Each digit pair fills one of the
            // 32 bytes: "000001" sets bits[2] to 1 and leaves the others zero.
            std::string fc4 = p.value("fc4", "");
            for (size_t b = 0; b < 32 && 2 * b + 1 < fc4.size(); ++b)
                r.PortSupportedFc4Types.bits[b] = r.PortActiveFc4Types.bits[b] =
                    static_cast<HBA_UINT8>(strtoul(fc4.substr(2 * b, 2).c_str(), nullptr, 16));
            text(r.PortSymbolicName, sizeof r.PortSymbolicName, p, "symbolicName", g);
            text(r.OSDeviceName, sizeof r.OSDeviceName, p, "osDeviceName", g);
            r.PortSupportedSpeed = p.value("supportedSpeed", 0u);
            r.PortSpeed = p.value("speed", 0u);
            r.PortMaxFrameSize = p.value("maxFrameSize", 0u);
            wwn(p, "fabric", r.FabricName);
            *out = r;
        });
    }
    HBA_STATUS portStatistics(HBA_UINT32 i, HBA_UINT32 port, HBA_PORTSTATISTICS* out) override
    {
        // The garbled flag is ignored, since this record has no text to garble.
        return answer(i, "port-statistics", out, sizeof *out, [&](const json& a, bool) {
            const json st = portOf(a, port).value("stats", json::object());
            HBA_INT64 v[15];
            // A counter the profile leaves out reads 0; a -1 given there passes through unchanged.
            for (int c = 0; c < 15; ++c)
                v[c] = st.value(counters[c], static_cast<HBA_INT64>(0));
            // The block copy is only right while the record is exactly fifteen 64-bit values.
            static_assert(sizeof v == sizeof *out, "fifteen counters");
            memcpy(out, v, sizeof v);
        });
    }
    int pciInfo(HBA_UINT32 i, uint32_t* subsystemId, uint8_t* bus, uint8_t* devfn, uint8_t* domain, char* status,
                size_t size) override
    {
        // Reports through a return code and a status text instead of an HBA_STATUS, hence it does
        // not use answer(). Every kind of "pci" fault fails the call, and a failed call writes
        // nothing but the status text.
        std::shared_ptr<const json> s = state();
        const json* a = s ? adapter(*s, i) : nullptr;
        if (!a) {
            snprintf(status, size, "adapter %u is gone", i);
            return -1;
        }
        if (const json* f = fault(*s, "pci", i)) {
            snprintf(status, size, "PCI information failed (%s)", f->value("fault", "").c_str());
            return -1;
        }
        std::string address = a->value("pci", "");
        // Device and function are packed into one byte below: device 2, function 1 gives 2 << 3 |
        // 1 = 17. The domain comes from the adapter's own "domain" key, not from this address.
        PciAddress p = pciAddress(*s, address);
        // Both stay 0 if no function in the pci section has this address. The subdevice takes the
        // upper 16 bits: subvendor 0x1234 and subdevice 0x0056 give 0x00561234.
        int subvendor = 0, subdevice = 0;
        for (const json& fn : (*s)["pci"].value("functions", json::array()))
            if (fn.value("address", "") == address) {
                subvendor = hexNumber(fn, "subvendor");
                subdevice = hexNumber(fn, "subdevice");
            }
        *subsystemId = static_cast<uint32_t>(subdevice << 16 | subvendor);
        *bus = static_cast<uint8_t>(p.bus);
        *devfn = static_cast<uint8_t>(p.dev << 3 | p.func);
        *domain = static_cast<uint8_t>(a->value("domain", 0));
        snprintf(status, size, "PCI %s", address.c_str());
        return 0;
    }

private:
    // Returns null unless the state has an "fc" key, which adapter() and fault() rely on when they
    // index it. Callers must hold the returned pointer for as long as they use what those two
    // return, since both point into this document.
    static std::shared_ptr<const json> state()
    {
        std::shared_ptr<const json> s = readStateShared(currentRoot());
        if (!s || !s->contains("fc"))
            return nullptr;
        return s;
    }
    static const json* adapter(const json& s, HBA_UINT32 i)
    {
        const json& fc = s["fc"];
        if (!fc.contains("adapters") || i >= fc["adapters"].size())
            return nullptr;
        return &fc["adapters"][i];
    }
    // Returns a copy, because the empty object for an unknown port has no place in the document to
    // point to.
    static json portOf(const json& a, HBA_UINT32 port)
    {
        json ports = a.value("ports", json::array());
        return port < ports.size() ? ports[port] : json::object();
    }
    // Finds the first entry for this request and adapter that has uses left, and spends one. With
    // "times": 1 the first call gets the fault; the second sees uses 1 >= 1 and moves on to later
    // entries.
    const json* fault(const json& s, const std::string& request, HBA_UINT32 i)
    {
        const json& fc = s["fc"];
        if (!fc.contains("faults"))
            return nullptr;
        // Held across the test and the increment, so two threads cannot both take the last use.
        std::lock_guard<std::mutex> g(_m);
        const json& fs = fc["faults"];
        const std::string list = fs.dump();
        for (size_t n = 0; n < fs.size(); ++n) {
            const json& f = fs[n];
            // The key holds the whole list's text, so an edited fault list starts counting from
            // zero, while rereading the same list keeps the counts.
            int& uses = _uses[list + "#" + std::to_string(n)];
            if (f.value("request", "") != request || f.value("adapter", 0u) != i)
                continue;
            if (f.contains("times") && uses >= f["times"].get<int>())
                continue;
            ++uses;
            return &f;
        }
        return nullptr;
    }
    template <class Fill>
    HBA_STATUS answer(HBA_UINT32 i, const std::string& request, void* out, size_t size, Fill fill)
    {
        std::shared_ptr<const json> s = state();
        const json* a = s ? adapter(*s, i) : nullptr;
        // Checked before the faults, so a call for an unknown adapter or without a buffer does not
        // use one up.
        if (!a || !out)
            return HBA_STATUS_ERROR_ILLEGAL_INDEX;
        const json* f = fault(*s, request, i);
        std::string kind = f ? f->value("fault", "") : "";
        if (kind == "error")
            return HBA_STATUS_ERROR;
        if (kind == "busy")
            return HBA_STATUS_ERROR_BUSY;
        if (kind == "gone")
            return HBA_STATUS_ERROR_UNAVAILABLE;
        // Reports success with the caller's buffer untouched.
        if (kind == "silent")
            return HBA_STATUS_OK;
        // Keeps the caller's own bytes, so that a "short" answer can put back the second half
        // after the fill. Of a 256-byte field, bytes 0 to 127 are new and 128 to 255 are as
        // before.
        std::unique_ptr<char[]> copy(new char[size]);
        memcpy(copy.get(), out, size);
        fill(*a, kind == "garbled");
        if (kind == "short") // only the first half arrives
            memcpy(static_cast<char*>(out) + size / 2, copy.get() + size / 2, size - size / 2);
        return HBA_STATUS_OK;
    }

    std::mutex _m;
    std::map<std::string, int> _uses; // the fault list and a position -> calls answered
};

SectionRegistrar fcSection("fc", checkFcSection);
// Writes the configuration only for profiles with Fibre Channel; the directory has to exist before
// the file is written.
AreaRegistrar fcArea("fc", [](const Profile& p, const std::string& root) {
    if (!p.doc.contains("fc"))
        return;
    makeDirs(root + "/etc");
    writeFile(root + "/etc/hba.conf", std::string("# The HBA API's vendor libraries\nqnsim ") + KAV_FC_VENDOR_LIBRARY +
                                          "\norg.open-fcoe.libhbalinux libhbalinux.so.2\n");
});

} // namespace

const char* const* fcCounterNames() { return counters; }

// Rejects a section by throwing SectionError with the JSON pointer of the offending place,
// extended at each level, for example "/adapters/0/ports/1".
void checkFcSection(const json& s, const std::string& ptr)
{
    if (!s.is_object())
        throw SectionError{ptr, "an object with adapters and faults"};
    needKeysOnly(s, {"adapters", "faults"}, ptr);
    const json& as = need(s, "adapters", json::value_t::array, ptr, "the adapters");
    for (size_t i = 0; i < as.size(); ++i) {
        std::string ap = ptr + "/adapters/" + std::to_string(i);
        needKeysOnly(as[i], {"name", "pci", "domain", "manufacturer", "serial", "model", "modelDescription",
                             "nodeSymbolicName", "hardwareVersion", "driverVersion", "optionROMVersion",
                             "firmwareVersion", "driverName", "nodeWWN", "ports"},
                     ap);
        need(as[i], "name", json::value_t::string, ap, "the adapter's name");
        if (as[i].contains("ports")) {
            const json& ps = need(as[i], "ports", json::value_t::array, ap, "the ports");
            for (size_t n = 0; n < ps.size(); ++n) {
                std::string pp = ap + "/ports/" + std::to_string(n);
                needKeysOnly(ps[n], {"wwn", "fabric", "fcId", "type", "state", "supportedSpeed", "speed",
                                     "maxFrameSize", "symbolicName", "osDeviceName", "fc4", "stats"},
                             pp);
                if (ps[n].contains("stats")) {
                    // Takes the fifteen names without the closing nullptr, from which no string
                    // could be built.
                    std::vector<std::string> names(counters, counters + 15);
                    needKeysOnly(ps[n]["stats"], names, pp + "/stats");
                }
            }
        }
    }
    if (s.contains("faults"))
        checkFaults(need(s, "faults", json::value_t::array, ptr, "the faults"), ptr + "/faults",
                    {"name", "open", "attributes", "port-attributes", "port-statistics", "pci"}, "adapter");
}

} // namespace Sim

extern "C" __attribute__((visibility("default"))) FcSim::Backend* kav_fc_backend()
{
    // Built on first call and kept until the process exits; callers share it and its fault counts,
    // and must not delete it.
    static Sim::FcBackendImpl b;
    return &b;
}

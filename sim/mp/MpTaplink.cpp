// The simulated management processor as the access library sees it: the
// handle's capability, blade and partition headers, and the variables.

#include <cstring>
#include <memory>

#include "Mp.h"
#include "MemoryRom.h"
#include "MpHardware.h"
#include "TaplinkBackend.h"

namespace Sim {

namespace {

// What one open handle points into; released by close().
struct HandleStore {
    // The BMC_t gets bare pointers into these members, so each list must be complete before open()
    // takes its address and must not grow afterwards: a vector that grows moves its elements.
    std::vector<FPU_t> fpus;
    std::vector<MPLANParms_t> lans;
    std::unique_ptr<BMC_BladeCap_t> blade;
    std::unique_ptr<BMC_PartCap_t> part;
    std::unique_ptr<SdrSet> sdr;
};

// Cuts text that is too long to N - 1 bytes. Clearing the array first supplies the terminating NUL
// and leaves no stray bytes behind a short text: with N of 8, "enclosure" is stored as "enclosu".
template <size_t N>
void copyText(char (&dst)[N], const std::string& src)
{
    memset(dst, 0, N);
    memcpy(dst, src.data(), src.size() < N - 1 ? src.size() : N - 1);
}

void fillLans(const json& mp, HandleStore& h)
{
    for (const json& l : mp.value("lans", json::array())) {
        MPLANParms_t p;
        // Fields that are not set below reach the library as zero instead of stack contents.
        memset(&p, 0, sizeof p);
        p.IP = ipv4NetworkOrder(l.value("ip", ""));
        p.Netmask = ipv4NetworkOrder(l.value("mask", ""));
        p.Gateway = ipv4NetworkOrder(l.value("gateway", ""));
        p.DHCP = l.value("dhcp", false) ? 1 : 0;
        macBytes(l.value("mac", "00:00:00:00:00:00"), p.MAC);
        p.type = l.value("type", 0);
        // An entry without the key counts as enabled. The field holds a code, not a flag: 2 for
        // enabled, 3 for not.
        p.enabled = l.value("enabled", true) ? 2 : 3;
        p.MTU = l.value("mtu", 1500);
        copyText(p.FQDN, l.value("fqdn", ""));
        copyText(p.hostname, l.value("hostname", ""));
        copyText(p.URL, l.value("url", ""));
        h.lans.push_back(p);
    }
}

void fillFirmware(const json& mp, HandleStore& h)
{
    // A missing "firmware" object or "components" list yields no entries instead of an error;
    // open() then reports a null FPU pointer with a count of 0.
    json fw = mp.value("firmware", json::object());
    for (const json& c : fw.value("components", json::array())) {
        FPU_t f;
        memset(&f, 0, sizeof f);
        copyText(f.Name, c.value("name", ""));
        copyText(f.Value, c.value("value", ""));
        f.active = static_cast<uint8_t>(c.value("active", 1));
        f.isBank = static_cast<uint8_t>(c.value("bank", 0));
        h.fpus.push_back(f);
    }
}

void fillBlade(const json& mp, HandleStore& h)
{
    // A constant JSON object must not be indexed with a key it lacks, so contains() has to be
    // asked first. Without a blade object h.blade stays null, and open() passes that null on as
    // BladeCap.
    if (!mp.contains("blade") || !mp["blade"].is_object())
        return;
    const json& b = mp["blade"];
    h.blade.reset(new BMC_BladeCap_t());
    memset(h.blade.get(), 0, sizeof(BMC_BladeCap_t));
    BMC_Enclosure_t& e = h.blade->enc;
    json enc = b.value("enclosure", json::object());
    copyText(e.name, enc.value("name", ""));
    copyText(e.ProductID, enc.value("productId", ""));
    copyText(e.serial, enc.value("serial", ""));
    copyText(e.model, enc.value("model", ""));
    copyText(e.HostName, enc.value("hostname", ""));
    e.IP = ipv4NetworkOrder(enc.value("ip", ""));
    copyText(e.FWversion.Name, "Enclosure Manager");
    copyText(e.FWversion.Value, enc.value("firmware", ""));
    copyText(e.RackName, enc.value("rackName", ""));
    copyText(e.RackUUID, enc.value("rackUUID", ""));
    copyText(h.blade->name, b.value("name", ""));
    h.blade->baseSlot = b.value("baseSlot", 0);
    hwBladeIPv6(b, e);
}

void fillPartition(const json& mp, HandleStore& h)
{
    if (!mp.contains("partition") || !mp["partition"].is_object())
        return;
    // Allocated only when the profile describes a partition, so PartCap stays null otherwise. An
    // entry without "number" gets partition number 0.
    h.part.reset(new BMC_PartCap_t());
    h.part->PartNum = mp["partition"].value("number", 0);
    h.part->GroupA = nullptr;
}

// Holds no data of its own: what all handles share is in the one Mp, and what belongs to a single
// handle is in the HandleStore behind its priv pointer. The methods that use Mp directly lock its
// mutex before they touch it.
class MpBackend : public Taplink::Backend {
public:
    int open(BMC_t* bmc, int flags) override
    {
        Mp& mp = Mp::instance();
        std::lock_guard<std::recursive_mutex> lock(mp.mutex());
        // Tested before anything is allocated or counted, so a refused open leaves bmc untouched
        // and needs no close().
        if (!mp.present())
            return BMC_ERR_NODEV;
        const json& s = mp.section();
        HandleStore* h = new HandleStore();
        fillFirmware(s, *h);
        fillLans(s, *h);
        fillBlade(s, *h);
        fillPartition(s, *h);
        // Narrowed to the width of the field, so a value out of range wraps: a deviceId of 300
        // arrives as 44.
        bmc->Cap.DeviceID = static_cast<uint8_t>(s.value("deviceId", 0));
        bmc->Cap.IANA = s.value("iana", 47012u);
        bmc->Cap.ProductID = static_cast<uint16_t>(s.value("productId", 0));
        bmc->Cap.PlatformID = static_cast<uint16_t>(s.value("platformId", 0));
        copyText(bmc->Cap.UUID, s.value("uuid", ""));
        // An empty vector may return a non-null data() pointer, so emptiness is turned into null
        // here, always paired with a count of 0.
        bmc->Cap.FPU = h->fpus.empty() ? nullptr : h->fpus.data();
        bmc->Cap.nFPUs = static_cast<int>(h->fpus.size());
        bmc->Cap.MPLANParms = h->lans.empty() ? nullptr : h->lans.data();
        bmc->Cap.nMPLANs = static_cast<int>(h->lans.size());
        bmc->BladeCap = h->blade.get();
        bmc->PartCap = h->part.get();
        // The store takes ownership of the SDR set, which keeps the SDR and sensor arrays alive
        // for as long as the handle is open.
        h->sdr = hwSdrs();
        bmc->SDR = h->sdr->sdrs.empty() ? nullptr : h->sdr->sdrs.data();
        bmc->nSDRs = static_cast<int>(h->sdr->sdrs.size());
        bmc->Sensors = h->sdr->sensors.empty() ? nullptr : h->sdr->sensors.data();
        bmc->nSensors = static_cast<int>(h->sdr->sensors.size());
        // priv carries the store to close(), the one place where it is freed.
        bmc->priv = h;
        mp.countHandle(1, flags);
        return 0;
    }

    void close(BMC_t* bmc) override
    {
        Mp& mp = Mp::instance();
        std::lock_guard<std::recursive_mutex> lock(mp.mutex());
        // Frees everything that open() pointed bmc at. Only priv is reset, so the capability,
        // blade, partition and SDR pointers must not be read after this.
        delete static_cast<HandleStore*>(bmc->priv);
        bmc->priv = nullptr;
        mp.countHandle(-1, 0);
    }

    void quillBracket(BMC_t*, bool open) override
    {
        Mp& mp = Mp::instance();
        std::lock_guard<std::recursive_mutex> lock(mp.mutex());
        mp.recordQuill(open);
    }

    int evGet(BMC_t*, const char* name8, void* buf, uint16_t* len) override
    {
        Mp& mp = Mp::instance();
        std::lock_guard<std::recursive_mutex> lock(mp.mutex());
        // A failure set on the processor is returned ahead of the lookup, so it also hides whether
        // the variable exists. In evSet() the same test comes before the store, so the old value
        // survives.
        if (mp.variableFailure() != 0)
            return mp.variableFailure();
        std::vector<uint8_t> v;
        // A name of eight characters may come without a NUL, so the length is bounded by strnlen.
        if (!mp.variable(std::string(name8, strnlen(name8, 8)), v))
            return BMC_ERR_NOENT;
        // On entry *len is the room in buf, on success the bytes written. A 10-byte variable read
        // with *len of 8 fails, leaving both buf and *len as they were.
        if (v.size() > *len)
            return BMC_ERR_NOSPACE;
        memcpy(buf, v.data(), v.size());
        *len = static_cast<uint16_t>(v.size());
        return 0;
    }

    int evSet(BMC_t*, const char* name8, const void* buf, uint16_t len) override
    {
        Mp& mp = Mp::instance();
        std::lock_guard<std::recursive_mutex> lock(mp.mutex());
        if (mp.variableFailure() != 0)
            return mp.variableFailure();
        const uint8_t* p = static_cast<const uint8_t*>(buf);
        // The variable gets its own copy of the bytes, so the caller may reuse buf at once; a len
        // of 0 stores an empty value.
        mp.setVariable(std::string(name8, strnlen(name8, 8)), std::vector<uint8_t>(p, p + len));
        return 0;
    }

    // Sensors, FRUs, LEDs and the event log (MpHardware.cpp).
    int sensorRead(BMC_t*, const SDR_entry_t* sdr, IPMI_sensor_values_t* v) override { return hwSensorRead(sdr, v); }
    int fruMatch(BMC_t*, int entityID, int entityInst) override { return hwFruMatch(entityID, entityInst); }
    // Memory FRUs and the SPD bytes of processor DIMMs come from the
    // simulated ROM's memory (sim/memory).
    int fruRead(BMC_t*, int fruID, const SDR_entry_t* sdr, FRU_entry_t* fru) override
    {
        int rc = memoryFruRead(sdr, fru);
        // Only BMC_ERR_NOTSUP means "not a memory FRU" and passes the request on. Any other
        // result, errors included, is final.
        return rc != BMC_ERR_NOTSUP ? rc : hwFruRead(fruID, sdr, fru);
    }
    int cmdRsp(BMC_t*, const uint8_t* req, int reqLen, uint8_t* resp, int respSize) override
    {
        // Here the hardware is asked first and the memory second, the reverse of fruRead().
        int rc = hwCmdRsp(req, reqLen, resp, respSize);
        return rc != BMC_ERR_NOTSUP ? rc : memoryCmdRsp(req, reqLen, resp, respSize);
    }
    int rvlGet(BMC_t*, RVL_entry_t* e) override { return hwRvlGet(e); }
    int rvlModify(BMC_t*, const RVL_entry_t* e) override { return hwRvlModify(e); }
    int rvlAppend(BMC_t*, const RVL_entry_t* e, int* newID) override { return hwRvlAppend(e, newID); }
    int rvlClear(BMC_t*) override { return hwRvlClear(); }

    // Commands of the enclosure manager: each one is recorded; the answer
    // comes from the "enclosureCommands" entry of its name.
    int cliExec(BMC_t*, const cli_request* req, uint8_t* status, str_buf* out, str_buf* err) override
    {
        Mp& mp = Mp::instance();
        std::lock_guard<std::recursive_mutex> lock(mp.mutex());
        // Both request fields are fixed arrays that may be filled to the end, hence the bounded
        // lengths.
        std::string name(req->name, strnlen(req->name, sizeof req->name));
        std::string arg(req->arg, strnlen(req->arg, sizeof req->arg));
        // Recorded before the lookup, so unknown commands show up too. A name "show" with argument
        // "all" is recorded as "show all", and without an argument as "show".
        mp.recordCli(arg.empty() ? name : name + " " + arg);
        json commands = mp.section().value("enclosureCommands", json::object());
        if (!commands.contains(name)) {
            *status = 127;
            putText(err, "unknown command " + name + "\n");
            putText(out, "");
            return BMC_ERR_NOENT;
        }
        const json& c = commands[name];
        *status = static_cast<uint8_t>(c.value("status", 0));
        putText(out, c.value("output", ""));
        putText(err, c.value("error", ""));
        // The result of the call is separate from the command's own status: a status of 1 with a
        // result of 0 is a command that was delivered but failed.
        return c.value("result", 0);
    }

private:
    // Fills a caller's buffer as far as it holds, always terminated.
    static void putText(str_buf* b, const std::string& text)
    {
        // The size is tested while still signed; cast first, a negative size would look like a
        // huge buffer.
        if (b == nullptr || b->buffer == nullptr || b->size <= 0)
            return;
        // One byte is kept for the NUL: "hello" in a buffer of 4 becomes "hel", in one of 8 it
        // fits whole.
        size_t n = text.size() < static_cast<size_t>(b->size) - 1 ? text.size() : static_cast<size_t>(b->size) - 1;
        memcpy(b->buffer, text.data(), n);
        b->buffer[n] = '\0';
        // size changes meaning here, from the room offered to the length written without the NUL,
        // so a caller must set it again before reusing the buffer.
        b->size = static_cast<int>(n);
    }
};

} // namespace

} // namespace Sim

extern "C" __attribute__((visibility("default"))) Taplink::Backend* kav_taplink_backend()
{
    // Built at the first call and never deleted; later calls return the same object, which callers
    // must not free.
    static Sim::MpBackend* b = new Sim::MpBackend();
    return b;
}

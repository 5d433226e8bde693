#include "Scsi.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "Backends.h"
#include "Layout.h"
#include "SasCommon.h"

namespace Sim {

namespace {

const unsigned long IOC_INFO = 0xC0586D11;
const unsigned long HOST_INFO = 0x80645A14;

std::mutex faultMutex;
std::map<std::string, int> faultUses; // the fault list and a position -> calls answered

// The fault that answers this call, or null.
const json* takeFault(const json& scsi, const std::string& request, int ioc)
{
    if (!scsi.contains("faults"))
        return nullptr;
    std::lock_guard<std::mutex> g(faultMutex);
    const json& fs = scsi["faults"];
    const std::string list = fs.dump();
    for (size_t i = 0; i < fs.size(); ++i) {
        const json& f = fs[i];
        int& uses = faultUses[list + "#" + std::to_string(i)];
        if (f.value("request", "") != request || f.value("ioc", 0) != ioc)
            continue;
        if (f.contains("times") && uses >= f["times"].get<int>())
            continue;
        ++uses;
        return &f;
    }
    return nullptr;
}

const json* controller(const json& scsi, int ioc)
{
    if (!scsi.contains("controllers"))
        return nullptr;
    for (const json& c : scsi["controllers"])
        if (c.value("ioc", -1) == ioc)
            return &c;
    return nullptr;
}

void putText(uint8_t* at, size_t size, const std::string& text, bool garbled)
{
    if (garbled) {
        memset(at, 'Q', size);
        return;
    }
    memset(at, 0, size);
    memcpy(at, text.data(), std::min(text.size(), size - 1));
}

template <class T>
void put(uint8_t* b, size_t off, T v)
{
    memcpy(b + off, &v, sizeof v);
}

class ScsiNode : public Node {
public:
    long read(void*, size_t) override { return fail(EINVAL); }
    long write(const void*, size_t) override { return fail(EINVAL); }
    short pollEvents(short) override { return 0; }
    int ioctl(unsigned long request, void* arg) override
    {
        if (!arg || (request != IOC_INFO && request != HOST_INFO))
            return fail(EINVAL);
        std::shared_ptr<const json> state = readStateShared(currentRoot());
        if (!state || !state->contains("scsi"))
            return fail(ENODEV);
        const json& scsi = (*state)["scsi"];
        uint8_t* b = static_cast<uint8_t*>(arg);
        int ioc;
        memcpy(&ioc, b, 4);
        const json* c = controller(scsi, ioc);
        if (!c)
            return fail(ENXIO);
        const size_t size = request == IOC_INFO ? 88 : 100;
        const json* f = takeFault(scsi, request == IOC_INFO ? "ioc-info" : "host-info", ioc);
        std::string fault = f ? f->value("fault", "") : "";
        if (fault == "error")
            return fail(EIO);
        if (fault == "busy")
            return fail(EBUSY);
        if (fault == "gone")
            return fail(ENODEV);
        if (fault == "silent")
            return 0;
        uint8_t out[100] = {0};
        memcpy(out, b, 12);
        bool garbled = fault == "garbled";
        PciAddress a = pciAddress(*state, c->value("pci", ""));
        if (request == IOC_INFO) {
            put<int32_t>(out, 12, c->value("adapterType", 0));
            put<int32_t>(out, 16, c->value("port", 0));
            put<int32_t>(out, 28, hexNumber(*c, "subsystemDevice"));
            put<int32_t>(out, 32, hexNumber(*c, "subsystemVendor"));
            put<int32_t>(out, 40, c->value("firmware", 0));
            putText(out + 48, 32, c->value("driver", ""), garbled);
            put<uint32_t>(out, 84, static_cast<uint32_t>(a.bus << 8 | a.func << 5 | a.dev));
        } else {
            put<uint16_t>(out, 24, static_cast<uint16_t>(hexNumber(*c, "subsystemVendor")));
            put<uint16_t>(out, 26, static_cast<uint16_t>(hexNumber(*c, "subsystemDevice")));
            out[28] = static_cast<uint8_t>(a.dev << 3 | a.func);
            out[29] = static_cast<uint8_t>(a.bus);
            put<uint16_t>(out, 30, static_cast<uint16_t>(c->value("host", 0)));
            putText(out + 48, 24, c->value("serial", ""), garbled);
            put<uint32_t>(out, 72, c->value("status", 1u));
            put<uint32_t>(out, 80, c->value("baseIO", 0u));
        }
        memcpy(b, out, fault == "short" ? size / 2 : size);
        return 0;
    }

private:
    static int fail(int e)
    {
        errno = e;
        return -1;
    }
};

bool isScsiNode(const std::string& p) { return endsWith(p, "/dev/mptctl_spi"); }

std::unique_ptr<Node> openScsi(const std::string&, int)
{
    std::shared_ptr<const json> state = readStateShared(currentRoot());
    if (!state || !state->contains("scsi")) {
        errno = ENOENT;
        return nullptr;
    }
    return std::unique_ptr<Node>(new ScsiNode());
}

SectionRegistrar scsiSection("scsi", checkScsiSection);
AreaRegistrar scsiArea("scsi", [](const Profile& p, const std::string& root) {
    resetScsiFaults();
    if (!p.doc.contains("scsi"))
        return;
    // The node is answered from the moment controllers are described, so
    // that processes without them keep the system's own device calls.
    serveScsiDevices();
    for (const json& c : p.doc["scsi"].value("controllers", json::array()))
        if (c.value("listed", true))
            makeDirs(root + "/proc/mpt/ioc" + std::to_string(c.value("ioc", 0)));
});

} // namespace

void serveScsiDevices()
{
    Devices::instance().stopServing("scsi-mptctl");
    Devices::instance().serve("scsi-mptctl", isScsiNode, openScsi);
}

void resetScsiFaults()
{
    std::lock_guard<std::mutex> g(faultMutex);
    faultUses.clear();
}

void checkScsiSection(const json& s, const std::string& ptr)
{
    if (!s.is_object())
        throw SectionError{ptr, "an object with controllers and faults"};
    needKeysOnly(s, {"controllers", "faults"}, ptr);
    const json& cs = need(s, "controllers", json::value_t::array, ptr, "the controllers");
    for (size_t i = 0; i < cs.size(); ++i) {
        std::string cp = ptr + "/controllers/" + std::to_string(i);
        needKeysOnly(cs[i], {"ioc", "pci", "adapterType", "port", "subsystemVendor", "subsystemDevice", "firmware",
                             "driver", "host", "serial", "status", "baseIO", "listed"},
                     cp);
        need(cs[i], "ioc", json::value_t::number_integer, cp, "the controller number");
        need(cs[i], "pci", json::value_t::string, cp, "the address of a function of the pci section");
        checkHex(cs[i], {"subsystemVendor", "subsystemDevice"}, cp);
    }
    if (s.contains("faults"))
        checkFaults(need(s, "faults", json::value_t::array, ptr, "the faults"), ptr + "/faults",
                    {"ioc-info", "host-info"}, "ioc");
}

} // namespace Sim

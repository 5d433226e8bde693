#include "Sas.h"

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

std::mutex faultMutex;
std::map<std::string, int> faultUses;

const json* takeFault(const json& sas, const std::string& request, int ioc)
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
        if (f.contains("times") && uses >= f["times"].get<int>())
            continue;
        ++uses;
        return &f;
    }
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
        std::shared_ptr<const json> state = readStateShared(currentRoot());
        if (!state || !state->contains("sas"))
            return fail(ENODEV);
        const json& sas = (*state)["sas"];
        uint8_t* b = static_cast<uint8_t*>(arg);
        uint32_t ioc, length;
        memcpy(&ioc, b, 4);
        memcpy(&length, b + 4, 4);
        const json* c = nullptr;
        for (const json& x : sas["controllers"])
            if (x.value("driver", 0) == _driver && x.value("ioc", -1) == static_cast<int>(ioc))
                c = &x;
        if (!c || !c->value("csmi", true))
            return fail(ENOTTY);
        const char* name = request == 0xCC770002 ? "config" : request == 0xCC770003 ? "status"
                           : request == 0xCC770001                                 ? "driver-info"
                                                                                   : nullptr;
        size_t size = request == 0xCC770002 ? 200 : request == 0xCC770003 ? 56 : 196;
        if (!name || length + 20 != size)
            return fail(EINVAL);
        const json* f = takeFault(sas, name, static_cast<int>(ioc));
        std::string fault = f ? f->value("fault", "") : "";
        if (fault == "error")
            return fail(EIO);
        if (fault == "busy")
            return fail(EBUSY);
        if (fault == "gone")
            return fail(ENODEV);
        if (fault == "silent")
            return 0;
        bool garbled = fault == "garbled";
        uint8_t out[200] = {0};
        memcpy(out, b, 20);
        if (request == 0xCC770002) {
            std::string address = c->value("pci", "");
            PciAddress a = pciAddress(*state, address);
            uint32_t board = 0;
            for (const json& fn : (*state)["pci"].value("functions", json::array()))
                if (fn.value("address", "") == address)
                    board = static_cast<uint32_t>(hexNumber(fn, "subdevice") << 16 | hexNumber(fn, "subvendor"));
            memcpy(out + 32, &board, 4);
            out[39] = 3;
            out[40] = static_cast<uint8_t>(a.bus);
            out[41] = static_cast<uint8_t>(a.dev);
            out[42] = static_cast<uint8_t>(a.func);
            putText(out + 72, 81, c->value("serial", ""), garbled);
            putRevisions(out + 154, *c, "firmware");
            putRevisions(out + 162, *c, "bios");
        } else if (request == 0xCC770003) {
            uint32_t st = c->value("status", 1u);
            memcpy(out + 20, &st, 4);
        } else {
            putText(out + 20, 81, c->value("driverName", ""), garbled);
            putRevisions(out + 182, *c, "driverVersion");
        }
        memcpy(b, out, fault == "short" ? size / 2 : size);
        return 0;
    }

private:
    int _driver;
};

int driverOf(const std::string& p)
{
    if (endsWith(p, "/dev/mptctl_sas"))
        return 0;
    if (endsWith(p, "/dev/mpt2ctl"))
        return 1;
    return -1;
}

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

SectionRegistrar sasSection("sas", checkSasSection);
AreaRegistrar sasArea("sas", [](const Profile& p, const std::string& root) {
    if (!p.doc.contains("sas"))
        return;
    serveSasDevices();
    for (const json& c : p.doc["sas"]["controllers"])
        if (c.value("driver", 0) == 0 && c.value("listed", true))
            makeDirs(root + "/proc/mpt/ioc" + std::to_string(c.value("ioc", 0)));
});

} // namespace

void serveSasDevices()
{
    Devices::instance().stopServing("sas-csmi");
    Devices::instance().serve("sas-csmi", [](const std::string& p) { return driverOf(p) >= 0; }, openSas);
}

void checkSasSection(const json& s, const std::string& ptr)
{
    if (!s.is_object())
        throw SectionError{ptr, "an object with controllers and faults"};
    needKeysOnly(s, {"controllers", "faults"}, ptr);
    const json& cs = need(s, "controllers", json::value_t::array, ptr, "the controllers");
    for (size_t i = 0; i < cs.size(); ++i) {
        std::string cp = ptr + "/controllers/" + std::to_string(i);
        needKeysOnly(cs[i], {"driver", "ioc", "pci", "csmi", "listed", "serial", "firmware", "bios", "status",
                             "driverName", "driverVersion"},
                     cp);
        need(cs[i], "ioc", json::value_t::number_integer, cp, "the controller number");
    }
    if (s.contains("faults"))
        checkFaults(need(s, "faults", json::value_t::array, ptr, "the faults"), ptr + "/faults",
                    {"config", "status", "driver-info"}, "ioc");
}

} // namespace Sim

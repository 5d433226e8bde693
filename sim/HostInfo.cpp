// The simulated host's kernel identity and network interfaces: uname from
// the "server" section, the interfaces from the "host" section.
//
// Besides an interface's name and MAC address, the "host" section gives
// what the host's own CIM classes report of its IP configuration:
//   "ipv4": [{"address", "mask"}], "ipv6": [{"address", "prefix"}] per
//   interface, and "omit": a property its IP endpoints leave out;
//   "leases": [{"file", "lines"}], DHCP lease files laid out under
//   /var/lib/dhcp;
//   "failEnumeration": the host classes whose enumeration fails;
//   "qnEndpoints": [{"ProtocolIFType", "IPv4Address", "IPv6Address"}],
//   instances of "QN_IPProtocolEndpoint" another product would serve.

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <net/if.h>
#include <set>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/utsname.h>

#include "HostSeam.h"
#include "Layout.h"
#include "Profile.h"

namespace Sim {

namespace {

void checkHost(const json& s, const std::string& ptr)
{
    if (!s.is_object())
        throw SectionError{ptr, "the host's network interfaces (an object)"};
    needKeysOnly(s, {"interfaces", "socketFails", "listFails", "leases", "failEnumeration", "qnEndpoints"}, ptr);
    if (s.contains("leases")) {
        const json& l = need(s, "leases", json::value_t::array, ptr, "the DHCP lease files");
        for (size_t i = 0; i < l.size(); ++i) {
            std::string p = ptr + "/leases/" + std::to_string(i);
            needKeysOnly(l[i], {"file", "lines"}, p);
            const json& f = need(l[i], "file", json::value_t::string, p, "the lease file's name");
            std::string name = f.get<std::string>();
            if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
                throw SectionError{p + "/file", "a file name without \"/\""};
            need(l[i], "lines", json::value_t::array, p, "the lease file's lines");
        }
    }
    if (s.contains("failEnumeration"))
        need(s, "failEnumeration", json::value_t::array, ptr, "the host classes whose enumeration fails");
    if (s.contains("qnEndpoints"))
        need(s, "qnEndpoints", json::value_t::array, ptr, "the other product's IP endpoints");
    if (!s.contains("interfaces"))
        return;
    const json& l = need(s, "interfaces", json::value_t::array, ptr, "the network interfaces");
    for (size_t i = 0; i < l.size(); ++i) {
        std::string p = ptr + "/interfaces/" + std::to_string(i);
        needKeysOnly(l[i], {"name", "mac", "loopback", "flagsFail", "hwaddrFail", "ipv4", "ipv6", "omit"}, p);
        need(l[i], "name", json::value_t::string, p, "the interface name");
    }
}

void writeLeases(const Profile& p, const std::string& root)
{
    if (!p.doc.contains("host"))
        return;
    for (const json& l : p.doc["host"].value("leases", json::array())) {
        std::string text;
        for (const json& line : l.at("lines"))
            text += line.get<std::string>() + "\n";
        writeFile(root + "/var/lib/dhcp/" + l.at("file").get<std::string>(), text);
    }
}

SectionRegistrar hostSection("host", checkHost);
AreaRegistrar hostArea("host", writeLeases);

// The host's SNMP agent configuration, as the agent proxy daemon reads it:
// whether the agent is enabled and its trap targets ("address@port/community").
void checkSnmp(const json& s, const std::string& ptr)
{
    if (!s.is_object())
        throw SectionError{ptr, "the host's SNMP agent configuration (an object)"};
    needKeysOnly(s, {"enable", "targets"}, ptr);
    need(s, "enable", json::value_t::boolean, ptr, "whether the SNMP agent is enabled");
    if (!s.contains("targets"))
        return;
    const json& l = need(s, "targets", json::value_t::array, ptr, "the trap targets");
    for (size_t i = 0; i < l.size(); ++i) {
        std::string p = ptr + "/targets/" + std::to_string(i);
        if (!l[i].is_string() || l[i].get<std::string>().find_first_of("<>&;") != std::string::npos)
            throw SectionError{p, "a trap target \"address@port/community\" (no <, >, & or ;)"};
    }
}

void writeSnmp(const Profile& p, const std::string& root)
{
    if (!p.doc.contains("snmp"))
        return;
    const json& s = p.doc["snmp"];
    std::string targets;
    for (const json& t : s.value("targets", json::array()))
        targets += (targets.empty() ? "" : ";") + t.get<std::string>();
    writeFile(root + "/etc/vmware/snmp.xml", std::string("<config>\n  <snmp>\n    <enable>") +
                                                 (s.at("enable").get<bool>() ? "true" : "false") +
                                                 "</enable>\n    <targets>" + targets +
                                                 "</targets>\n  </snmp>\n</config>\n");
}

SectionRegistrar snmpSection("snmp", checkSnmp);
AreaRegistrar snmpArea("snmp", writeSnmp);

// The current root's state, or null when nothing is laid out there.
json state()
{
    return readStateQuietly(currentRoot());
}

unsigned macByte(const std::string& mac, size_t i)
{
    return i * 3 + 2 <= mac.size() ? static_cast<unsigned>(strtoul(mac.substr(i * 3, 2).c_str(), nullptr, 16)) : 0;
}

class SimHost : public KAVHost::HostBackend {
public:
    int uname(struct utsname* u) override
    {
        // Asked for by every path a provider makes (it names the host):
        // worked out once for each state read.
        // (The root read into this thread's own text, which keeps its room.)
        static thread_local std::string root;
        root = currentRootText();
        std::shared_ptr<const json> shared = readStateShared(root);
        std::lock_guard<std::mutex> lock(_m);
        if (!_unameKnown || shared != _unameOf) {
            _unameRc = unameOf(shared.get(), _uname);
            _unameOf = shared;
            _unameKnown = true;
        }
        if (_unameRc == NotMine)
            return NotMine;
        *u = _uname;
        if (_unameRc != 0)
            errno = EFAULT;
        return _unameRc;
    }

    int socket(int, int, int) override
    {
        json s = state();
        if (!s.is_object() || !s.contains("host"))
            return NotMine;
        if (s["host"].value("socketFails", false)) {
            errno = EMFILE;
            return -1;
        }
        std::lock_guard<std::mutex> lock(_m);
        int fd = _next++;
        _open.insert(fd);
        return fd;
    }

    bool ownsSocket(int fd) override
    {
        std::lock_guard<std::mutex> lock(_m);
        return _open.count(fd) != 0;
    }

    int close(int fd) override
    {
        std::lock_guard<std::mutex> lock(_m);
        _open.erase(fd);
        return 0;
    }

    int ioctl(int, unsigned long request, void* arg) override
    {
        json h = state().value("host", json::object());
        json list = h.value("interfaces", json::array());
        if (request == SIOCGIFCONF) {
            if (h.value("listFails", false)) {
                errno = EINVAL;
                return -1;
            }
            struct ifconf* c = static_cast<struct ifconf*>(arg);
            int room = c->ifc_len / static_cast<int>(sizeof(struct ifreq)), n = 0;
            for (const json& i : list) {
                if (n >= room)
                    break;
                struct ifreq r;
                memset(&r, 0, sizeof r);
                strncpy(r.ifr_name, i.value("name", "").c_str(), IFNAMSIZ - 1);
                memcpy(c->ifc_buf + n * sizeof(struct ifreq), &r, sizeof r);
                ++n;
            }
            c->ifc_len = n * static_cast<int>(sizeof(struct ifreq));
            return 0;
        }
        struct ifreq* r = static_cast<struct ifreq*>(arg);
        for (const json& i : list) {
            if (i.value("name", "") != r->ifr_name)
                continue;
            if (request == SIOCGIFFLAGS) {
                if (i.value("flagsFail", false))
                    break;
                r->ifr_flags = static_cast<short>(IFF_UP | (i.value("loopback", false) ? IFF_LOOPBACK : 0));
                return 0;
            }
            if (request == SIOCGIFHWADDR) {
                if (i.value("hwaddrFail", false))
                    break;
                std::string mac = i.value("mac", "00:00:00:00:00:00");
                for (size_t b = 0; b < 6; ++b)
                    r->ifr_hwaddr.sa_data[b] = static_cast<char>(macByte(mac, b));
                return 0;
            }
        }
        errno = ENODEV;
        return -1;
    }

private:
    static int unameOf(const json* state, struct utsname& u)
    {
        if (state == nullptr || !state->is_object() || !state->contains("server"))
            return NotMine;
        const json& server = (*state)["server"];
        static const json none = json::object();
        auto kernel = server.find("kernel");
        const json& k = kernel != server.end() ? *kernel : none;
        memset(&u, 0, sizeof u);
        if (k.value("unameFails", false))
            return -1;
        auto put = [](char* dst, size_t n, const std::string& v) { strncpy(dst, v.c_str(), n - 1); };
        put(u.sysname, sizeof u.sysname, k.value("sysname", ""));
        put(u.release, sizeof u.release, k.value("release", ""));
        put(u.version, sizeof u.version, k.value("version", ""));
        put(u.machine, sizeof u.machine, k.value("machine", ""));
        put(u.nodename, sizeof u.nodename, server.value("hostname", ""));
        return 0;
    }

    std::mutex _m;
    // The state the kernel's fields were last worked out of (held, so
    // that another state is never taken for it), and the answer.
    std::shared_ptr<const json> _unameOf;
    bool _unameKnown = false;
    int _unameRc = NotMine;
    struct utsname _uname;
    std::set<int> _open;
    int _next = 1 << 21;
};

// The simulated host answers host facts from the moment the simulator is
// loaded (for a root without a server it leaves them to the system).
struct InstallHost {
    InstallHost() { KAVHost::installHostBackend(new SimHost()); } // lives to the end of the process
} installHost;

} // namespace

} // namespace Sim


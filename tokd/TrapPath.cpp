#include "TrapPath.h"
#include "TokHost.h"
#include "TokLog.h"

#include <arpa/inet.h>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <unistd.h>

std::vector<std::string> trapTargets;
std::vector<std::string> trapCommunities;
std::vector<unsigned short> trapPorts;
int numDest = 0;
int snmp_enabled = 0;
char host_ipaddr[32] = "";

namespace {

const char* const INTERNET_OID = "1.3.6.1";
const char* const sysUpTime = "1.3.6.1.2.1.1.3";
const char* const snmpTrapOID = "1.3.6.1.6.3.1.1.4.1";
const char* const snmpTrapCommunity = "1.3.6.1.6.3.18.1.4";
const char* const resetMark = "6061";
const char* const snmpXml = "/etc/vmware/snmp.xml";
const char* const ipv4List = "/opt/qov/ipv4.txt";
const char* const defaultCommunity = "public";
const unsigned short defaultTrapPort = 162;

uint32_t u32(const unsigned char* p)
{
    uint32_t v;
    memcpy(&v, p, 4);
    return v;
}

uint16_t u16(const unsigned char* p)
{
    uint16_t v;
    memcpy(&v, p, 2);
    return v;
}

// An AgentX object identifier at p (within `room` bytes): its text and its
// length in bytes, or 0 when it does not fit.
size_t readOid(const unsigned char* p, size_t room, std::string& text)
{
    if (room < 4)
        return 0;
    unsigned nSubid = p[0], prefix = p[1];
    size_t len = 4 + 4 * static_cast<size_t>(nSubid);
    if (len > room)
        return 0;
    text.clear();
    if (prefix != 0) {
        text = INTERNET_OID;
        text += "." + std::to_string(prefix);
    }
    for (unsigned i = 0; i < nSubid; ++i) {
        if (!text.empty())
            text += ".";
        text += std::to_string(u32(p + 4 + 4 * i));
    }
    return len;
}

// A target's UDP port: a decimal number from 1 to 65535, else the trap port.
unsigned short portOf(const std::string& text)
{
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
        return defaultTrapPort;
    unsigned long port = std::stoul(text);
    return port >= 1 && port <= 65535 ? static_cast<unsigned short>(port) : defaultTrapPort;
}

// Takes the target entries of one "<targets>" element.
void takeTargets(const char* line)
{
    const char* open = strstr(line, "<targets>");
    if (open == nullptr)
        return;
    open += strlen("<targets>");
    const char* close = strstr(open, "</targets>");
    if (close == nullptr)
        return;
    std::string inner(open, static_cast<size_t>(close - open));
    if (inner.size() > 2047)
        inner.resize(2047);
    size_t pos = 0;
    for (;;) {
        size_t at = inner.find('@', pos);
        if (at == std::string::npos)
            break;
        if (numDest >= TOK_MAX_TARGETS)
            break;
        std::string address = inner.substr(pos, at - pos);
        if (address.size() > 31)
            address.resize(31);
        size_t semi = inner.find(';', at);
        // "address@port/community": port and community are the target's own.
        std::string rest = inner.substr(at + 1, semi == std::string::npos ? std::string::npos : semi - at - 1);
        size_t slash = rest.find('/');
        std::string community = slash == std::string::npos ? std::string() : rest.substr(slash + 1);
        if (community.size() > 255)
            community.resize(255);
        trapTargets.push_back(address);
        trapCommunities.push_back(community.empty() ? defaultCommunity : community);
        trapPorts.push_back(portOf(rest.substr(0, slash)));
        ++numDest;
        if (semi == std::string::npos)
            break;
        pos = semi + 1;
    }
}

} // namespace

void traplog(const char* format, ...)
{
    if (!debug_mode)
        return;
    char text[TOK_LOG_MAX + 1];
    va_list ap;
    va_start(ap, format);
    vsnprintf(text, sizeof text, format, ap);
    va_end(ap);
    tok_syslog("tokd_rev", LOG_INFO, text);
}

void get_vbtype_str(int type, char* text)
{
    const char* name = "";
    switch (type) {
    case 2: name = "INTEGER"; break;
    case 4: name = "OCTET_STRING"; break;
    case 6: name = "OID"; break;
    case 64: name = "IPADDRESS"; break;
    case 65: name = "COUNTER32"; break;
    case 66: name = "GAUGE32"; break;
    case 67: name = "TIMETICKS"; break;
    case 68: name = "OPAQUE"; break;
    case 70: name = "COUNTER64"; break;
    default: break;
    }
    strcpy(text, name);
}

int snmpEnabled()
{
    traplog("snmpEnabled() start\n");
    FILE* f = fopen(tok_host_path(snmpXml).c_str(), "r");
    if (f == nullptr) {
        snmp_enabled = 0;
        return 0;
    }
    trapTargets.clear();
    trapCommunities.clear();
    trapPorts.clear();
    numDest = 0;
    char line[4096];
    int enabled = 0;
    while (fgets(line, sizeof line, f) != nullptr)
        if (strstr(line, "<enable>true") != nullptr)
            enabled = 1;
    if (enabled) {
        rewind(f);
        while (fgets(line, sizeof line, f) != nullptr)
            takeTargets(line);
    }
    fclose(f);
    snmp_enabled = enabled;
    return snmp_enabled;
}

int host_snmp_enabled() { return snmpEnabled(); }

void get_host_ipaddress()
{
    host_ipaddr[0] = '\0';
    std::string path = tok_host_path(ipv4List);
    if (access(path.c_str(), F_OK) != 0) {
        traplog("[%s] DID NOT FIND. \n", ipv4List);
        return;
    }
    traplog("[%s] FOUND. \n", ipv4List);
    FILE* f = fopen(path.c_str(), "r");
    if (f == nullptr) {
        traplog("get_host_ipaddress(): Unable to open %s\n", ipv4List);
        return;
    }
    char line[1024];
    for (int n = 0; fgets(line, sizeof line, f) != nullptr; ++n) {
        if (n < 2)
            continue;
        char* save = nullptr;
        char* first = strtok_r(line, " \t\r\n", &save);
        char* second = first ? strtok_r(nullptr, " \t\r\n", &save) : nullptr;
        if (first == nullptr || strstr(first, "vmk0") == nullptr)
            continue;
        // Only a dotted IPv4 address fits the field and the trap.
        struct in_addr a;
        if (second != nullptr && strlen(second) < sizeof host_ipaddr && inet_pton(AF_INET, second, &a) == 1) {
            strcpy(host_ipaddr, second);
            traplog("get_host_ipaddress(): Found vmk0! IPaddress is [%s]\n", host_ipaddr);
        }
        break;
    }
    fclose(f);
}

void parse_notify(const unsigned char* buf, int n, TrapNotification& out)
{
    out = TrapNotification();
    if (buf == nullptr || n < 20)
        return;
    size_t total = static_cast<size_t>(n) - 20;
    size_t payload = u32(buf + 16);
    const unsigned char* vb = buf + 20;
    size_t processed = 0;
    int number = 0;
    while (processed < payload && processed < total) {
        size_t room = total - processed;
        const unsigned char* p = vb + processed;
        if (room < 8)
            break;
        int type = u16(p);
        std::string name;
        size_t nameLen = readOid(p + 4, room - 4, name);
        if (nameLen == 0)
            break;
        size_t head = 4 + nameLen;
        const unsigned char* value = p + head;
        size_t valueRoom = room - head;
        size_t vblen = 0;
        ++number;
        char typeName[16];
        get_vbtype_str(type, typeName);
        TrapBinding b{name, 0, 0, 0, std::string()};
        bool bind = false;
        switch (type) {
        case 2:
        case 65:
        case 66:
        case 67: {
            if (valueRoom < 4)
                return;
            uint32_t v = u32(value);
            vblen = head + 4;
            traplog("vb[%d] OID: [%s] [%s] [0x%x] vblen [%d] vbtype [%d]\n", number, name.c_str(), typeName, v,
                    static_cast<int>(vblen), type);
            if (name.find(sysUpTime) != std::string::npos) {
                out.timestamp = v;
            } else if (type == 67) {
                b.type = 67;
                b.ticks = v;
                bind = true;
            } else {
                b.type = 2;
                b.integer = static_cast<int32_t>(v);
                bind = true;
            }
            break;
        }
        case 4:
        case 64:
        case 68: {
            if (valueRoom < 4)
                return;
            size_t len = u32(value);
            size_t padded = (len + 3) / 4 * 4;
            if (len > valueRoom - 4 || padded > valueRoom - 4)
                return;
            vblen = head + 4 + padded;
            const unsigned char* octets = value + 4;
            std::string hex;
            for (size_t i = 0; i < len && hex.size() + 2 <= 255; ++i) {
                char two[3];
                snprintf(two, sizeof two, "%02x", octets[i]);
                hex += two;
            }
            std::string shown(reinterpret_cast<const char*>(octets), strnlen(reinterpret_cast<const char*>(octets), len));
            traplog("vb[%d] OID: [%s] [%s] [%s] vblen [%d]\n", number, name.c_str(), typeName, shown.c_str(),
                    static_cast<int>(vblen));
            traplog("OctetString in Hex [%s]\n", hex.c_str());
            if (name.find(snmpTrapCommunity) != std::string::npos)
                break;
            if (type == 64) {
                std::string ip;
                for (size_t i = 0; i < len; ++i) {
                    ip += std::to_string(octets[i]);
                    if (i + 1 < len)
                        ip += ".";
                }
                b.type = 64;
                b.text = ip;
            } else {
                b.type = 4;
                b.text = shown;
            }
            bind = true;
            break;
        }
        case 6: {
            std::string text;
            size_t len = readOid(value, valueRoom, text);
            if (len == 0)
                return;
            vblen = head + len;
            traplog("vb[%d] OID: [%s] [%s] [%s] vblen [%d]\n", number, name.c_str(), typeName, text.c_str(),
                    static_cast<int>(vblen));
            if (name.find(snmpTrapOID) != std::string::npos) {
                out.trapOid = text;
            } else {
                b.type = 6;
                b.text = text;
                bind = true;
            }
            break;
        }
        case 70: // Counter64: not relayed
            if (valueRoom < 8)
                return;
            vblen = head + 8;
            break;
        case 5:   // Null
        case 128: // noSuchObject
        case 129: // noSuchInstance
        case 130: // endOfMibView
            vblen = head;
            break;
        default:
            // A type of unknown length: the rest cannot be read.
            return;
        }
        traplog("before update: vb ptr [%p] buf2 [%p] len [0x%x] vblen [0x%x]\n", static_cast<const void*>(p),
                static_cast<const void*>(buf), static_cast<unsigned>(processed), static_cast<unsigned>(vblen));
        if (bind)
            out.bindings.push_back(b);
        processed += vblen;
        traplog("Total bytes processed [%d/%d]. new vb ptr [%p] buf2 [%p] len [0x%x] vblen [0x%x]\n",
                static_cast<int>(processed), static_cast<int>(payload), static_cast<const void*>(vb + processed),
                static_cast<const void*>(buf), static_cast<unsigned>(processed), static_cast<unsigned>(vblen));
    }
}

int send_trap_to_host(const unsigned char* buf, int n)
{
    traplog("rev mode: send_trap_to_host\n");
    if (snmp_enabled == 0) {
        traplog("send_trap_to_host(): Host SNMP Disabled. Cannot send trap thru Host.\n");
        return 0;
    }
    traplog("send_trap_to_host(): Host SNMP Enabled. Continuing to send trap thru Host.\n");
    TrapNotification trap;
    parse_notify(buf, n, trap);
    traplog("tokd_rev: trapOid is [%s].\n", trap.trapOid.c_str());
    int ret = 0;
    if (trap.trapOid.find(resetMark) != std::string::npos) {
        ret = 1;
        traplog("tokd_rev: Found 6061 string in trapOid indicating Lumo reset.  Set ret to [%d]\n", ret);
    } else {
        traplog("tokd_rev: No Lumo reset string in trapOid.  Set ret to [%d]\n", ret);
    }
    sendSNMPTrap(trap);
    traplog("tokd_rev: Returning ret [%d]\n", ret);
    return ret;
}

#include "QovUtil.h"
#include "BmcChannel.h"
#include "Packets.h"
#include "SmBios.h"
#include "TokHost.h"
#include "TokLog.h"

#include <arpa/inet.h>
#include <cctype>
#include <cstdarg>
#include <dirent.h>
#include <pthread.h>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include <unistd.h>

int msg_seqno = 0;
int debugMode = 0;

namespace {

const char* const trapIntervalEV = "VLHVM8";
const char* const pciList = "/opt/qov/pcilist.txt";

void vsyslogAs(const char* ident, const char* format, va_list ap)
{
    char text[TOK_LOG_MAX + 1];
    vsnprintf(text, sizeof text, format, ap);
    tok_syslog(ident, LOG_INFO, text);
}

} // namespace

void debugMsg(const char* format, ...)
{
    if (!debugMode)
        return;
    va_list ap;
    va_start(ap, format);
    vsyslogAs("QOVDEBUG", format, ap);
    va_end(ap);
}

void hlx_syslog(const char* format, ...)
{
    va_list ap;
    va_start(ap, format);
    vsyslogAs("qovd-hlx", format, ap);
    va_end(ap);
}

void qov_syslog(const char* format, ...)
{
    va_list ap;
    va_start(ap, format);
    vsyslogAs("qovd", format, ap);
    va_end(ap);
}

int openMP()
{
    for (int n = 0; n < TOK_NUM_CHANNELS; ++n) {
        char node[64];
        qnlumo_node(n, node, sizeof node);
        int fd = chan_open(node);
        if (fd >= 0)
            return fd;
    }
    return -1;
}

void closeMP(int fd)
{
    if (fd != -1)
        chan_close(fd);
}

int getResponse(int fd, int command, void* req, int reqSize, void* resp, int respSize, int* respLen)
{
    if (command != 255) {
        pkt_hdr h = {static_cast<uint16_t>(reqSize), 0xDEAD, static_cast<uint16_t>(command), 0};
        memcpy(req, &h, sizeof h);
    }
    if (chan_write(fd, req, static_cast<size_t>(reqSize)) < 0)
        return -1;
    tok_sleep_us(100);
    int rc = qnlumo_read(fd, resp, respSize);
    if (rc < 0)
        return -1;
    *respLen = rc;
    return 0;
}

int OsKcsExecCmd_QUILL(int fd, KCS_REQPKT* pkt)
{
    if (++msg_seqno > 64)
        msg_seqno = 1;
    union {
        _IPMI_REQUEST_PACKET req;
        IPMI_RESPONSE_PACKET resp;
        unsigned char raw[IPMI_PKT_SIZE];
    } buf;
    memset(&buf, 0, sizeof buf);
    int dataLen = pkt->reqLen < 0 ? 0 : pkt->reqLen > IPMI_REQ_DATA ? IPMI_REQ_DATA : pkt->reqLen;
    buf.req.QUILLHeader = {static_cast<uint16_t>(10 + dataLen), static_cast<uint16_t>(msg_seqno), 0, 1};
    buf.req.NetFN_LUN = static_cast<uint8_t>(pkt->netFn << 2);
    buf.req.Command = pkt->command;
    if (dataLen > 0)
        memcpy(buf.req.Data, pkt->reqData, static_cast<size_t>(dataLen));
    int replyLen = 0;
    unsigned char sent[IPMI_PKT_SIZE];
    memcpy(sent, buf.raw, sizeof sent);
    if (getResponse(fd, 255, buf.raw, 10 + dataLen, buf.raw, IPMI_PKT_SIZE, &replyLen) != 0) {
        memcpy(buf.raw, sent, sizeof sent);
        int rc = getResponse(fd, 255, buf.raw, 10 + dataLen, buf.raw, IPMI_PKT_SIZE, &replyLen);
        if (rc != 0)
            return rc;
    }
    return kcs_reply(buf.raw, replyLen < IPMI_PKT_SIZE ? replyLen : IPMI_PKT_SIZE, static_cast<uint16_t>(msg_seqno),
                     pkt);
}

int kcs_reply(const unsigned char* reply, int n, uint16_t seq, KCS_REQPKT* pkt)
{
    // A reply shorter than its fixed part carries no completion code.
    if (n < 11)
        return 1;
    _QUILLHDR h;
    memcpy(&h, reply, sizeof h);
    if (h.PktSeq != seq || reply[8] != ((pkt->netFn + 1) << 2) || reply[9] != pkt->command)
        return 1;
    *pkt->pCompCode = reply[10];
    int dataBack = n - 11;
    if (dataBack > IPMI_RESP_DATA)
        dataBack = IPMI_RESP_DATA;
    *pkt->pRespLen = dataBack;
    // Bounded by what arrived and by the caller's buffer.
    int copy = dataBack < pkt->respLen ? dataBack : pkt->respLen;
    if (copy > 0)
        memcpy(pkt->respData, reply + 11, static_cast<size_t>(copy));
    return 0;
}

int OsExecuteOEMNVRAMAccessCommand(int fd, const uint8_t* req, int reqLen, uint8_t* resp, int respLen, int* gotLen)
{
    int got = 0;
    uint8_t cc = 0xFF;
    KCS_REQPKT pkt = {NVRAM_NETFN, NVRAM_CMD, req, reqLen, resp, respLen, &got, &cc};
    if (OsKcsExecCmd_QUILL(fd, &pkt) != 0 || cc != 0)
        return 1;
    if (gotLen != nullptr)
        *gotLen = got < respLen ? got : respLen;
    return 0;
}

int OsSetEV(int fd, const char* name, const void* data, int len, uint8_t* status)
{
    size_t nameLen = strlen(name);
    int reqLen = static_cast<int>(nameLen) + len + 4;
    uint8_t* req = static_cast<uint8_t*>(calloc(1, static_cast<size_t>(reqLen)));
    uint8_t* resp = static_cast<uint8_t*>(calloc(1, static_cast<size_t>(len) + 5));
    int rc = 1;
    if (req != nullptr && resp != nullptr) {
        req[0] = NVRAM_WRITE_EV;
        uint16_t size = static_cast<uint16_t>(len);
        memcpy(req + 1, &size, 2);
        memcpy(req + 3, name, nameLen + 1);
        memcpy(req + 4 + nameLen, data, static_cast<size_t>(len));
        if (OsExecuteOEMNVRAMAccessCommand(fd, req, reqLen, resp, len + 5) == 0) {
            *status = resp[1];
            rc = 0;
        }
    }
    free(req);
    free(resp);
    return rc;
}

bool nvram_read_reply(const uint8_t* resp, int n, void* data, int len, uint8_t* status, int* lenReturned)
{
    *lenReturned = 0;
    // A reply without its status and size is no answer.
    if (n < 4)
        return false;
    *status = resp[1];
    uint16_t got;
    memcpy(&got, resp + 2, 2);
    // Only a value that fits the caller's buffer and lies within the reply.
    if (resp[1] == 0 && got <= len && got <= n - 4) {
        memcpy(data, resp + 4, got);
        *lenReturned = got;
    }
    return true;
}

int OsGetEV(int fd, const char* name, void* data, int len, uint8_t* status, int* lenReturned)
{
    *lenReturned = 0;
    size_t nameLen = strlen(name);
    int reqLen = static_cast<int>(nameLen) + 4;
    uint8_t* req = static_cast<uint8_t*>(calloc(1, static_cast<size_t>(reqLen)));
    uint8_t* resp = static_cast<uint8_t*>(calloc(1, static_cast<size_t>(len) + 5));
    int rc = 1;
    if (req != nullptr && resp != nullptr) {
        req[0] = NVRAM_READ_EV;
        uint16_t size = static_cast<uint16_t>(len);
        memcpy(req + 1, &size, 2);
        memcpy(req + 3, name, nameLen + 1);
        // The value is taken from the bytes that arrived, never from the
        // rest of the buffer.
        int got = 0;
        if (OsExecuteOEMNVRAMAccessCommand(fd, req, reqLen, resp, len + 5, &got) == 0 &&
            nvram_read_reply(resp, got, data, len, status, lenReturned))
            rc = 0;
    }
    free(req);
    free(resp);
    return rc;
}

int readMPVariable(const char* name, void* data, int len)
{
    int fd = openMP();
    if (fd < 0)
        return -1;
    int status = -1;
    for (int tries = 0; tries < 3 && status < 0; ++tries) {
        uint8_t byte = 0;
        int got = 0;
        if (OsGetEV(fd, name, data, len, &byte, &got) == 0)
            status = byte;
        else
            tok_sleep_s(1);
    }
    closeMP(fd);
    return status;
}

int writeMPVariable(const char* name, const void* data, int len, uint8_t* status)
{
    int fd = openMP();
    if (fd < 0)
        return 1;
    int rc = OsSetEV(fd, name, data, len, status);
    closeMP(fd);
    return rc;
}

int setPeriodicTrapInterval(uint32_t seconds)
{
    uint8_t status = 0;
    int rc = writeMPVariable(trapIntervalEV, &seconds, 4, &status);
    if (rc == 0 && status != 0) {
        printf("Set Periodic Trap Interval Failed with error [0x%x]!\n", status);
        rc = 1;
    }
    return rc;
}

uint32_t getPeriodicTrapInterval()
{
    uint32_t value = 0;
    int status = readMPVariable(trapIntervalEV, &value, 4);
    if (status == EV_NO_SUCH)
        setPeriodicTrapInterval(0);
    else if (status > 0)
        printf(" Get Periodic Trap Interval Failed! return status [0x%x]\n", status);
    return status == 0 ? value : 0;
}

int family_is_supported()
{
    void* records = nullptr;
    int count = 0;
    if (getSmbiosRecordsByType(1, &records, &count) != 0 || count == 0) {
        free(records);
        return 0;
    }
    const _SMBIOS_SYSTEM_INFORMATION& s = static_cast<_SMBIOS_SYSTEM_INFORMATION*>(records)[0];
    int supported = 1;
    if (strstr(s.manufacturer, "QN") != nullptr)
        supported = strstr(s.family, "Stratum") != nullptr || strstr(s.family, "Meshframe") != nullptr;
    free(records);
    return supported;
}

int system_is_supported(int generation)
{
    std::string path = tok_host_path(pciList);
    if (access(path.c_str(), F_OK) != 0) {
        const char* const argv[] = {"localcli", "hardware", "pci", "list", nullptr};
        int rc = tok_run("/sbin/localcli", argv, pciList);
        debugMsg("system_is_supported(): return from localcli hardware pci list command is [%d]\n", rc);
    }
    FILE* f = fopen(path.c_str(), "r");
    if (f == nullptr) {
        qov_syslog("system_is_supported(): Error opening file [%s]\n", pciList);
        return 0;
    }
    unsigned wantVen = 0, wantDev = 0;
    bool known = true;
    if (generation == 4) {
        wantVen = 0x1E8B;
        wantDev = 0x3381;
    } else if (generation == 5) {
        wantVen = 0x1C2D;
        wantDev = 0x00E4;
    } else {
        known = false;
    }
    struct Step {
        const char* tag;
        const char* scan;
        unsigned want;
    };
    const Step steps[4] = {{"Vendor ID:", "   Vendor ID: 0x%x", 0x1E8B},
                           {"Device ID:", "   Device ID: 0x%x", 0x3307},
                           {"SubVendor ID:", "   SubVendor ID: 0x%x", wantVen},
                           {"SubDevice ID:", "   SubDevice ID: 0x%x", wantDev}};
    char line[1024];
    int step = 0;
    int result = 0;
    while (fgets(line, sizeof line, f) != nullptr) {
        unsigned v = 0;
        bool ok = strstr(line, steps[step].tag) != nullptr && sscanf(line, steps[step].scan, &v) == 1 &&
                  v == steps[step].want && (step < 2 || known);
        if (!ok) {
            step = 0;
            continue;
        }
        if (++step == 4) {
            result = family_is_supported();
            break;
        }
    }
    fclose(f);
    return result;
}

namespace {

const char* const entMibFile = "/etc/config/ent_mib/qov.xml";
time_t timeToUpdateLumoIP = 0;

// One plain request of the network commands, answered into `reply`.
int networkRequest(int command, void* reply, int size)
{
    int fd = openMP();
    if (fd < 0)
        return 1;
    unsigned char req[8];
    int got = 0;
    int rc = getResponse(fd, command, req, sizeof req, reply, size, &got);
    closeMP(fd);
    return rc != 0 ? rc : 0;
}

} // namespace

int get_Lumo_IPv4(char* text)
{
    unsigned char reply[276];
    memset(reply, 0, sizeof reply);
    if (networkRequest(0x32, reply, sizeof reply) != 0)
        return 1;
    const unsigned char* ip = reply + 32;
    snprintf(text, 16, "%d.%d.%d.%d", ip[3], ip[2], ip[1], ip[0]);
    return 0;
}

int get_Lumo_IPv6(char* text, int* ipv6Enabled, int* ipv4Enabled)
{
    unsigned char reply[512];
    memset(reply, 0, sizeof reply);
    text[0] = '\0';
    int rc = networkRequest(0x120, reply, sizeof reply);
    if (rc != 0)
        return rc;
    uint32_t errcode, options;
    memcpy(&errcode, reply + 8, 4);
    if (errcode != 0)
        return static_cast<int>(errcode);
    memcpy(&options, reply + 12, 4);
    *ipv6Enabled = options & 1;
    *ipv4Enabled = (options >> 1) & 1;
    if (!*ipv6Enabled)
        return 0;
    for (int i = 0; i < 12; ++i) {
        const unsigned char* entry = reply + 20 + 20 * i;
        if (entry[18] != 0) // state
            continue;
        // The standard text form (RFC 5952).
        if (inet_ntop(AF_INET6, entry, text, INET6_ADDRSTRLEN) == nullptr)
            text[0] = '\0';
        break;
    }
    return 0;
}

int update_ent_mib_xml()
{
    time_t now = time(nullptr);
    if (now < timeToUpdateLumoIP)
        return 0;
    timeToUpdateLumoIP = now + 1800;
    char v6[INET6_ADDRSTRLEN] = "";
    int has6 = 0, has4 = 0;
    bool v6Read = get_Lumo_IPv6(v6, &has6, &has4) == 0 && v6[0] != '\0';
    char v4[16] = "0.0.0.0";
    if (get_Lumo_IPv4(v4) != 0)
        return 1;
    const char* address = v4;
    if (strstr(v4, "0.0.0.0") != nullptr) {
        if (!v6Read)
            return 0;
        address = v6;
    }
    FILE* f = fopen(tok_host_path(entMibFile).c_str(), "w");
    if (f == nullptr) {
        qov_syslog("Failed to create file %s\n", entMibFile);
        return 1;
    }
    fprintf(f, "<ziv_ent_mib version=\"1.0\">\n<logical>\n<Descr>BMC SNMP Management Agent</Descr>\n"
               "<Type>1.3.6.1.2.1</Type>\n<Community>public</Community>\n<TAddress>%s</TAddress>\n"
               "<TDomain>1.3.6.1.2.1.100.1.1</TDomain>\n<ContextEngineID>None</ContextEngineID>\n"
               "<ContextName>None</ContextName>\n</logical>\n</ziv_ent_mib>\n",
            address);
    fclose(f);
    return 0;
}

char* _getTime()
{
    static char text[128];
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    struct tm tm;
    localtime_r(&tv.tv_sec, &tm);
    size_t n = strftime(text, sizeof text, "%F %T", &tm);
    snprintf(text + n, sizeof text - n, ":%06ld", static_cast<long>(tv.tv_usec));
    return text;
}

void init_etime(struct timeval*, struct timeval* now) { gettimeofday(now, nullptr); }

long _get_kern_uptime()
{
    struct timespec ts;
    if (clock_gettime(CLOCK_BOOTTIME, &ts) != 0)
        return 0;
    return static_cast<long>(ts.tv_sec);
}

void getStr(char* text, int n)
{
    for (int i = 0; i < n && text[i] != '\0'; ++i) {
        if (!isalnum(static_cast<unsigned char>(text[i]))) {
            text[i] = '\0';
            return;
        }
    }
}

void cleanStr(char* text)
{
    size_t len = strlen(text);
    while (len > 1 && (text[len - 1] < '!' || text[len - 1] > '}'))
        text[--len] = '\0';
}

int qov_systemCmd(const char* command)
{
    // No shell: the words of the command become the program's arguments as
    // they stand, and the program is named by its absolute path.
    if (command == nullptr)
        return -1;
    std::vector<std::string> words;
    for (const char* p = command; *p != '\0';) {
        while (*p == ' ' || *p == '\t')
            ++p;
        const char* start = p;
        while (*p != '\0' && *p != ' ' && *p != '\t')
            ++p;
        if (p > start)
            words.emplace_back(start, p);
    }
    if (words.empty() || words[0][0] != '/')
        return -1;
    std::vector<const char*> argv;
    for (const std::string& w : words)
        argv.push_back(w.c_str());
    argv.push_back(nullptr);
    return tok_run(words[0].c_str(), argv.data(), nullptr);
}

sw_table* pSW_installed_table = nullptr;
int SW_installed_count = 0;

namespace {

pthread_mutex_t swMutex;
const char* const vibDirs[2] = {"/var/db/esximg/vibs/", "/locker/packages/var/db/locker/vibs/"};

// The text between open and close within the line, cut to the field.
void between(const char* line, const char* open, const char* close, char* field, size_t width)
{
    const char* a = strstr(line, open);
    if (a == nullptr)
        return;
    a += strlen(open);
    const char* b = strstr(a, close);
    if (b == nullptr)
        return;
    size_t len = static_cast<size_t>(b - a);
    if (len >= width)
        len = width - 1;
    memcpy(field, a, len);
    field[len] = '\0';
}

void freeList(struct dirent** list, int n)
{
    for (int i = 0; i < n; ++i)
        free(list[i]);
    free(list);
}

} // namespace

int get_vib_list(struct dirent** entries, int count, sw_table* first, const char* directory)
{
    int filled = 0;
    for (int i = 0; i < count; ++i) {
        const char* name = entries[i]->d_name;
        if (name[0] == '.' || strstr(name, "orig") != nullptr || strstr(name, ".sig") != nullptr)
            continue;
        std::string path = tok_host_path((std::string(directory) + name).c_str());
        FILE* f = fopen(path.c_str(), "r");
        if (f == nullptr)
            continue;
        sw_table& r = first[filled++];
        char line[4096];
        while (fgets(line, sizeof line, f) != nullptr) {
            between(line, "<name>", "</name>", r.name, sizeof r.name);
            between(line, "<version>", "</version>", r.version, sizeof r.version);
            between(line, "<vendor>", "</vendor>", r.vendor, sizeof r.vendor);
            between(line, "<summary>", "</summary>", r.summary, sizeof r.summary);
            between(line, "<description>", "</description>", r.description, sizeof r.description);
            between(line, "<release-date>", "</release-date>", r.releasedate, sizeof r.releasedate);
            between(line, "<installdate>", "</installdate>", r.installdate, sizeof r.installdate);
            between(line, "<acceptance-level>", "</acceptance-level>", r.acceptancelevel, sizeof r.acceptancelevel);
            if (strstr(line, "<tag>driver") != nullptr)
                strcpy(r.swtag, "driver");
        }
        fclose(f);
    }
    return filled;
}

sw_table* get_software_installed_table(int* count)
{
    pthread_mutex_lock(&swMutex);
    free(pSW_installed_table);
    pSW_installed_table = nullptr;
    SW_installed_count = 0;
    struct dirent** lists[2] = {nullptr, nullptr};
    int n[2] = {0, 0};
    for (int d = 0; d < 2; ++d) {
        n[d] = scandir(tok_host_path(vibDirs[d]).c_str(), &lists[d], nullptr, alphasort);
        if (n[d] < 0)
            n[d] = 0;
    }
    if (n[0] + n[1] > 0)
        pSW_installed_table = static_cast<sw_table*>(calloc(static_cast<size_t>(n[0] + n[1]), sizeof(sw_table)));
    if (pSW_installed_table != nullptr)
        for (int d = 0; d < 2; ++d)
            SW_installed_count += get_vib_list(lists[d], n[d], pSW_installed_table + SW_installed_count, vibDirs[d]);
    for (int d = 0; d < 2; ++d)
        freeList(lists[d], n[d]);
    *count = SW_installed_count;
    sw_table* table = pSW_installed_table;
    pthread_mutex_unlock(&swMutex);
    return table;
}

void init_sw_installed_table()
{
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_ERRORCHECK);
    pthread_mutex_init(&swMutex, &attr);
    pthread_mutexattr_destroy(&attr);
    int count = 0;
    get_software_installed_table(&count);
}

int get_sw_entry(const char* name, sw_table* record)
{
    pthread_mutex_lock(&swMutex);
    int found = 0;
    for (int i = 0; i < SW_installed_count && !found; ++i) {
        if (strcmp(pSW_installed_table[i].name, name) == 0) {
            *record = pSW_installed_table[i];
            found = 1;
        }
    }
    pthread_mutex_unlock(&swMutex);
    return found;
}

void free_software_installed_table()
{
    pthread_mutex_lock(&swMutex);
    free(pSW_installed_table);
    pSW_installed_table = nullptr;
    SW_installed_count = 0;
    pthread_mutex_unlock(&swMutex);
}

void deinit_sw_installed_table()
{
    free_software_installed_table();
    pthread_mutex_destroy(&swMutex);
}

#ifndef TOKD_QOVUTIL_H
#define TOKD_QOVUTIL_H
// The management processor's environment variables over a channel device,
// the supported-system check and the syslog helpers, shared by the daemon
// and its tool.

#include <cstdint>
#include <sys/time.h>

struct KCS_REQPKT {
    uint8_t netFn;
    uint8_t command;
    const uint8_t* reqData;
    int reqLen;
    uint8_t* respData;
    int respLen;        // room in respData
    int* pRespLen;      // reply data length
    uint8_t* pCompCode; // completion code
};

extern int msg_seqno;
extern int debugMode;

int openMP();
void closeMP(int fd);
int getResponse(int fd, int command, void* req, int reqSize, void* resp, int respSize, int* respLen);
int OsKcsExecCmd_QUILL(int fd, KCS_REQPKT* pkt);
// One reply of exactly n bytes to the request of sequence number seq: its
// completion code and data go to the caller; 1 when it answers another.
int kcs_reply(const unsigned char* reply, int n, uint16_t seq, KCS_REQPKT* pkt);
// The value of a variable read's reply of exactly n bytes (status, size,
// data), when it fits the caller's buffer of len bytes and lies within
// the reply; false when the reply is too short to hold status and size.
bool nvram_read_reply(const uint8_t* resp, int n, void* data, int len, uint8_t* status, int* lenReturned);
// 0 when the request was answered with completion code 0 (*gotLen, when
// given, is then the count of reply bytes in resp), else 1.
int OsExecuteOEMNVRAMAccessCommand(int fd, const uint8_t* req, int reqLen, uint8_t* resp, int respLen,
                                   int* gotLen = nullptr);
int OsSetEV(int fd, const char* name, const void* data, int len, uint8_t* status);
int OsGetEV(int fd, const char* name, void* data, int len, uint8_t* status, int* lenReturned);
// One variable over a channel of its own. The read makes up to three
// exchanges a second apart and gives the status byte, or -1 when no channel
// opened or no exchange was done. The write gives 1 when no channel opened,
// else the exchange's result, with the status byte in *status.
int readMPVariable(const char* name, void* data, int len);
int writeMPVariable(const char* name, const void* data, int len, uint8_t* status);
int setPeriodicTrapInterval(uint32_t seconds);
uint32_t getPeriodicTrapInterval();
int system_is_supported(int generation);

// The management processor's own addresses and the enterprise-MIB file
// that names it (not used by the daemon or the tool). `text` holds at least
// 16 characters for IPv4 and 46 for IPv6.
int get_Lumo_IPv4(char* text);
int get_Lumo_IPv6(char* text, int* ipv6Enabled, int* ipv4Enabled);
int update_ent_mib_xml();

// The host's installed software bundles (not used by the daemon or the tool).
struct sw_table {
    char name[128];
    char version[128];
    char installdate[128];
    char releasedate[128];
    char vendor[128];
    char acceptancelevel[128];
    char summary[256];
    char description[256];
    char swtag[64];
};
struct dirent;
extern sw_table* pSW_installed_table;
extern int SW_installed_count;
void init_sw_installed_table();
sw_table* get_software_installed_table(int* count);
int get_vib_list(struct dirent** entries, int count, sw_table* first, const char* directory);
int get_sw_entry(const char* name, sw_table* record);
void free_software_installed_table();
void deinit_sw_installed_table();

char* _getTime();
void init_etime(struct timeval* start, struct timeval* now);
long _get_kern_uptime();
void getStr(char* text, int n);
void cleanStr(char* text);
// Runs a host command named by its absolute path, its words passed as the
// arguments (no shell); the wait status, or -1 when it cannot be run.
int qov_systemCmd(const char* command);
int family_is_supported();

void debugMsg(const char* format, ...) __attribute__((format(printf, 1, 2)));
void hlx_syslog(const char* format, ...) __attribute__((format(printf, 1, 2)));
void qov_syslog(const char* format, ...) __attribute__((format(printf, 1, 2)));

#endif

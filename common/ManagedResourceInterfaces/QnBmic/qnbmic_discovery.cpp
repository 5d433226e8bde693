// The board whitelist and the discovery of controllers behind device nodes.

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include "HostSeam.h"
#include "qnbmic_internal.h"
#include "qnsgio.h"

namespace {

// model_string has no room for a terminator when all 16 bytes are used, so it must be handled with
// model_string_len and memcmp, not as a C string.
struct WhitelistEntry {
    uint32_t board_id;
    char model_string[16];
    uint32_t model_string_len;
    WhitelistEntry* next;
};

// Nothing locks this list, so adding, freeing and discovery must not overlap between threads.
WhitelistEntry* whitelist = nullptr;
std::atomic<bool> hypervisor{false};

const char* const kVcissDir = "/dev/vciss";
const char* const kDevDir = "/dev";
const char* const kVmkDir = "/vmfs/devices/char/vmkdriver";

bool matchesSg(const char* name)
{
    int n = 0, used = 0;
    // sscanf does not count %n in its result, hence the comparison with 1. "sg3" passes; "sg3a"
    // stops at the 'a' and fails.
    return sscanf(name, "sg%d%n", &n, &used) == 1 && name[used] == '\0';
}

// name is prefix followed by fmt (which ends in %d markers); the numbers
// are stored and the whole name must be consumed.
bool matchesPattern(const std::string& name, const std::string& prefix, const char* fmt, int* a, int* b, int* c)
{
    if (name.compare(0, prefix.size(), prefix) != 0)
        return false;
    const char* rest = name.c_str() + prefix.size();
    // Stays -1 when sscanf stops before reaching %n, which the check below tests before using it
    // as an index.
    int used = -1;
    std::string f = std::string(fmt) + "%n";
    int x = 0, y = 0, z = 0, got;
    int want = 0;
    // The count of %d markers selects the sscanf call, since the pointers passed must match the
    // format. A format with more than three markers would not be served.
    for (const char* p = fmt; *p; ++p)
        if (p[0] == '%' && p[1] == 'd')
            ++want;
    if (want == 1)
        got = sscanf(rest, f.c_str(), &x, &used);
    else if (want == 2)
        got = sscanf(rest, f.c_str(), &x, &y, &used);
    else
        got = sscanf(rest, f.c_str(), &x, &y, &z, &used);
    // "c0d0p1" against "c%dd%d" yields both numbers but leaves "p1" over, so it is rejected.
    if (got != want || used < 0 || rest[used] != '\0')
        return false;
    if (a)
        *a = x;
    if (b)
        *b = y;
    if (c)
        *c = z;
    return true;
}

// An empty prefix under /dev also admits sg nodes; otherwise the name must follow the controller
// and drive pattern.
bool isCandidate(const std::string& dir, const std::string& name, const std::string& prefix)
{
    if (name == "." || name == "..")
        return false;
    if (prefix.empty() && dir.compare(0, 4, "/dev") == 0 && matchesSg(name.c_str()))
        return true;
    if (prefix == "qncb")
        return matchesPattern(name, "qncb", "%d", nullptr, nullptr, nullptr) ||
               matchesPattern(name, "qnvcb", "%d", nullptr, nullptr, nullptr) ||
               matchesPattern(name, "qndcb", "%d", nullptr, nullptr, nullptr);
    if (matchesPattern(name, prefix, "c%dd%dp%d", nullptr, nullptr, nullptr))
        return false;
    int c = 0, d = -1;
    // Drive 0 stands for the whole controller: c1d0 is a candidate, c1d1 is not, so a controller
    // is not listed once per logical drive.
    return matchesPattern(name, prefix, "c%dd%d", &c, &d, nullptr) && d == 0;
}

// The INQUIRY test of a SCSI generic node: a storage array controller of
// ours whose product id is a whitelisted model string.
bool passesSgTest(int fd)
{
    uint8_t inq[40];
    if (qnsgio_do_inquiry(fd, 0, inq, sizeof inq) != 0)
        return false;
    // The low five bits of byte 0 are the device type, bytes 8 to 15 the vendor and 16 to 31 the
    // product id.
    if ((inq[0] & 0x1F) != 0x0C || memcmp(inq + 8, "QN      ", 8) != 0)
        return false;
    for (WhitelistEntry* e = whitelist; e != nullptr; e = e->next)
        if (e->model_string_len == 16 && memcmp(inq + 16, e->model_string, 16) == 0)
            return true;
    return false;
}

void append(bmic_controller_address_t** head, bmic_controller_address_t* node)
{
    // Walking the link fields instead of the nodes treats an empty list like any other and keeps
    // the order of discovery.
    bmic_controller_address_t** p = head;
    while (*p != nullptr)
        p = &(*p)->next;
    *p = node;
}

void addCandidate(const std::string& path, bmic_controller_address_t** head)
{
    struct stat st;
    if (KAVHost::devLstat(path.c_str(), &st) != 0)
        return;
    // The type is checked before opening, so ordinary files and directories are never opened.
    if (!S_ISCHR(st.st_mode) && !S_ISBLK(st.st_mode))
        return;
    int fd = KAVHost::devOpen(path.c_str(), O_RDWR);
    if (fd < 0)
        return;
    bmic_identify_controller_t id;
    cobalt_error_info_t err;
    // The command path fills err only when the transport succeeded, so it is cleared first. Below,
    // both the return value and command_status must be zero before the reply counts.
    memset(&err, 0, sizeof err);
    uint8_t lun[8] = {0};
    bool ok = bmic_identify_controller(fd, lun, &id, &err) == 0 && err.command_status == 0 &&
              QnBmic::whitelisted(id);
    // Only a path that is exactly /dev/sg and a number takes the additional INQUIRY test; other
    // nodes pass on the identify reply alone.
    int n = 0, used = -1;
    if (ok && sscanf(path.c_str(), "/dev/sg%d%n", &n, &used) == 1 && path[used] == '\0')
        ok = passesSgTest(fd);
    KAVHost::devClose(fd);
    if (!ok)
        return;
    bmic_controller_address_t* node =
        static_cast<bmic_controller_address_t*>(calloc(1, sizeof(bmic_controller_address_t)));
    if (node == nullptr)
        return;
    snprintf(node->device_node, sizeof node->device_node, "%s", path.c_str());
    node->slot = 0xFFFF;
    append(head, node);
}

void examine(const std::string& dir, const std::vector<std::string>& entries, const std::string& prefix,
             bmic_controller_address_t** head)
{
    for (const std::string& e : entries)
        if (isCandidate(dir, e, prefix))
            addCandidate(dir + "/" + e, head);
}

// Returns 0 when the directory had a known layout and was scanned, even if no controller turned
// up, and non-zero otherwise.
int scanDirectory(const std::string& dir, bmic_controller_address_t** head)
{
    std::vector<std::string> entries;
    if (!QnBmic::sortedEntries(dir, entries))
        return -1;
    if (dir == kDevDir || dir == kVmkDir) {
        for (const char* prefix : {"vciss-", "qncb", "qnvcb", "qndcb"}) {
            examine(dir, entries, prefix, head);
            QnBmic::setHypervisor();
        }
        return 0;
    }
    // The two dot entries are included, so fewer than three means an empty directory. The name at
    // index 2 then decides the layout, which relies on the sorting in sortedEntries.
    if (entries.size() < 3)
        return -1;
    const std::string& first = entries[2];
    if (first == "c0d0") {
        examine(dir, entries, "", head);
        return 0;
    }
    if (first == "host0" || first == "disc0") {
        // One subdirectory per controller. Results are 0 or negative, so the sum is 0 only if
        // every subdirectory was scanned.
        int sum = 0;
        for (const std::string& e : entries)
            if (e != "." && e != "..")
                sum += scanDirectory(dir + "/" + e, head);
        return sum;
    }
    return -1;
}

int scanSgNodes(bmic_controller_address_t** head)
{
    std::vector<std::string> entries;
    if (!QnBmic::sortedEntries(kDevDir, entries))
        return -1;
    // Filtering first matters because the empty prefix would also let isCandidate accept plain
    // names such as c0d0 in /dev.
    std::vector<std::string> sg;
    for (const std::string& e : entries)
        if (matchesSg(e.c_str()))
            sg.push_back(e);
    examine(kDevDir, sg, "", head);
    return 0;
}

} // namespace

namespace QnBmic {

bool whitelisted(const bmic_identify_controller_t& id)
{
    // An empty whitelist admits every board; the first entry added turns the filter on.
    if (whitelist == nullptr)
        return true;
    uint32_t board = bmic32_to_cpu(&id.board_id);
    for (WhitelistEntry* e = whitelist; e != nullptr; e = e->next)
        if (e->board_id == board)
            return true;
    return false;
}

bool sortedEntries(const std::string& dir, std::vector<std::string>& out)
{
    out.clear();
    // hostPath is applied here for the directory only, so callers pass and get back unmapped
    // names.
    DIR* d = opendir(KAVHost::hostPath(dir).c_str());
    if (d == nullptr)
        return false;
    while (struct dirent* e = readdir(d))
        out.push_back(e->d_name);
    closedir(d);
    std::sort(out.begin(), out.end(),
              [](const std::string& a, const std::string& b) { return strcmp(a.c_str(), b.c_str()) < 0; });
    return true;
}

// The flag is raised but never lowered. bmic_logical_drive_os_name chooses its paths by it, so its
// outcome depends on discovery having run before.
void setHypervisor() { hypervisor = true; }
bool onHypervisor() { return hypervisor.load(); }

} // namespace QnBmic

extern "C" {

// A board id already listed returns 0 and keeps its first model string; -1 means that memory ran
// out.
int bmic_whitelist_add_board(uint32_t board_id, const char* model_string, uint32_t len)
{
    for (WhitelistEntry* e = whitelist; e != nullptr; e = e->next)
        if (e->board_id == board_id)
            return 0;
    WhitelistEntry* e = static_cast<WhitelistEntry*>(calloc(1, sizeof(WhitelistEntry)));
    if (e == nullptr)
        return -1;
    e->board_id = board_id;
    // Longer strings are cut to 16 bytes. model_string needs no terminator but must have n
    // readable bytes.
    uint32_t n = len > 16 ? 16 : len;
    if (model_string != nullptr)
        memcpy(e->model_string, model_string, n);
    e->model_string_len = n;
    e->next = whitelist;
    whitelist = e;
    return 0;
}

void bmic_free_whitelist(void)
{
    while (whitelist != nullptr) {
        WhitelistEntry* n = whitelist->next;
        free(whitelist);
        whitelist = n;
    }
}

int bmic_running_on_hypervisor(void) { return QnBmic::onHypervisor() ? 1 : 0; }

// The old value of *head is overwritten, not freed, so an earlier list must be released first.
int bmic_discover_controllers(bmic_controller_address_t** head)
{
    if (head == nullptr)
        return -1;
    *head = nullptr;
    int dirs = scanDirectory(kVcissDir, head);
    // The bitwise or makes both scans run, where a logical or would skip the second after a
    // failure of the first.
    if (dirs != 0)
        dirs = scanDirectory(kDevDir, head) | scanDirectory(kVmkDir, head);
    int sg = scanSgNodes(head);
    // Fails only when both kinds of scan failed; success can still come with an empty list.
    return (dirs != 0 && sg != 0) ? -1 : 0;
}

int bmic_qndcb_discover_controllers(bmic_controller_address_t** head)
{
    if (head == nullptr)
        return -1;
    *head = nullptr;
    int result = 0;
    for (const char* dir : {kDevDir, kVmkDir}) {
        std::vector<std::string> entries;
        int r = -1;
        if (QnBmic::sortedEntries(dir, entries)) {
            for (const std::string& e : entries) {
                if (e == "." || e == "..")
                    continue;
                if (matchesPattern(e, "qndcb", "%d", nullptr, nullptr, nullptr) ||
                    matchesPattern(e, "qnvcb", "%d", nullptr, nullptr, nullptr)) {
                    QnBmic::setHypervisor();
                    addCandidate(std::string(dir) + "/" + e, head);
                    // Records that a matching name exists, whether or not addCandidate accepted
                    // the node. The break limits each directory to its first match.
                    r = 0;
                    break;
                }
            }
        }
        result |= r;
    }
    return result;
}

void bmic_free_controller_list(bmic_controller_address_t** head)
{
    if (head == nullptr)
        return;
    bmic_controller_address_t* p = *head;
    while (p != nullptr) {
        // The link is read before the node is freed. Clearing *head afterwards makes a second call
        // do nothing.
        bmic_controller_address_t* n = p->next;
        free(p);
        p = n;
    }
    *head = nullptr;
}

} // extern "C"

// Look-ups beside the commands: the device node of a logical drive and the
// driver of a board.

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <vector>

#include "HostSeam.h"
#include "qnbmic_internal.h"

namespace {

// Whether the open node is the volume with this unique id: its LUN id from
// the driver, then the volume's identification page through that LUN.
bool sameVolume(int fd, const uint8_t* uid)
{
    bmic_logvol_info_ioctl_t info;
    memset(&info, 0, sizeof info);
    if (KAVHost::devIoctl(fd, BMIC_IOCTL_GETLUNINFO, &info) != 0)
        return false;
    // Keeps the low 30 bits and forces the top two to 01, the form of a logical volume address.
    // LunID 2 becomes 0x40000002 and is laid out low byte first as 02 00 00 40.
    uint32_t v = (info.LunID & 0x3FFFFFFF) | 0x40000000;
    uint8_t lun[8] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                      static_cast<uint8_t>(v >> 24), 0, 0, 0, 0};
    uint8_t page[64];
    memset(page, 0, sizeof page);
    cobalt_error_info_t err;
    memset(&err, 0, sizeof err);
    if (bmic_inquiry(fd, lun, 0x83, page, sizeof page, &err) != 0)
        return false;
    // Page 0x83 starts with a 4-byte page header and a 4-byte descriptor header, so the first
    // identifier begins at byte 8. uid must point to 16 bytes.
    return memcmp(page + 8, uid, 16) == 0;
}

// A node that cannot be opened counts as no match, which lets the search go on to the next one.
bool tryNode(const std::string& path, const uint8_t* uid)
{
    int fd = KAVHost::devOpen(path.c_str(), O_RDWR);
    if (fd < 0)
        return false;
    bool same = sameVolume(fd, uid);
    KAVHost::devClose(fd);
    return same;
}

// found is written only on success. Names do not decide the match: each candidate is opened and
// its volume id compared.
bool searchDir(const std::string& dir, const uint8_t* uid, bool hyper, std::string& found)
{
    std::vector<std::string> entries;
    if (!QnBmic::sortedEntries(dir, entries) || entries.size() < 3)
        return false;
    if (entries[2] == "c0d0" || hyper) {
        for (const std::string& e : entries) {
            if (e == "." || e == "..")
                continue;
            // On a hypervisor the directory searched is /dev itself, so other devices are skipped
            // by name before anything is opened.
            if (hyper && e.compare(0, 6, "vciss-") != 0)
                continue;
            if (tryNode(dir + "/" + e, uid)) {
                found = dir + "/" + e;
                return true;
            }
        }
        return false;
    }
    if (entries[2] == "host0" || entries[2] == "disc0")
        return searchDir(dir + "/" + entries[2], uid, hyper, found);
    return false;
}

} // namespace

extern "C" {

// Reads the volume's unique id through the controller, tries the usual paths built from the
// controller number, then falls back to searching the directory. After the argument check, a
// failure leaves name empty.
int bmic_logical_drive_os_name(int fd, const char* ctlr_node, const uint8_t* lun, int ld, char* name,
                               uint32_t namesize)
{
    if (ctlr_node == nullptr || name == nullptr || namesize == 0)
        return -1;
    name[0] = '\0';
    bmic_identify_logical_drive_t id;
    cobalt_error_info_t err;
    memset(&err, 0, sizeof err);
    if (bmic_identify_logical_drive(fd, lun, ld, &id, &err) != 0 || err.command_status != 0)
        return -1;
    bool hyper = QnBmic::onHypervisor();
    int ctlr = -1;
    std::string node(ctlr_node);
    std::string prefix = hyper ? "/vmfs/devices/char/vmkdriver/vciss-" : "/dev/vciss/";
    // Only the controller number is kept; %*d is neither stored nor counted, hence the comparison
    // with 1. "/dev/vciss/c1d0" gives 1, while an sg node gives -1.
    if (node.compare(0, prefix.size(), prefix) != 0 || sscanf(node.c_str() + prefix.size(), "c%dd%*d", &ctlr) != 1)
        return -1;
    char buf[1024];
    std::vector<std::string> tries;
    // Controller 1 and drive 2 give /dev/vciss/c1d2, or /dev/vciss-c1d2 on a hypervisor.
    snprintf(buf, sizeof buf, "%s/%sc%dd%d", hyper ? "/dev" : "/dev/vciss", hyper ? "vciss-" : "", ctlr, ld);
    tries.push_back(buf);
    snprintf(buf, sizeof buf, "%s/host%d/c%dd%d", "/dev/vciss", ctlr, ctlr, ld);
    tries.push_back(buf);
    snprintf(buf, sizeof buf, "%s/disc%d/c%dd%d", "/dev/vciss", ctlr, ctlr, ld);
    tries.push_back(buf);
    std::string found;
    // The first path that opens ends the loop, matching or not; on a mismatch found stays empty
    // and the directory search takes over.
    for (const std::string& p : tries) {
        int f = KAVHost::devOpen(p.c_str(), O_RDWR);
        if (f < 0)
            continue;
        bool same = sameVolume(f, id.unique_volume_id);
        KAVHost::devClose(f);
        if (same)
            found = p;
        break;
    }
    if (found.empty() && !searchDir(hyper ? "/dev" : "/dev/vciss", id.unique_volume_id, hyper, found))
        return -1;
    // A path longer than namesize - 1 is cut, and the call still returns 0.
    snprintf(name, namesize, "%s", found.c_str());
    return 0;
}

// Both output buffers must hold at least 32 bytes. A board without a driver entry still returns 0,
// with both strings empty, so callers must check the strings.
int bmic_identify_driver_info(uint32_t board_id, char* driver_name, char* driver_version)
{
    if (driver_name == nullptr || driver_version == nullptr)
        return -1;
    driver_name[0] = driver_version[0] = '\0';
    char want[16];
    // Lower-case hex padded to eight digits, because the comparison with the file's text is exact:
    // 0x1234 becomes "0x00001234".
    snprintf(want, sizeof want, "0x%08x", board_id);
    std::vector<std::string> drivers;
    if (!QnBmic::sortedEntries("/proc/driver", drivers))
        return -1;
    for (const std::string& d : drivers) {
        if (d == "." || d == "..")
            continue;
        std::string dir = "/proc/driver/" + d;
        std::vector<std::string> files;
        if (!QnBmic::sortedEntries(dir, files))
            continue;
        for (const std::string& f : files) {
            if (f == "." || f == "..")
                continue;
            FILE* fp = fopen(KAVHost::hostPath(dir + "/" + f).c_str(), "r");
            if (fp == nullptr)
                continue;
            char line[128];
            std::string board;
            bool done = false;
            // The board line has to precede the version line, since the version is accepted only
            // if the board read so far matches. A mismatch at a version line gives up the file.
            while (!done && fgets(line, sizeof line, fp) != nullptr) {
                if (strstr(line, "Board ID:") != nullptr) {
                    char* s = strchr(line, ':') + 1;
                    // Text from a second colon onwards is cut off, leaving just the id to be
                    // trimmed and compared.
                    char* e = strchr(s, ':');
                    if (e != nullptr)
                        *e = '\0';
                    board = lrtrim(s);
                } else if (const char* v = strstr(line, "Driver Version:")) {
                    if (board != want) {
                        done = true;
                        continue;
                    }
                    char* s = strchr(const_cast<char*>(v), ':') + 1;
                    snprintf(driver_version, 32, "%s", lrtrim(s));
                    snprintf(driver_name, 32, "%s", d.c_str());
                    // The early return bypasses the fclose after the loop, so the file is closed
                    // here.
                    fclose(fp);
                    return 0;
                }
            }
            fclose(fp);
        }
    }
    return 0;
}

} // extern "C"

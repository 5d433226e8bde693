#include "TokLog.h"
#include "TokHost.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

char tok_rev_file[256] = "/opt/qov/tok_rev.text";
char stop_tok_rev[256] = "/opt/qov/stop_tok_rev.text";
char tok_rev_lock[256] = "/opt/qov/tok_rev.lock";
const char* const tokRevFile = "tok_rev.text";
const char* const stoptokRevFile = "stop_tok_rev.text";
const char* const tokRevLockFile = "tok_rev.lock";
const char* const tokEV = "VLHVM6";
const char* const qovDir = "/opt/qov";
int reverse_mode = 0;
int debug_mode = 0;
int debug_quill = 0;
int debug_agentx = 0;

static void vlog(int priority, const char* format, va_list ap)
{
    char text[TOK_LOG_MAX + 1];
    vsnprintf(text, sizeof text, format, ap);
    tok_syslog(reverse_mode ? "tokd_rev" : "tokd", priority, text);
}

void toklog(int priority, const char* format, ...)
{
    va_list ap;
    va_start(ap, format);
    vlog(priority, format, ap);
    va_end(ap);
}

void debuglog(const char* format, ...)
{
    if (!debug_mode)
        return;
    va_list ap;
    va_start(ap, format);
    vlog(LOG_INFO, format, ap);
    va_end(ap);
}

void dump_raw(const void* bytes, int count)
{
    const unsigned char* p = static_cast<const unsigned char*>(bytes);
    int whole = count / 16, rest = count % 16;
    debuglog("dump_raw(): size of buf is [%d], count1 [%d], count2 [%d]\n", count, whole, rest);
    if (!debug_mode || p == nullptr)
        return;
    for (int line = 0; line < whole; ++line) {
        const unsigned char* b = p + line * 16;
        debuglog("%02x%02x%02x%02x %02x%02x%02x%02x %02x%02x%02x%02x %02x%02x%02x%02x\n", b[0], b[1], b[2],
                 b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
    }
    if (rest != 0) {
        char text[16 * 3 + 2] = "";
        for (int i = 0; i < rest; ++i)
            snprintf(text + i * 3, 4, "%02x ", p[whole * 16 + i]);
        debuglog("%s\n", text);
    }
}

static int rootOwned(const char* path)
{
    struct stat st;
    return lstat(tok_host_path(path).c_str(), &st) == 0 && st.st_uid == 0;
}

void init_debug_mode()
{
    debug_mode = rootOwned("/tmp/tokd.text");
    debug_quill = rootOwned("/tmp/quill.text");
    debug_agentx = rootOwned("/tmp/agentx.text");
}

void init_state_paths()
{
    snprintf(tok_rev_file, sizeof tok_rev_file, "%s/%s", qovDir, tokRevFile);
    snprintf(stop_tok_rev, sizeof stop_tok_rev, "%s/%s", qovDir, stoptokRevFile);
    snprintf(tok_rev_lock, sizeof tok_rev_lock, "%s/%s", qovDir, tokRevLockFile);
}

int tok_rev_running()
{
    return access(tok_host_path(tok_rev_file).c_str(), F_OK) == 0;
}

namespace {

// A lock of the open file, not of the process: the relay's forks share it,
// and it goes only with the last of them.
struct flock wholeFile(short type)
{
    struct flock l;
    memset(&l, 0, sizeof l);
    l.l_type = type;
    l.l_whence = SEEK_SET;
    return l;
}

int revLockFd = -1;

} // namespace

int tok_rev_hold()
{
    if (revLockFd >= 0)
        return 1;
    int fd = open(tok_host_path(tok_rev_lock).c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    struct flock l = wholeFile(F_WRLCK);
    if (fcntl(fd, F_OFD_SETLK, &l) != 0) {
        int e = errno;
        bool held = e == EAGAIN || e == EACCES;
        close(fd);
        errno = e;
        return held ? 0 : -1;
    }
    revLockFd = fd;
    return 1;
}

int tok_rev_locked()
{
    int fd = open(tok_host_path(tok_rev_lock).c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        // Every relay holds the file it made, so none runs without it; a
        // file that is there but cannot be opened (a link, no rights) may
        // be locked by one all the same.
        if (errno == ENOENT)
            return 0;
        return -1;
    }
    struct flock l = wholeFile(F_WRLCK);
    int rc = fcntl(fd, F_OFD_GETLK, &l);
    int e = errno;
    close(fd);
    if (rc != 0) {
        errno = e;
        return -1;
    }
    return l.l_type != F_UNLCK ? 1 : 0;
}

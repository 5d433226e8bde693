#include "KAVExecutiveToken.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include "HostSeam.h"

namespace KAV {
namespace ExecutiveToken {

const char* const argumentName = "ExecutiveToken";

namespace {

const char* const tokenDir = "/var/run";
const char* const tokenFile = "/var/run/kavexecutive.token";
const size_t tokenBytes = 16;

bool sameText(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (size_t i = 0; i < a.size(); i++)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

} // namespace

std::string issue()
{
    unsigned char raw[tokenBytes];
    size_t got = 0;
    while (got < sizeof raw) {
        ssize_t n = getrandom(raw + got, sizeof raw - got, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return std::string();
        got += static_cast<size_t>(n);
    }
    static const char hex[] = "0123456789abcdef";
    std::string token;
    for (unsigned char c : raw) {
        token += hex[c >> 4];
        token += hex[c & 15];
    }
    // Written beside the file and renamed over it, so that a reader sees
    // the old token or the new one, never a part.
    // A system root without the run-time directory gets one.
    if (mkdir(KAVHost::hostPath(tokenDir).c_str(), 0755) != 0 && errno != EEXIST)
        return std::string();
    std::string path = KAVHost::hostPath(tokenFile);
    std::string tmp = path + ".new";
    unlink(tmp.c_str());
    int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return std::string();
    bool ok = write(fd, token.data(), token.size()) == static_cast<ssize_t>(token.size());
    ok = close(fd) == 0 && ok;
    if (!ok || rename(tmp.c_str(), path.c_str()) != 0) {
        unlink(tmp.c_str());
        return std::string();
    }
    return token;
}

std::string current()
{
    int fd = open(KAVHost::hostPath(tokenFile).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return std::string();
    struct stat st;
    char buf[2 * tokenBytes + 1];
    ssize_t n = -1;
    // Only a regular file of this user that nobody else may read or write.
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) == 0)
        n = read(fd, buf, sizeof buf);
    close(fd);
    if (n != static_cast<ssize_t>(2 * tokenBytes))
        return std::string();
    return std::string(buf, static_cast<size_t>(n));
}

bool carriedBy(const CmpiCpp::CmpiArgs& in)
{
    std::string stored = current();
    if (stored.empty())
        return false;
    try {
        CmpiCpp::CmpiData d = in.getArg(argumentName);
        if (d.isNull() || d.isArray() || d.getType() != CMPI_string)
            return false;
        return sameText(static_cast<std::string>(d), stored);
    } catch (const CmpiCpp::CmpiStatus&) {
        return false;
    }
}

void addTo(CmpiCpp::CmpiArgs& in)
{
    std::string token = current();
    if (!token.empty())
        in.addArg(argumentName, token);
}

} // namespace ExecutiveToken
} // namespace KAV

#ifndef CIMOM_CIMXML_TESTS_HANDSHAKES_H
#define CIMOM_CIMXML_TESTS_HANDSHAKES_H
// What the front's tests and benchmarks of stalled TLS handshakes share.

#include <cstddef>
#include <dirent.h>
#include <sys/socket.h>

namespace {

// The descriptors this process has open.
inline size_t openDescriptors()
{
    size_t n = 0;
    if (DIR* d = opendir("/proc/self/fd")) {
        while (dirent* e = readdir(d))
            n += e->d_name[0] != '.';
        closedir(d);
    }
    return n;
}

// Sends the first few bytes of a client hello (of a handshake record of
// 512 bytes), as a client that stalls in the handshake leaves it.
inline bool halfHello(int fd)
{
    const unsigned char hello[] = {0x16, 0x03, 0x01, 0x02, 0x00, 0x01, 0x00, 0x01, 0xfc, 0x03, 0x03};
    return send(fd, hello, sizeof hello, MSG_NOSIGNAL | MSG_DONTWAIT) == static_cast<ssize_t>(sizeof hello);
}

} // namespace

#endif

#ifndef CIMOM_CIMXML_TESTS_HANDSHAKES_H
#define CIMOM_CIMXML_TESTS_HANDSHAKES_H
// What the front's tests and benchmarks of TLS handshakes share.

#include <arpa/inet.h>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <dirent.h>
#include <string>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <gnutls/gnutls.h>

#include "AnswerRead.h"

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

// A real TLS client (that does not check the certificate): connected and
// through its handshake, or failed().
class TlsClient {
public:
    explicit TlsClient(int port)
    {
        _fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr = {};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<uint16_t>(port));
        inet_pton(AF_INET, "127.0.0.1", &addr.sin_addr);
        timeval guard = {10, 0};
        setsockopt(_fd, SOL_SOCKET, SO_RCVTIMEO, &guard, sizeof guard);
        setsockopt(_fd, SOL_SOCKET, SO_SNDTIMEO, &guard, sizeof guard);
        gnutls_certificate_allocate_credentials(&_creds);
        gnutls_init(&_session, GNUTLS_CLIENT);
        gnutls_set_default_priority(_session);
        gnutls_credentials_set(_session, GNUTLS_CRD_CERTIFICATE, _creds);
        gnutls_transport_set_int(_session, _fd);
        gnutls_transport_set_push_function(_session, [](gnutls_transport_ptr_t fd, const void* data, size_t size) {
            return ::send(static_cast<int>(reinterpret_cast<intptr_t>(fd)), data, size, MSG_NOSIGNAL);
        });
        gnutls_handshake_set_timeout(_session, 10000);
        if (connect(_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
            return;
        int r;
        do
            r = gnutls_handshake(_session);
        while (r < 0 && !gnutls_error_is_fatal(r));
        _up = r == 0;
    }
    ~TlsClient()
    {
        gnutls_deinit(_session);
        gnutls_certificate_free_credentials(_creds);
        close(_fd);
    }
    bool failed() const { return !_up; }
    bool put(const std::string& bytes)
    {
        return _up && gnutls_record_send(_session, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    }
    // The answer to the request (read whole by its length), or "" when
    // it failed.
    std::string request(const std::string& bytes)
    {
        std::string out;
        if (!put(bytes))
            return out;
        char buf[4096];
        ssize_t n;
        std::string answer;
        while (!wholeAnswer(out, answer)) {
            if ((n = gnutls_record_recv(_session, buf, sizeof buf)) <= 0)
                return out;
            out.append(buf, static_cast<size_t>(n));
        }
        return answer;
    }

private:
    int _fd;
    bool _up = false;
    gnutls_certificate_credentials_t _creds;
    gnutls_session_t _session;
};

} // namespace

#endif

// The client's side of the object manager's socket.

#include "CimClient.h"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "HostSeam.h"

namespace CmpiCpp {

namespace {

bool writeAll(int fd, const char* p, size_t n)
{
    while (n > 0) {
        ssize_t w = ::send(fd, p, n, MSG_NOSIGNAL);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return false;
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

bool readAll(int fd, char* p, size_t n)
{
    while (n > 0) {
        ssize_t r = ::recv(fd, p, n, 0);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return false;
        p += r;
        n -= static_cast<size_t>(r);
    }
    return true;
}

} // namespace

bool writeMessage(int fd, const std::string& text)
{
    if (text.size() > maxMessage)
        return false;
    uint32_t n = static_cast<uint32_t>(text.size());
    unsigned char head[4] = {static_cast<unsigned char>(n >> 24), static_cast<unsigned char>(n >> 16),
                             static_cast<unsigned char>(n >> 8), static_cast<unsigned char>(n)};
    return writeAll(fd, reinterpret_cast<const char*>(head), 4) && writeAll(fd, text.data(), text.size());
}

bool readMessage(int fd, std::string& text)
{
    unsigned char head[4];
    if (!readAll(fd, reinterpret_cast<char*>(head), 4))
        return false;
    uint32_t n = (uint32_t(head[0]) << 24) | (uint32_t(head[1]) << 16) | (uint32_t(head[2]) << 8) | head[3];
    if (n > maxMessage)
        return false;
    text.resize(n);
    return n == 0 || readAll(fd, &text[0], n);
}

std::string CimClient::defaultSocket()
{
    return KAVHost::hostPath("/var/run/kavcimom.sock");
}

CimClient::CimClient(const std::string& socketPath) : _fd(-1)
{
    sockaddr_un addr;
    memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    if (socketPath.size() >= sizeof addr.sun_path)
        throw CmpiStatus(CMPI_RC_ERR_FAILED, "socket path too long: " + socketPath);
    memcpy(addr.sun_path, socketPath.c_str(), socketPath.size() + 1);
    _fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (_fd < 0)
        throw CmpiStatus(CMPI_RC_ERR_FAILED, std::string("socket: ") + strerror(errno));
    if (connect(_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        int e = errno;
        close(_fd);
        _fd = -1;
        throw CmpiStatus(CMPI_RC_ERR_FAILED,
                         "cannot reach the object manager at " + socketPath + ": " + strerror(e));
    }
}

CimClient::~CimClient()
{
    if (_fd >= 0)
        close(_fd);
}

void CimClient::send(const nlohmann::json& request)
{
    if (!writeMessage(_fd, request.dump()))
        throw CmpiStatus(CMPI_RC_ERR_FAILED, "the object manager closed the connection");
}

bool CimClient::receive(nlohmann::json& message)
{
    std::string text;
    if (!readMessage(_fd, text))
        return false;
    message = nlohmann::json::parse(text, nullptr, false);
    if (message.is_discarded())
        throw CmpiStatus(CMPI_RC_ERR_FAILED, "the object manager sent a malformed answer");
    return true;
}

nlohmann::json CimClient::call(const nlohmann::json& request)
{
    send(request);
    nlohmann::json answer;
    if (!receive(answer))
        throw CmpiStatus(CMPI_RC_ERR_FAILED, "the object manager closed the connection");
    if (!answer.value("ok", false))
        throw CmpiStatus(answer.value("code", int(CMPI_RC_ERR_FAILED)), answer.value("message", std::string()));
    return answer;
}

} // namespace CmpiCpp

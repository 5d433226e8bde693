// The client's side of the object manager's socket.

#include "CimClient.h"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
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
    KAVHost::UnixSocketAddress addr(socketPath);
    if (!addr.valid())
        throw CmpiStatus(CMPI_RC_ERR_FAILED, addr.error());
    _fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (_fd < 0)
        throw CmpiStatus(CMPI_RC_ERR_FAILED, std::string("socket: ") + strerror(errno));
    if (connect(_fd, addr.get(), addr.size()) != 0) {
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

namespace {

const char* const itemKeys[] = {"instances", "paths"};

} // namespace

bool mergePiece(nlohmann::json& whole, nlohmann::json&& piece)
{
    bool last = !piece.value("more", false);
    if (whole.is_null()) {
        whole = std::move(piece);
    } else {
        for (const char* key : itemKeys) {
            auto it = piece.find(key);
            if (it == piece.end() || !it->is_array())
                continue;
            nlohmann::json& into = whole[key];
            if (!into.is_array())
                into = nlohmann::json::array();
            for (nlohmann::json& item : *it)
                into.push_back(std::move(item));
            piece.erase(it);
        }
        for (auto& kv : piece.items())
            whole[kv.key()] = std::move(kv.value());
    }
    if (last)
        whole.erase("more");
    return last;
}

bool CimClient::receivePiece(const std::function<void(const std::string& key, nlohmann::json& item)>& onItem,
                             nlohmann::json& last)
{
    nlohmann::json piece;
    if (!receive(piece) || !piece.is_object())
        throw CmpiStatus(CMPI_RC_ERR_FAILED, "the object manager closed the connection");
    return takePiece(piece, onItem, last);
}

bool CimClient::takePiece(nlohmann::json& piece,
                          const std::function<void(const std::string& key, nlohmann::json& item)>& onItem,
                          nlohmann::json& last)
{
    for (const char* key : itemKeys) {
        auto it = piece.find(key);
        if (it == piece.end() || !it->is_array())
            continue;
        for (nlohmann::json& item : *it)
            onItem(key, item);
        piece.erase(it);
    }
    if (piece.value("more", false))
        return false;
    if (!piece.value("ok", false))
        throw CmpiStatus(piece.value("code", int(CMPI_RC_ERR_FAILED)), piece.value("message", std::string()));
    last = std::move(piece);
    return true;
}

nlohmann::json CimClient::stream(const nlohmann::json& request,
                                 const std::function<void(const std::string& key, nlohmann::json& item)>& onItem)
{
    send(request);
    nlohmann::json last;
    while (!receivePiece(onItem, last)) {
    }
    return last;
}

nlohmann::json CimClient::call(const nlohmann::json& request)
{
    send(request);
    nlohmann::json answer;
    for (;;) {
        nlohmann::json piece;
        if (!receive(piece) || !piece.is_object())
            throw CmpiStatus(CMPI_RC_ERR_FAILED, "the object manager closed the connection");
        if (mergePiece(answer, std::move(piece)))
            break;
    }
    if (!answer.value("ok", false))
        throw CmpiStatus(answer.value("code", int(CMPI_RC_ERR_FAILED)), answer.value("message", std::string()));
    return answer;
}

} // namespace CmpiCpp

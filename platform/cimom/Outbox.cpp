#include "Outbox.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>

#include "CimClient.h"
#include "HostSeam.h"
#include "ObjectManager.h"

namespace Cimom {

namespace {

// A socket that takes nothing is tried again this often while it is
// waited for: a peer that shuts its reading side wakes no poll for
// writing, but the next send fails at once.
constexpr int probeMs = 100;

} // namespace

Outbox::Outbox(int fd, std::atomic<size_t>& all, size_t most, int64_t stallMs, std::function<void()> waits)
    : _fd(fd), _all(all), _most(most), _stallMs(std::max<int64_t>(1, stallMs)), _waits(std::move(waits))
{
}

Outbox::~Outbox()
{
    charge(0);
}

Outbox::Result Outbox::put(const std::string& text, const std::function<bool()>& mayWait)
{
    if (text.size() > CmpiCpp::maxMessage)
        return Gone;
    uint32_t n = htonl(static_cast<uint32_t>(text.size()));
    size_t sent = 0;
    if (_held.empty()) {
        // Nothing before it: its length and text go in one write, straight
        // from the text, and only what the socket did not take is held.
        iovec parts[2] = {{&n, 4}, {const_cast<char*>(text.data()), text.size()}};
        msghdr m = {};
        m.msg_iov = parts;
        m.msg_iovlen = 2;
        ssize_t w;
        do
            w = sendmsg(_fd, &m, MSG_NOSIGNAL | MSG_DONTWAIT);
        while (w < 0 && errno == EINTR);
        if (w < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            return Gone;
        sent = w > 0 ? static_cast<size_t>(w) : 0;
        if (sent == 4 + text.size()) {
            charge(0);
            return Sent;
        }
    }
    // Each message held as it came, so that what is held never grows past
    // its charge as one buffer would (by doubling, or by what was sent).
    std::string message;
    message.reserve(4 + text.size());
    message.append(reinterpret_cast<const char*>(&n), 4);
    message += text;
    _bytes += message.size();
    _held.push_back(std::move(message));
    if (sent > 0)
        _at = sent; // (the only one held: the socket took its beginning)
    else if (!send())
        return Gone;
    size_t left = _bytes - _at;
    if (left <= _charged || take(left - _charged)) {
        charge(left);
        return Sent;
    }
    for (int64_t lastTaken = KAVHost::monotonicMs();;) {
        if (!mayWait()) {
            // (Not begun on the socket: it goes no further. Begun, it is
            // the one partly sent, and goes whole.)
            if (!(_held.size() == 1 && _at > 0)) {
                _bytes -= _held.back().size();
                _held.pop_back();
            }
            return Full;
        }
        if (_waits)
            _waits();
        if (!waitForSocket(lastTaken))
            return Gone;
        left = _bytes - _at;
        if (left <= _charged || take(left - _charged)) {
            charge(left);
            return Sent;
        }
    }
}

bool Outbox::flush()
{
    bool ok = send();
    if (ok && !_held.empty())
        for (int64_t lastTaken = KAVHost::monotonicMs(); ok && !_held.empty();)
            ok = waitForSocket(lastTaken);
    size_t held = _bytes;
    _held.clear();
    _bytes = 0;
    _at = 0;
    charge(0);
    if (held >= (1u << 20))
        giveBackFreed(held);
    return ok;
}

void Outbox::client(std::shared_ptr<std::atomic<size_t>> held)
{
    if (held == _client)
        return;
    if (_client)
        *_client -= _charged;
    if (held)
        *held += _charged;
    _client = std::move(held);
}

bool Outbox::send()
{
    while (!_held.empty()) {
        const std::string& m = _held.front();
        ssize_t w = ::send(_fd, m.data() + _at, m.size() - _at, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (w < 0 && errno == EINTR)
            continue;
        if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return true;
        if (w <= 0)
            return false;
        _at += static_cast<size_t>(w);
        if (_at == m.size()) {
            _bytes -= m.size();
            _held.pop_front();
            _at = 0;
        }
    }
    return true;
}

bool Outbox::waitForSocket(int64_t& lastTaken)
{
    int64_t now = KAVHost::monotonicMs();
    if (now - lastTaken >= _stallMs) {
        _stalled = true;
        return false;
    }
    pollfd p = {_fd, POLLOUT, 0};
    int slice = static_cast<int>(std::min<int64_t>(probeMs, lastTaken + _stallMs - now));
    if (poll(&p, 1, slice) < 0 && errno != EINTR)
        return false;
    size_t left = _bytes - _at;
    if (!send())
        return false;
    if (_bytes - _at < left)
        lastTaken = KAVHost::monotonicMs();
    return true;
}

namespace {

// Adds more to held while it stays within most.
bool takeFrom(std::atomic<size_t>& held, size_t more, size_t most)
{
    size_t now = held.load();
    do {
        if (now + more > most)
            return false;
    } while (!held.compare_exchange_weak(now, now + more));
    return true;
}

} // namespace

bool Outbox::take(size_t more)
{
    if (_charged + more > _most / 4)
        return false;
    if (_client && !takeFrom(*_client, more, _most / 2))
        return false;
    if (!takeFrom(_all, more, _most)) {
        if (_client)
            *_client -= more;
        return false;
    }
    _charged += more;
    return true;
}

void Outbox::charge(size_t bytes)
{
    if (bytes < _charged) {
        _all -= _charged - bytes;
        if (_client)
            *_client -= _charged - bytes;
        _charged = bytes;
    }
}

} // namespace Cimom

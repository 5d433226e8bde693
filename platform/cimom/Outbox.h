#ifndef CIMOM_OUTBOX_H
#define CIMOM_OUTBOX_H
// The messages of one connection's answers on their way to its client.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

namespace Cimom {

// Each message is sent at once as far as the socket takes it; the rest is
// held, charged to the bytes all connections hold (all, at most `most`),
// within this connection's share of them (a quarter) and its client's (a
// half, of all its connections), until the socket takes more. No wait on the client is unbounded: a client that
// takes nothing for stallMs while its answer waits has gone, and so has
// one that has shut its reading side (seen within a tenth of a second, as
// the socket is tried again, not after the stall bound).
class Outbox {
public:
    enum Result {
        Sent, // sent or held
        Full, // past the bounds, and not to wait: the message is dropped
        Gone, // the client reads no more (or took nothing in time)
    };
    // waits, where given, is told each time a message waits for the socket.
    Outbox(int fd, std::atomic<size_t>& all, size_t most, int64_t stallMs,
           std::function<void()> waits = std::function<void()>());
    ~Outbox();
    Outbox(const Outbox&) = delete;
    Outbox& operator=(const Outbox&) = delete;
    // One message. Past the bounds it waits for the socket to take enough
    // of what is held while mayWait answers true (asked again as it
    // waits); once it answers false, the message is not taken (Full), so
    // that whoever makes it waits no longer for the client. (A message
    // partly on the socket already is kept whole.)
    Result put(const std::string& text, const std::function<bool()>& mayWait);
    // Everything held sent, within the stall bound; false once the client
    // reads no more.
    bool flush();
    // Whose the messages are from now on: what the client's connections
    // hold together (what is held now moves to it).
    void client(std::shared_ptr<std::atomic<size_t>> held);
    // Of what all connections hold, this one's.
    size_t charged() const { return _charged; }
    // Whether the client was let go for taking nothing in time (rather
    // than for closing or shutting its side).
    bool stalled() const { return _stalled; }

private:
    // As much as the socket takes now; false once the client reads no more.
    bool send();
    // Waits a while for the socket to take more, and gives it what it
    // takes; false once the client reads no more or has taken nothing for
    // the stall bound since lastTaken.
    bool waitForSocket(int64_t& lastTaken);
    bool take(size_t more);
    void charge(size_t bytes); // (never more than was taken)

    int _fd;
    std::atomic<size_t>& _all;
    std::shared_ptr<std::atomic<size_t>> _client; // may be none
    size_t _most;
    int64_t _stallMs;
    std::function<void()> _waits;
    std::deque<std::string> _held; // messages not yet all sent
    size_t _bytes = 0;             // in them
    size_t _at = 0;                // of the first, sent
    size_t _charged = 0; // of _all, for what is held
    bool _stalled = false;
};

} // namespace Cimom

#endif

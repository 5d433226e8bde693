// The client's side of the object manager's socket.

#include "CimClient.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include "HostSeam.h"
#include "JsonText.h"

namespace CmpiCpp {

namespace {

// Sends all n bytes, going on after partial sends and interrupted calls. MSG_NOSIGNAL turns a
// vanished peer into a false answer instead of a SIGPIPE that could end the process.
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

// Answers false both on an error and when the stream ends before n bytes have come; p may then be
// partly filled.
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

// Writes the length most significant byte first, whatever the machine's own order: 300 (0x012C)
// becomes 00 00 01 2C. Callers check the size against maxMessage first, so the narrowing to 32
// bits loses nothing.
void frameHead(size_t size, unsigned char head[4])
{
    uint32_t n = static_cast<uint32_t>(size);
    head[0] = static_cast<unsigned char>(n >> 24);
    head[1] = static_cast<unsigned char>(n >> 16);
    head[2] = static_cast<unsigned char>(n >> 8);
    head[3] = static_cast<unsigned char>(n);
}

uint32_t frameLength(const unsigned char head[4])
{
    // The bytes are widened to uint32_t before the shift; as plain int, a first byte of 0x80 or
    // more would be shifted into the sign bit.
    return (uint32_t(head[0]) << 24) | (uint32_t(head[1]) << 16) | (uint32_t(head[2]) << 8) | head[3];
}

} // namespace

bool writeMessage(int fd, const std::string& text)
{
    if (text.size() > maxMessage)
        return false;
    unsigned char head[4];
    frameHead(text.size(), head);
    return writeAll(fd, reinterpret_cast<const char*>(head), 4) && writeAll(fd, text.data(), text.size());
}

bool readMessage(int fd, std::string& text)
{
    unsigned char head[4];
    if (!readAll(fd, reinterpret_cast<char*>(head), 4))
        return false;
    uint32_t n = frameLength(head);
    // Checked before the resize, since four bytes of head can claim almost 4 GiB. The text of a
    // refused message stays unread, so the next read on this descriptor would not start at a head.
    if (n > maxMessage)
        return false;
    text.resize(n);
    // A length of zero is a valid, empty message, not the end of the stream.
    return n == 0 || readAll(fd, &text[0], n);
}

const char* const CimClient::lateMessage = "the object manager did not answer in time";
const char* const CimClient::cutMessage = "the wait on the object manager was cut";

CimCut::CimCut()
{
    if (pipe2(_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        throw CmpiStatus(CMPI_RC_ERR_FAILED, std::string("pipe: ") + strerror(errno));
}

CimCut::~CimCut()
{
    // Each CimClient holds its CimCut by shared_ptr, so these descriptors stay open as long as a
    // connection may poll them.
    close(_pipe[0]);
    close(_pipe[1]);
}

void CimCut::cut()
{
    // The pipe is never read: once written, it stays readable.
    if (!_cut.exchange(true) && write(_pipe[1], "x", 1) < 0) {
    }
}

std::string CimClient::defaultSocket()
{
    return KAVHost::hostPath("/var/run/kavcimom.sock");
}

CimClient::CimClient(const std::string& socketPath, int64_t timeoutMs, std::shared_ptr<CimCut> cut)
    : _fd(-1), _timeoutMs(timeoutMs), _shared(std::move(cut))
{
    // A cut made earlier ends the construction here, before there is a descriptor to close.
    checkCut();
    KAVHost::UnixSocketAddress addr(socketPath);
    if (!addr.valid())
        throw CmpiStatus(CMPI_RC_ERR_FAILED, addr.error());
    _fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (_fd < 0)
        throw CmpiStatus(CMPI_RC_ERR_FAILED, std::string("socket: ") + strerror(errno));
    // An object manager that takes no connections (it hangs) holds a
    // connect once its backlog is full, until there is room: with a bound
    // or a cut, that is waited for in slices, so that they are seen.
    int64_t end = deadline();
    bool sliced = end || _shared;
    for (;;) {
        try {
            checkCut();
            if (sliced) {
                int64_t slice = 50;
                if (end) {
                    int64_t left = end - KAVHost::monotonicMs();
                    if (left <= 0)
                        throw CmpiStatus(CMPI_RC_ERR_FAILED, lateMessage);
                    // With 70 ms left the slices are 50 and then about 20. Since left is above
                    // zero here, the timeout is never set to zero, which would mean no timeout at
                    // all.
                    slice = std::min(slice, left);
                }
                timeval tv = {0, static_cast<suseconds_t>(slice * 1000)};
                setsockopt(_fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
            }
        } catch (...) {
            // The destructor does not run for an object whose constructor throws, so the socket is
            // closed by hand here and on the failure path below.
            close(_fd);
            _fd = -1;
            throw;
        }
        if (connect(_fd, addr.get(), addr.size()) == 0)
            break;
        int e = errno;
        // In sliced mode EAGAIN only says that a slice ran out with the backlog still full; the
        // next pass looks at the cut and the deadline again. Without slices it is a failure like
        // the others.
        if (e == EINTR || (sliced && (e == EAGAIN || e == EWOULDBLOCK)))
            continue;
        close(_fd);
        _fd = -1;
        throw CmpiStatus(CMPI_RC_ERR_FAILED,
                         "cannot reach the object manager at " + socketPath + ": " + strerror(e));
    }
    if (sliced) {
        // Zero takes the send timeout off again. Left in place, it would make a later blocking
        // send fail with EAGAIN, which writeAll reports as a closed connection when there is no
        // bound and no CimCut.
        timeval none = {0, 0};
        setsockopt(_fd, SOL_SOCKET, SO_SNDTIMEO, &none, sizeof none);
    }
}

CimClient::~CimClient()
{
    if (_fd >= 0)
        close(_fd);
}

// Ended for reading only: the wait under way sees it (and the object
// manager's writes fail), while the connection's own end stays for its
// owner to see the object manager's (see Front's pool).
void CimClient::cut()
{
    // Set before the shutdown, so that the wait it wakes finds the flag in checkCut and reports
    // the cut, not a closed connection.
    _cut = true;
    shutdown(_fd, SHUT_RD);
}

int64_t CimClient::deadline() const
{
    // Read once, because setTimeout may change it between the test and the sum. At clock 10000 a
    // timeout of 5000 gives 15000; zero or less gives 0, which stands for no deadline throughout.
    int64_t t = _timeoutMs;
    return t > 0 ? KAVHost::monotonicMs() + t : 0;
}

void CimClient::checkCut() const
{
    if (_cut || (_shared && _shared->isCut()))
        throw CmpiStatus(CMPI_RC_ERR_FAILED, cutMessage);
}

void CimClient::await(short events, int64_t deadline)
{
    // The time left is worked out anew on each pass, so interrupted polls do not stretch the
    // deadline. Without a CimCut the second entry's descriptor is -1, which poll ignores.
    for (;;) {
        checkCut();
        // (A cut shows as the end of reading, also to a wait to write.)
        pollfd p[2] = {{_fd, static_cast<short>(events | POLLRDHUP), 0}, {_shared ? _shared->fd() : -1, POLLIN, 0}};
        int wait = -1;
        if (deadline) {
            int64_t left = deadline - KAVHost::monotonicMs();
            if (left <= 0)
                throw CmpiStatus(CMPI_RC_ERR_FAILED, lateMessage);
            // poll takes an int of milliseconds. A longer wait is clamped, and when the clamped
            // poll runs out the loop goes on with what is left.
            wait = static_cast<int>(std::min<int64_t>(left, INT_MAX));
        }
        int r = poll(p, 2, wait);
        if (r < 0 && errno != EINTR)
            throw CmpiStatus(CMPI_RC_ERR_FAILED, std::string("poll: ") + strerror(errno));
        if (r > 0 && p[1].revents)
            checkCut();
        // Ready, or ended (which the read or write then sees).
        if (r > 0 && p[0].revents)
            return;
    }
}

// Without a bound or a cut, the socket's calls block as they always did
// (and a caller's own socket timeouts hold); with one, none blocks and the
// waits are bounded here.
void CimClient::writeAll(const char* p, size_t n, int64_t deadline)
{
    // Worked out per call, since setTimeout can change the bound between messages. The deadline
    // covers the whole buffer: partial sends do not renew it.
    bool bounded = deadline || _shared;
    while (n > 0) {
        ssize_t w = ::send(_fd, p, n, MSG_NOSIGNAL | (bounded ? MSG_DONTWAIT : 0));
        if (w < 0 && errno == EINTR)
            continue;
        if (w < 0 && bounded && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            await(POLLOUT, deadline);
            continue;
        }
        if (w <= 0) {
            // A cut can surface as a failed send, so it is looked for first and reported under its
            // own message.
            checkCut();
            throw CmpiStatus(CMPI_RC_ERR_FAILED, "the object manager closed the connection");
        }
        p += w;
        n -= static_cast<size_t>(w);
    }
}

// Gives whatever has arrived, up to n bytes. n must be above zero, because recv answers 0 for an
// empty buffer and that is taken here for the end. Receive errors other than those retried also
// answer 0, unless a cut explains them, which throws.
size_t CimClient::readSome(char* p, size_t n, int64_t deadline)
{
    bool bounded = deadline || _shared;
    for (;;) {
        ssize_t r = ::recv(_fd, p, n, bounded ? MSG_DONTWAIT : 0);
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0 && bounded && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            await(POLLIN, deadline);
            continue;
        }
        if (r <= 0) {
            checkCut();
            return 0;
        }
        return static_cast<size_t>(r);
    }
}

bool CimClient::readAll(char* p, size_t n, int64_t deadline)
{
    while (n > 0) {
        size_t r = readSome(p, n, deadline);
        if (r == 0)
            return false;
        p += r;
        n -= r;
    }
    return true;
}

namespace {

// What an exchange's connection reads at once: a short answer whole, a
// long one in pieces of this size.
constexpr size_t aheadBytes = 16384;

} // namespace

// Makes at least n unread bytes lie together in the buffer, from _aheadAt on; n may not exceed
// aheadBytes. An empty buffer starts over at the front. Otherwise the unread bytes move there only
// when the room behind _aheadAt is too small: at 16382 with 4 bytes wanted, just 2 would fit.
bool CimClient::readAhead(size_t n, int64_t deadline)
{
    if (_aheadAt == _aheadEnd) {
        _aheadAt = _aheadEnd = 0;
    } else if (aheadBytes - _aheadAt < n) {
        memmove(_ahead.get(), _ahead.get() + _aheadAt, _aheadEnd - _aheadAt);
        _aheadEnd -= _aheadAt;
        _aheadAt = 0;
    }
    while (_aheadEnd - _aheadAt < n) {
        // Asks for all the free room, not only the missing bytes, so that a short answer's text
        // comes along with its head. The room is never zero here, since n bytes fit behind
        // _aheadAt and fewer are held.
        size_t r = readSome(_ahead.get() + _aheadEnd, aheadBytes - _aheadEnd, deadline);
        if (r == 0)
            return false;
        _aheadEnd += r;
    }
    return true;
}

void CimClient::forExchanges()
{
    _spin.reset(new SpinHabit);
    _ahead.reset(new char[aheadBytes]);
}

// Nothing is read ahead yet (the answer's first bytes go at the start).
bool CimClient::spinForAnswer(int64_t begun, int64_t deadline)
{
    int64_t until = 0;
    if (deadline) {
        // (In the deadline's own clock, which a test may run.)
        int64_t left = deadline - KAVHost::monotonicMs();
        if (left <= 0)
            return false;
        // The deadline is in milliseconds and begun in nanoseconds: 200 ms left gives begun +
        // 200000000.
        until = begun + left * 1000000;
    }
    // This drops anything still in the buffer, which is why receiveText spins only when unread()
    // is false.
    _aheadAt = _aheadEnd = 0;
    // True means that spinning is over, not that data came: a cut or the end of the stream answers
    // true with nothing ahead. The read that follows then throws or reports the end.
    return _spin->spin(begun, until, [this] {
        if (_cut || (_shared && _shared->isCut()))
            return true;
        ssize_t r = ::recv(_fd, _ahead.get(), aheadBytes, MSG_DONTWAIT);
        if (r > 0) {
            _aheadEnd = static_cast<size_t>(r);
            return true;
        }
        // (The end, or a failure: the read that follows sees it.)
        return r == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
    });
}

void CimClient::send(const nlohmann::json& request)
{
    // (The frame's head and its text in one write: the object manager
    // woken once, for the whole request.)
    std::string frame(4, '\0');
    frame += request.dump();
    if (frame.size() - 4 > maxMessage)
        throw CmpiStatus(CMPI_RC_ERR_FAILED, "the request is too long for the object manager");
    unsigned char head[4];
    // The four bytes reserved at the front are filled in now that the text's length is known; the
    // length leaves the head itself out.
    frameHead(frame.size() - 4, head);
    memcpy(&frame[0], head, 4);
    writeAll(frame.data(), frame.size(), deadline());
    _asked = true;
}

bool CimClient::receiveText(std::string& text)
{
    // One deadline covers this whole message, head and text. Each further piece of an answer gets
    // a new one, so a long answer may take longer in all than the timeout.
    int64_t end = deadline();
    // The answer to a request just sent has not come yet: with waits
    // bounded, it is waited for at once, not first tried for (but for a
    // spin, which reads what it finds).
    if (_asked && !unread()) {
        const int64_t begun = _spin ? monotonicNs() : 0;
        SpinGate::Exchange under(SpinGate::process());
        const bool came = _spin && under.alone() && spinForAnswer(begun, end);
        // Without a bound or a CimCut there is no poll; the blocking recv further on does the
        // waiting.
        if (!came && (end || _shared))
            await(POLLIN, end);
        if (_spin)
            _spin->ended(begun);
    }
    // Cleared after the first message, so that later pieces, which may already be here, are read
    // at once without a spin or a poll first.
    _asked = false;
    if (_ahead) {
        if (!readAhead(4, end))
            return false;
        uint32_t n = frameLength(reinterpret_cast<const unsigned char*>(_ahead.get() + _aheadAt));
        _aheadAt += 4;
        if (n > maxMessage)
            return false;
        // The buffer may hold less than this message or also the start of the next. With n = 100
        // and 40 bytes ahead, 40 are copied and 60 read from the socket; with 150 ahead, 50 stay
        // for the next call.
        size_t have = std::min<size_t>(n, _aheadEnd - _aheadAt);
        text.assign(_ahead.get() + _aheadAt, have);
        _aheadAt += have;
        if (have == n)
            return true;
        // (The rest of a long one straight into its place.)
        text.resize(n);
        return readAll(&text[have], n - have, end);
    }
    unsigned char head[4];
    if (!readAll(reinterpret_cast<char*>(head), 4, end))
        return false;
    uint32_t n = frameLength(head);
    if (n > maxMessage)
        return false;
    text.assign(n, '\0');
    return n == 0 || readAll(&text[0], n, end);
}

bool CimClient::receive(nlohmann::json& message)
{
    std::string text;
    if (!receiveText(text))
        return false;
    // Parsed with exceptions off, so malformed text shows as a discarded value and is thrown as
    // CmpiStatus like the other failures.
    message = nlohmann::json::parse(text, nullptr, false);
    if (message.is_discarded())
        throw CmpiStatus(CMPI_RC_ERR_FAILED, "the object manager sent a malformed answer");
    return true;
}

namespace {

// The members whose arrays are split over pieces. Under one of these names, a value that is not an
// array is treated as an ordinary member.
const char* const itemKeys[] = {"instances", "paths", "classes", "classNames"};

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
            // Taken out so that the loop below, which overwrites plain members, does not replace
            // the joined array with this piece's emptied one.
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
        // Items are handed over before the status is looked at, so onItem may have seen some of an
        // answer that ends in a throw.
        for (nlohmann::json& item : *it)
            onItem(key, item);
        piece.erase(it);
    }
    // Of a piece that is not the last, only the items count; its other members are dropped and
    // last is left untouched.
    if (piece.value("more", false))
        return false;
    if (!piece.value("ok", false))
        throw CmpiStatus(piece.value("code", int(CMPI_RC_ERR_FAILED)), piece.value("message", std::string()));
    last = std::move(piece);
    return true;
}

bool CimClient::takePieceText(const std::string& piece, const ItemText& onItem, nlohmann::json& last)
{
    std::string key; // (the items' key, made once for a piece's items)
    const std::string rest = takeMembers(piece, [&](std::string_view name, JsonCursor& c) {
        bool items = false;
        for (const char* k : itemKeys)
            items = items || name == k;
        // Answering false leaves the member to the text parsed below.
        if (!items || c.peek() != '[')
            return false;
        key.assign(name);
        c.expect('[');
        for (bool another = c.first(']'); another; another = c.next(']'))
            onItem(key, c);
        return true;
    });
    nlohmann::json answer = nlohmann::json::parse(rest, nullptr, false);
    if (answer.is_discarded())
        throw CmpiStatus(CMPI_RC_ERR_FAILED, "the object manager sent a malformed answer");
    // The item arrays were read above, so this call gets an empty onItem and only judges "more"
    // and the status.
    return takePiece(answer, [](const std::string&, nlohmann::json&) {}, last);
}

bool CimClient::receivePieceText(const ItemText& onItem, nlohmann::json& last)
{
    std::string piece;
    // An empty message is valid framing but cannot be a piece, so it fails like the end of the
    // stream.
    if (!receiveText(piece) || piece.empty())
        throw CmpiStatus(CMPI_RC_ERR_FAILED, "the object manager closed the connection");
    return takePieceText(piece, onItem, last);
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
        // The status is judged only once the pieces are joined, as it comes with the last one.
        if (mergePiece(answer, std::move(piece)))
            break;
    }
    if (!answer.value("ok", false))
        throw CmpiStatus(answer.value("code", int(CMPI_RC_ERR_FAILED)), answer.value("message", std::string()));
    return answer;
}

} // namespace CmpiCpp

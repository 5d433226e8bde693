#ifndef CMPICPP_CIMCLIENT_H
#define CMPICPP_CIMCLIENT_H
// A management client's connection to the object manager over its local
// socket. Each message is a 4-byte big-endian length and that many bytes of
// JSON. A request names its operation ("op") and arguments; the answer is
// {"ok":true,...} or {"ok":false,"code":N,"message":"..."}, which call()
// throws as CmpiStatus. A long answer comes in pieces: messages with
// "more":true, each with a part of the answer's items ("instances",
// "paths", "classes" or "classNames"), before the last one, which has the
// rest and the status.
//
// A connection's waits on the object manager (to connect, to send a
// message, to receive one: each piece of a long answer) may be bounded by
// a timeout; past it the wait throws CmpiStatus CMPI_RC_ERR_FAILED
// "the object manager did not answer in time" (and the connection, whose
// answer may still come, is of no more use). An owner that stops cuts the
// waits of every connection it shares a CimCut with, whatever their
// timeouts.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "CmpiCpp.h"
#include "JsonText.h"
#include "KAVExport.h"
#include "SpinWait.h"

namespace CmpiCpp {

// Cuts the waits of the connections made with it, from any thread: a
// wait under way on any of them ends at once, and every later one fails
// at once, thrown as CmpiStatus CMPI_RC_ERR_FAILED (cutMessage).
class KAV_EXPORT CimCut {
public:
    CimCut(); // a failure (no descriptors left) throws CmpiStatus
    ~CimCut();
    CimCut(const CimCut&) = delete;
    CimCut& operator=(const CimCut&) = delete;
    void cut(); // (again: nothing more)
    bool isCut() const { return _cut; }
    int fd() const { return _pipe[0]; } // readable once cut

private:
    int _pipe[2];
    std::atomic<bool> _cut{false};
};

class KAV_EXPORT CimClient {
public:
    // The object manager's socket, "/var/run/kavcimom.sock" under the root.
    static std::string defaultSocket();
    // Connects; a failure throws CmpiStatus CMPI_RC_ERR_FAILED. Each wait
    // on the object manager is bounded by timeoutMs (0: none, as long as it
    // takes) and ends once cut is cut.
    explicit CimClient(const std::string& socketPath = defaultSocket(), int64_t timeoutMs = 0,
                       std::shared_ptr<CimCut> cut = nullptr);
    ~CimClient();
    CimClient(const CimClient&) = delete;
    CimClient& operator=(const CimClient&) = delete;
    // The bound of each wait from now on (0: none), as for the constructor:
    // a watch, say, bounds its first answer and then waits as long as the
    // object manager is quiet.
    void setTimeout(int64_t timeoutMs) { _timeoutMs = timeoutMs; }
    // Ends a wait under way on this connection, from any thread, and fails
    // every later one (as its CimCut would); the connection is of no more
    // use, and is closed by the destructor only, so that this may race
    // with a wait.
    void cut();
    // For a connection that only asks and is answered (never a watch): the
    // wait for the answer to a request just sent spins a little before it
    // sleeps (see SpinWait.h), and what comes is read ahead in blocks, so
    // that a short answer takes one read. What was read ahead and not yet
    // received shows in unread(), not on fd().
    void forExchanges();
    bool unread() const { return _aheadAt < _aheadEnd; }
    // The messages of the failures a bound or a cut throws.
    static const char* const lateMessage;
    static const char* const cutMessage;

    // The whole answer, its pieces joined.
    nlohmann::json call(const nlohmann::json& request);
    // The answer piece by piece, as it arrives: each item of a piece goes
    // to onItem (key "instances" or "paths"), then the last message, without
    // its items, is answered (or thrown as CmpiStatus).
    nlohmann::json stream(const nlohmann::json& request,
                          const std::function<void(const std::string& key, nlohmann::json& item)>& onItem);
    // For streams (watching indications): send once, then receive until
    // receive() answers false (the object manager closed the connection).
    void send(const nlohmann::json& request);
    bool receive(nlohmann::json& message);
    // One piece of a streamed answer, after send: its items go to onItem;
    // true once it was the last (which is answered in last, or thrown as
    // CmpiStatus).
    bool receivePiece(const std::function<void(const std::string& key, nlohmann::json& item)>& onItem,
                      nlohmann::json& last);
    // The same, for a piece received already.
    static bool takePiece(nlohmann::json& piece,
                          const std::function<void(const std::string& key, nlohmann::json& item)>& onItem,
                          nlohmann::json& last);
    // The same with the messages' text: each item read in place, unparsed,
    // by a reader that writes it into another form as it comes (the rest
    // of each message is parsed). onItem is given the cursor on the item's
    // JSON text and reads the whole value (its text: item.value()).
    using ItemText = std::function<void(const std::string& key, JsonCursor& item)>;
    bool receiveText(std::string& message); // false at the end of the stream
    bool receivePieceText(const ItemText& onItem, nlohmann::json& last);
    static bool takePieceText(const std::string& piece, const ItemText& onItem, nlohmann::json& last);
    int fd() const { return _fd; }

private:
    // Until the socket is ready for events, by the deadline (0: none);
    // past it, or once cut, throws.
    void await(short events, int64_t deadline);
    void writeAll(const char* p, size_t n, int64_t deadline);
    bool readAll(char* p, size_t n, int64_t deadline);
    size_t readSome(char* p, size_t n, int64_t deadline); // 0 at the end
    bool readAhead(size_t n, int64_t deadline);           // until n bytes are ahead
    bool spinForAnswer(int64_t begun, int64_t deadline);
    int64_t deadline() const;
    void checkCut() const;

    int _fd;
    std::atomic<int64_t> _timeoutMs;
    std::shared_ptr<CimCut> _shared; // may be none
    std::atomic<bool> _cut{false};
    bool _asked = false; // a request sent, nothing of its answer read yet
    std::unique_ptr<SpinHabit> _spin; // for exchanges only
    std::unique_ptr<char[]> _ahead;    // what was read ahead, for exchanges only
    size_t _aheadAt = 0, _aheadEnd = 0;
};

// Adds one piece of an answer to what has come of it; true once the
// answer is whole.
KAV_EXPORT bool mergePiece(nlohmann::json& whole, nlohmann::json&& piece);

// The framing both ends use. readMessage answers false at the end of the
// stream or on a message longer than maxMessage.
KAV_EXPORT bool writeMessage(int fd, const std::string& text);
KAV_EXPORT bool readMessage(int fd, std::string& text);
constexpr size_t maxMessage = 512u << 20;

} // namespace CmpiCpp

#endif

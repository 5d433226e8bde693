#ifndef CIMOM_SERVER_H
#define CIMOM_SERVER_H
// The object manager's local socket: one thread per client connection,
// each request answered on the connection it came on (see CimClient.h for
// the framing and the answers).

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "ObjectManager.h"

namespace Cimom {

// Conversions between CMPI values and the JSON of the wire. A path's text
// does not say which of its keys are references; with refKeys, each path
// (an instance's, a reference value's) comes with "refKeys" where it has
// any: {"Key": {the reference's own refKeys}, ...} (see refKeysOf), a
// reference array's as a list of them.
nlohmann::json dataToJson(const CMPIData& d, bool refKeys = false);
nlohmann::json instanceToJson(const CMPIInstance* inst, bool refKeys = false);
nlohmann::json refKeysOf(const CMPIObjectPath* op); // {} where none
// The same as text, appended to out as it is written, with no tree of
// JSON between (as every answer's items go): a value's object, an
// instance's, and a name: its path's text, or with refKeys
// {"path": text, "refKeys": {...}}.
void writeData(std::string& out, const CMPIData& d, bool refKeys = false);
void writeInstance(std::string& out, const CMPIInstance* inst, bool refKeys = false);
void writeName(std::string& out, const CMPIObjectPath* op, bool refKeys = false);
// {"type":"uint16","value":5}, {"type":"string","array":true,"value":["a",null]}, ...
// A value that does not fit its type throws CmpiCpp::CmpiStatus
// CMPI_RC_ERR_INVALID_PARAMETER. The result is owned by the caller.
CMPIData jsonToData(const nlohmann::json& j);

// Requests nest no deeper than this (arrays and objects in one another);
// none of the socket's requests needs more than a few levels.
constexpr unsigned maxRequestNesting = 32;
// A request's text read as JSON: an object nested no deeper than
// maxRequestNesting, or CmpiCpp::CmpiStatus CMPI_RC_ERR_INVALID_PARAMETER
// saying what it is not. Deeper text is refused before it is parsed.
nlohmann::json parseRequest(const char* text, size_t size);

// What one client may ask of the server.
struct ServerLimits {
    size_t maxFrame = 32u << 20;   // the longest request
    int64_t frameTimeoutMs = 10000; // a request begun must arrive whole within this
    size_t maxConnections = 64;    // open at once; more are refused
    // Of those, kept for clients asking for themselves (at most half of
    // them): connections whose requests name another user, as the CIM-XML
    // front's do, take no more than the rest.
    size_t localReserve = 16;
    // Indications waiting to be written to one watching client (or the
    // front), by count and by the bytes they hold; past either the oldest
    // are dropped (and counted in the log), so that the request that
    // raised one never waits on a reader and a reader that stops costs no
    // more memory than this. An indication larger than the bytes alone
    // waits alone. Those for CIM-XML handlers wait under the same bounds
    // while no exporter watches, and go to the first that does.
    size_t watchQueue = 1024;
    size_t watchQueueBytes = 32u << 20;
    // The pieces of answers that a client's socket could not take at once,
    // held for it: all connections' together, one's at most a quarter of
    // that and one client's (the user its requests are answered for, on
    // all its connections) at most half, so that a provider's call that makes an answer's items (and
    // holds its own lock meanwhile, as the hardware modules' providers do)
    // goes on without waiting for its client to read. Past either, a piece
    // made outside a provider's call (of the instances the object manager
    // keeps, say) waits for the socket; one a provider's call makes cuts
    // its answer short instead, so that no client's reading holds up a
    // provider. What is held is sent once the call has returned.
    size_t answerQueueBytes = 64u << 20;
    // A client that takes nothing of what waits for it for this long (in
    // milliseconds) loses its connection.
    int64_t stallMs = 30000;
    // Each connection's socket send buffer, in bytes (the kernel doubles
    // it); 0: the system's default. What a client that does not read can
    // leave waiting in the kernel is this much; tests fix it so that what
    // fills a client's socket does not depend on the system.
    int sendBuffer = 0;
    // (For tests.) Told each time an answer waits for its client's socket
    // past the bounds above, on the thread that waits.
    std::function<void()> answerWaits;
    // (For tests of clients that keep connections.) A connection is closed
    // unanswered as its request past this many arrives (0: never).
    size_t closeAfter = 0;
};

// How the server makes the threads of its connections and watches; a test
// gives one that fails on demand, as the system does when the process may
// have no more threads.
using ThreadStarter = std::function<std::thread(std::function<void()>)>;

class Server {
public:
    // Listens on the socket (made afresh, readable and writable by its
    // owner only); a failure throws std::runtime_error.
    Server(ObjectManager& om, const std::string& socketPath, const ServerLimits& limits = ServerLimits(),
           ThreadStarter startThread = ThreadStarter());
    ~Server(); // stops listening, ends every connection and joins its thread
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Answers one request, in pieces: every message but the last carries
    // "more":true and a part of the items (see CmpiCpp::mergePiece). A
    // writer answering false (the client went away) gets nothing more.
    // A watch request is not answered here. Each message comes as its
    // JSON text.
    using PieceWriter = std::function<bool(std::string&& piece)>;
    void answer(const nlohmann::json& request, const std::string& principal, const PieceWriter& write);
    // The same, whole (for tests and tools without a socket).
    nlohmann::json handle(const nlohmann::json& request, const std::string& principal);

private:
    struct Connection {
        int fd;
        std::thread thread;
        std::atomic<bool> done{false};
        // Its requests name another user (written by its own thread alone,
        // with _countMutex held, as the count of them changes).
        bool forOthers = false;
    };
    void acceptLoop();
    // Takes an accepted connection in, with its thread; false: refused
    // (the descriptor stays the caller's to close).
    bool admit(int fd);
    void serve(Connection* c);
    void leave(Connection* c); // its room is free, and its peer sees the end
    void watch(Connection* c, const nlohmann::json& request);
    struct Channel; // what waits for one watch's writer
    struct Exports; // the exporters' channels, and what waits for one
    void writeWatch(Connection* c, Channel& channel, const std::string& who);
    void sayDropped(Channel& channel, const std::string& who);
    void attachExporter(const std::shared_ptr<Channel>& channel);
    void detachExporter(const std::shared_ptr<Channel>& channel);
    // Whether the connection may carry requests for other users: false
    // once as many do as the limits leave room for.
    bool mayAskForOthers(Connection* c);
    size_t reserve() const; // of the connections, for clients asking for themselves
    // The principal a request is answered for: the socket's peer, or the
    // user a trusted peer (the CIM-XML front) names for it, held to the
    // same rule as a peer; false: refused.
    bool principalFor(const nlohmann::json& request, const std::string& peer, std::string& principal);

    ObjectManager& _om;
    std::string _path;
    ServerLimits _limits;
    int _listen;
    int _wake[2];
    std::thread _acceptThread;
    std::mutex _mutex; // the list; its reaping (joins) and thread starts are done outside it
    std::list<std::unique_ptr<Connection>> _connections;
    // The counts a connection's leaving gives back: a lock of their own, so
    // that a leave never waits for the accepting thread's work.
    std::mutex _countMutex;
    size_t _open = 0;      // connections not ending yet (guarded by _countMutex)
    size_t _forOthers = 0; // of those, whose requests name another user
    std::atomic<bool> _stopping{false};
    std::atomic<size_t> _queued{0}; // of the answers' pieces held for their sockets (see answerQueueBytes)
    // What each client's connections hold of them, by the user answered.
    std::shared_ptr<std::atomic<size_t>> queuedFor(const std::string& user);
    std::mutex _queuedMutex;
    std::map<std::string, std::weak_ptr<std::atomic<size_t>>> _queuedBy; // (guarded by _queuedMutex)
    ThreadStarter _startThread;
    std::shared_ptr<Exports> _exports; // shared with the export sink the object manager calls
    int _exportId = 0;
};

} // namespace Cimom

#endif

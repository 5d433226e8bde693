#ifndef CMPICPP_CIMCLIENT_H
#define CMPICPP_CIMCLIENT_H
// A management client's connection to the object manager over its local
// socket. Each message is a 4-byte big-endian length and that many bytes of
// JSON. A request names its operation ("op") and arguments; the answer is
// {"ok":true,...} or {"ok":false,"code":N,"message":"..."}, which call()
// throws as CmpiStatus. A long answer comes in pieces: messages with
// "more":true, each with a part of the answer's items ("instances" or
// "paths"), before the last one, which has the rest and the status.

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "CmpiCpp.h"
#include "KAVExport.h"

namespace CmpiCpp {

class KAV_EXPORT CimClient {
public:
    // The object manager's socket, "/var/run/kavcimom.sock" under the root.
    static std::string defaultSocket();
    // Connects; a failure throws CmpiStatus CMPI_RC_ERR_FAILED.
    explicit CimClient(const std::string& socketPath = defaultSocket());
    ~CimClient();
    CimClient(const CimClient&) = delete;
    CimClient& operator=(const CimClient&) = delete;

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
    int fd() const { return _fd; }

private:
    int _fd;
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

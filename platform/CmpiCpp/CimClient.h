#ifndef CMPICPP_CIMCLIENT_H
#define CMPICPP_CIMCLIENT_H
// A management client's connection to the object manager over its local
// socket. Each message is a 4-byte big-endian length and that many bytes of
// JSON. A request names its operation ("op") and arguments; the answer is
// {"ok":true,...} or {"ok":false,"code":N,"message":"..."}, which call()
// throws as CmpiStatus.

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

    nlohmann::json call(const nlohmann::json& request);
    // For streams (watching indications): send once, then receive until
    // receive() answers false (the object manager closed the connection).
    void send(const nlohmann::json& request);
    bool receive(nlohmann::json& message);
    int fd() const { return _fd; }

private:
    int _fd;
};

// The framing both ends use. readMessage answers false at the end of the
// stream or on a message longer than maxMessage.
KAV_EXPORT bool writeMessage(int fd, const std::string& text);
KAV_EXPORT bool readMessage(int fd, std::string& text);
constexpr size_t maxMessage = 512u << 20;

} // namespace CmpiCpp

#endif

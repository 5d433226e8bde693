#ifndef CIMOM_TESTS_TOYFIXTURE_H
#define CIMOM_TESTS_TOYFIXTURE_H
// The stand-in object manager with the toy provider module, serving on a
// socket under a private root.

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "CimClient.h"
#include "ObjectManager.h"
#include "Server.h"
#include "TestSupport.h"

namespace ToyTest {

extern const char* const widget1; // the text of widget 1's path
// The property of that name in an instance as the socket answers it, or
// null where it has none.
const nlohmann::json* property(const nlohmann::json& inst, const std::string& name);
// The registration list of the toy's classes.
std::string registrations();
// The counts a benchmark runs with: the comma list in the environment
// variable of that name, else the one given.
std::vector<long> counts(const char* variable, const char* otherwise);

// How long a test waits on the object manager for any one thing (an
// answer, a piece of one, a message of a stream): a wait past it fails,
// saying what it waited for, rather than hanging the test until it is
// stopped from outside.
constexpr int64_t waitMs = 30000;
// The next message of a stream on c (a client made with waitMs): empty,
// or why none came (the stream's end, or nothing in time), naming what
// was awaited.
std::string receive(CmpiCpp::CimClient& c, nlohmann::json& message, const std::string& awaited);

// A filter (query, source namespace), a handler (its class and
// destination) and the subscription between them in "root/interop", all
// named name, made through call; answers the subscription's path.
std::string subscribe(const std::function<nlohmann::json(const nlohmann::json&)>& call, const std::string& name,
                      const std::string& query, const std::string& sourceNs,
                      const std::string& destination = "http://localhost",
                      const std::string& handlerClass = "CIM_IndicationHandlerCIMXML");

class Toy {
public:
    // extraRegistrations: more lines for the registration list; rootDir:
    // where below the test's root the server's own root lies.
    // configure: changes to the object manager's configuration.
    explicit Toy(const std::string& extraRegistrations = "", const Cimom::ServerLimits& limits = Cimom::ServerLimits(),
                 const std::string& rootDir = "", const std::function<void(Cimom::Config&)>& configure = nullptr);
    ~Toy();
    // The answer; a std::runtime_error naming the request when none comes
    // within waitMs.
    nlohmann::json call(const nlohmann::json& request);
    // The status a failing request answers with (CMPI_RC_OK if it succeeds).
    CmpiCpp::CmpiStatus failure(const nlohmann::json& request);
    nlohmann::json invoke(const std::string& path, const std::string& method,
                          const nlohmann::json& args = nlohmann::json::array());
    // The toy's own report: "built=... enabled=... filters=... ..."
    std::string state();
    // ToyTest::subscribe, over the toy's socket.
    std::string subscribe(const std::string& name, const std::string& query, const std::string& sourceNs,
                          const std::string& destination = "http://localhost",
                          const std::string& handlerClass = "CIM_IndicationHandlerCIMXML");
    // Has the toy raise an alert with the message.
    void raise(const std::string& message);
    // Has the toy's next count filter activations fail (CMPI_RC_ERR_FAILED).
    void failActivations(unsigned count);
    const std::string& socket() const { return _socket; }
    Cimom::ObjectManager& om() { return *_om; }
    // The socket closed (its clients see the object manager gone) and made
    // again, the object manager and what it keeps staying as they are.
    void stopServing();
    void serveAgain();
    // What the object manager and its socket have logged so far.
    std::string log() const;

private:
    KAVTest::TempRoot _root;
    std::string _socket;
    Cimom::ServerLimits _limits;
    mutable std::mutex _logMutex;
    std::string _log;
    std::unique_ptr<Cimom::ObjectManager> _om;
    std::unique_ptr<Cimom::Server> _server;
};

} // namespace ToyTest

#endif

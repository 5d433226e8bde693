/*
 * Runs an object manager with the toy's registrations, serves it on a socket below a private root
 * and talks to it in JSON as a client would. Toy::call opens a new client for each request, and
 * invoke, state, raise, failActivations and the member subscribe all go through it, so they share
 * its time limit and its errors. The server refers to the object manager, so it is built after it
 * and torn down before it. Log lines are collected under a mutex, as they may come from other
 * threads than the test's.
 */
#include "ToyFixture.h"

#include <cstdlib>
#include <sstream>
#include <stdexcept>

using nlohmann::json;

namespace ToyTest {

// The pointer points into inst, so it is good only while inst lives unchanged. inst must have a
// "properties" member, since indexing a const json by a missing key is not allowed.
const nlohmann::json* property(const nlohmann::json& inst, const std::string& name)
{
    for (const nlohmann::json& p : inst["properties"])
        if (p["name"] == name)
            return &p;
    return nullptr;
}

const char* const widget1 = "//toyhost/root/toy:Toy_Widget.CreationClassName=\"Toy_Widget\",Id=\"1\"";

std::vector<long> counts(const char* variable, const char* otherwise)
{
    const char* given = getenv(variable);
    // A variable set to nothing counts as unset. "10,200" gives {10, 200}; an empty item, as in
    // "1,,2", makes std::stol throw.
    std::istringstream list(given && *given ? given : otherwise);
    std::vector<long> out;
    for (std::string n; std::getline(list, n, ',');)
        out.push_back(std::stol(n));
    return out;
}

std::string registrations()
{
    return std::string("root/toy Toy_Widget Toy_ManagedElement KAVToy ") + TOY_MODULE +
           " instance,method\n"
           "root/toy Toy_Gizmo Toy_ManagedElement KAVToy " + TOY_MODULE + " instance\n"
           "root/toy Toy_Link - KAVToy " + TOY_MODULE + " instance,association\n"
           "root/toy Toy_Alert CIM_AlertIndication KAVToy " + TOY_MODULE + " indication\n";
}

Toy::Toy(const std::string& extraRegistrations, const Cimom::ServerLimits& limits, const std::string& rootDir,
         const std::function<void(Cimom::Config&)>& configure)
    : _limits(limits)
{
    KAVTest::writeFile(_root("/etc/kavcimom/providers.reg"), registrations() + extraRegistrations);
    Cimom::Config config;
    config.registrations = _root("/etc/kavcimom/providers.reg");
    config.classes = CIMOM_CLASSES;
    // The callback holds this, so _log and _logMutex are declared before _om and _server and
    // outlive both.
    config.log = [this](const std::string& line) {
        std::lock_guard<std::mutex> lock(_logMutex);
        _log += line + "\n";
    };
    // Runs after the defaults are filled in, so the test can replace any of them.
    if (configure)
        configure(config);
    _om.reset(new Cimom::ObjectManager(config));
    _socket = _root(rootDir + "/var/run/kavcimom.sock");
    _server.reset(new Cimom::Server(*_om, _socket, limits));
}

Toy::~Toy()
{
    // The server works on *_om, so it has to go first.
    _server.reset();
    _om.reset();
}

void Toy::stopServing()
{
    _server.reset();
}

void Toy::serveAgain()
{
    _server.reset(new Cimom::Server(*_om, _socket, _limits));
}

std::string Toy::log() const
{
    std::lock_guard<std::mutex> lock(_logMutex);
    return _log;
}

std::string receive(CmpiCpp::CimClient& c, json& message, const std::string& awaited)
{
    try {
        if (c.receive(message))
            return "";
        return "the stream ended before " + awaited;
    } catch (const CmpiCpp::CmpiStatus& s) {
        return s.getMsg() + ": " + awaited;
    }
}

json Toy::call(const json& request)
{
    CmpiCpp::CimClient client(_socket, waitMs);
    try {
        return client.call(request);
    } catch (const CmpiCpp::CmpiStatus& s) {
        // Only the time-out is reworded. Every other status passes on unchanged, because failure()
        // catches it as the answer to its request.
        if (s.getMsg() != CmpiCpp::CimClient::lateMessage)
            throw;
        // The request text is cut at 300 characters to keep the message readable.
        throw std::runtime_error("no answer within " + std::to_string(waitMs) + " ms to " + request.dump().substr(0, 300));
    }
}

CmpiCpp::CmpiStatus Toy::failure(const json& request)
{
    try {
        call(request);
    } catch (const CmpiCpp::CmpiStatus& s) {
        return s;
    }
    return CmpiCpp::CmpiStatus(CMPI_RC_OK);
}

json Toy::invoke(const std::string& path, const std::string& method, const json& args)
{
    return call({{"op", "invoke"}, {"path", path}, {"method", method}, {"args", args}});
}

std::string Toy::state()
{
    return invoke(widget1, "State")["return"]["value"].get<std::string>();
}

std::string Toy::subscribe(const std::string& name, const std::string& query, const std::string& sourceNs,
                           const std::string& destination, const std::string& handlerClass)
{
    return ToyTest::subscribe([this](const json& r) { return call(r); }, name, query, sourceNs, destination,
                              handlerClass);
}

std::string subscribe(const std::function<json(const json&)>& call, const std::string& name, const std::string& query,
                      const std::string& sourceNs, const std::string& destination, const std::string& handlerClass)
{
    // dump() adds the quotes and escapes what is inside, so a name a"b becomes the key value
    // "a\"b" and cannot end the key early.
    json quotedName = name;
    std::string keys = ",Name=" + quotedName.dump() + ",SystemCreationClassName=\"CIM_ComputerSystem\",SystemName=\"localhost\"";
    std::string filter =
        call({{"op", "create"},
              {"path", "root/interop:CIM_IndicationFilter.CreationClassName=\"CIM_IndicationFilter\"" + keys},
              {"properties",
               {{{"name", "Query"}, {"type", "string"}, {"value", query}},
                {{"name", "SourceNamespace"}, {"type", "string"}, {"value", sourceNs}}}}})["path"];
    std::string handler =
        call({{"op", "create"},
              {"path", "root/interop:" + handlerClass + ".CreationClassName=\"" + handlerClass + "\"" + keys},
              {"properties", {{{"name", "Destination"}, {"type", "string"}, {"value", destination}}}}})["path"];
    // The two paths become key values of a third path, so their own quotes must be escaped once
    // more.
    json quotedFilter = filter, quotedHandler = handler;
    return call({{"op", "create"},
                 {"path", "root/interop:CIM_IndicationSubscription.Filter=" + quotedFilter.dump() +
                              ",Handler=" + quotedHandler.dump()},
                 {"properties",
                  {{{"name", "Filter"}, {"type", "ref"}, {"value", filter}},
                   {{"name", "Handler"}, {"type", "ref"}, {"value", handler}}}}})["path"];
}

void Toy::raise(const std::string& message)
{
    invoke(widget1, "Raise", json::array({{{"name", "Message"}, {"type", "string"}, {"value", message}}}));
}

void Toy::failActivations(unsigned count)
{
    invoke(widget1, "FailActivations", json::array({{{"name", "Count"}, {"type", "uint32"}, {"value", count}}}));
}

} // namespace ToyTest

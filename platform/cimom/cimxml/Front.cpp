// The CIM-XML front over HTTP.

#include "Front.h"

#include <arpa/inet.h>
#include <cstdio>
#include <fstream>
#include <netdb.h>
#include <map>
#include <sstream>
#include <stdexcept>
#include <strings.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <httplib.h>

#include "CimClient.h"
#include "CimXml.h"
#include "ObjectManager.h"

using nlohmann::json;

namespace CimXml {

namespace {

const char contentType[] = "application/xml; charset=\"utf-8\"";
constexpr int rcNotFound = 6;
constexpr size_t chunkSize = 64u << 10;

// The answers that may be long leave in chunks as they arrive.
bool streamed(const std::string& op)
{
    return op == "EnumerateInstances" || op == "EnumerateInstanceNames" || op == "Associators" ||
           op == "AssociatorNames" || op == "References" || op == "ReferenceNames";
}

bool sameText(const std::string& a, const std::string& b)
{
    // Compared in full whatever the first difference, so that the time
    // taken tells nothing of a credential.
    unsigned char diff = a.size() != b.size();
    for (size_t i = 0; i < a.size() && i < b.size(); i++)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

std::vector<std::string> readCredentials(const std::string& file)
{
    struct stat st;
    if (stat(file.c_str(), &st) != 0)
        throw std::runtime_error("cannot read the credentials file " + file);
    if ((st.st_uid != 0 && st.st_uid != geteuid()) || (st.st_mode & 077) || !S_ISREG(st.st_mode))
        throw std::runtime_error("the credentials file " + file +
                                 " must be a file of root's (or ours) that only its owner may read");
    std::ifstream in(file);
    std::vector<std::string> accepted;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        size_t colon = line.find(':');
        if (colon == std::string::npos || colon == 0)
            throw std::runtime_error("the credentials file " + file + " holds a line that is not user:password");
        accepted.push_back(
            httplib::make_basic_authentication_header(line.substr(0, colon), line.substr(colon + 1), false).second);
    }
    if (accepted.empty())
        throw std::runtime_error("the credentials file " + file + " names no user");
    return accepted;
}

struct Stop {}; // ends a stream early

// The key names of a class, from the path of one of its instances.
std::vector<std::string> keyNames(CmpiCpp::CimClient& om, const std::string& ns, const std::string& cls)
{
    std::vector<std::string> keys;
    try {
        om.stream({{"op", "enumerateNames"}, {"namespace", ns}, {"class", cls}}, [&](const std::string&, json& item) {
            CmpiCpp::CmpiObjectPath p(Cimom::parseObjectPath(item.get<std::string>()));
            for (unsigned i = 0; i < p.getKeyCount(); i++)
                keys.push_back(p.getKeyAt(i).first.str());
            throw Stop();
        });
    } catch (const Stop&) {
    }
    return keys;
}

// The path of a new instance: its class and the values of its keys. A
// class without instances to learn its keys from gets the keys the
// standard classes use.
std::string newInstancePath(CmpiCpp::CimClient& om, const json& request)
{
    std::string ns = request["namespace"], cls = request["class"];
    std::vector<std::string> keys = keyNames(om, ns, cls);
    if (keys.empty())
        keys = {"CreationClassName", "Name", "SystemCreationClassName", "SystemName", "Filter", "Handler",
                "DeviceID", "InstanceID", "Id"};
    std::string path = ns + ":" + cls, sep = ".";
    for (const json& p : request["properties"]) {
        std::string name = p.value("name", std::string());
        bool key = false;
        for (const std::string& k : keys)
            key = key || strcasecmp(k.c_str(), name.c_str()) == 0;
        if (!key || p.value("array", false) || !p.contains("value") || p["value"].is_null())
            continue;
        const json& v = p["value"];
        path += sep + name + "=" + (v.is_string() ? quotedText(v.get<std::string>()) : v.dump());
        sep = ",";
    }
    return path;
}

bool loopbackOnly(const std::string& host)
{
    addrinfo hints = {};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr)
        return false;
    bool loopback = true;
    for (addrinfo* a = found; a; a = a->ai_next) {
        if (a->ai_family == AF_INET) {
            uint32_t ip = ntohl(reinterpret_cast<sockaddr_in*>(a->ai_addr)->sin_addr.s_addr);
            loopback = loopback && (ip >> 24) == 127;
        } else if (a->ai_family == AF_INET6) {
            loopback = loopback && IN6_IS_ADDR_LOOPBACK(&reinterpret_cast<sockaddr_in6*>(a->ai_addr)->sin6_addr);
        } else {
            loopback = false;
        }
    }
    freeaddrinfo(found);
    return loopback;
}

} // namespace

struct Front::Methods {
    std::map<std::string, std::vector<MethodDeclaration>> byClass;
    const std::vector<MethodDeclaration>& of(const std::string& cls) const
    {
        static const std::vector<MethodDeclaration> none;
        for (const auto& c : byClass)
            if (strcasecmp(c.first.c_str(), cls.c_str()) == 0)
                return c.second;
        return none;
    }
};

Front::Front(const FrontConfig& config) : _config(config), _http(new httplib::Server), _methods(new Methods)
{
    if (!_config.methods.empty()) {
        std::ifstream in(_config.methods);
        if (!in)
            throw std::runtime_error("cannot read the method declarations " + _config.methods);
        std::stringstream text;
        text << in.rdbuf();
        _methods->byClass = readMethodDeclarations(text.str());
    }
    if (!_config.credentials.empty())
        _authorizations = readCredentials(_config.credentials);
    _http->set_payload_max_length(_config.maxBody);
    _http->set_read_timeout(_config.readTimeoutSeconds, 0);
    _http->set_write_timeout(30, 0);
    _http->set_keep_alive_max_count(100);
    _http->Post(".*", [this](const httplib::Request& req, httplib::Response& res) {
        res.set_header("CIMOperation", "MethodResponse");
        if (!_authorizations.empty()) {
            std::string given = req.get_header_value("Authorization");
            bool ok = false;
            for (const std::string& a : _authorizations)
                ok = sameText(given, a) || ok;
            if (!ok) {
                res.status = 401;
                res.set_header("WWW-Authenticate", "Basic realm=\"kavcimom\"");
                log("refused a request from " + req.remote_addr + " without valid credentials");
                return;
            }
        }
        if (strcasecmp(req.get_header_value("CIMOperation").c_str(), "MethodCall") != 0) {
            res.status = 400;
            res.set_header("CIMError", "unsupported-operation");
            return;
        }
        auto call = std::make_shared<Call>();
        try {
            *call = decode(req.body.data(), req.body.size());
            typeArguments(*call, _methods->byClass);
        } catch (const Refusal& r) {
            res.status = r.status;
            res.set_header("CIMError", r.cimError);
            log("refused a request: " + std::string(r.what()));
            return;
        } catch (const Error& e) {
            res.set_content(errorResponse(*call, e.code, e.what()), contentType);
            return;
        }
        if (req.has_header("CIMMethod") && req.get_header_value("CIMMethod") != call->name) {
            res.status = 400;
            res.set_header("CIMError", "header-mismatch");
            return;
        }
        if (streamed(call->name)) {
            std::string socket = _config.socket;
            res.set_chunked_content_provider(contentType, [call, socket](size_t, httplib::DataSink& sink) {
                std::string out = responseHead(*call);
                bool started = false;
                auto flush = [&] {
                    if (!sink.write(out.data(), out.size()))
                        throw Stop();
                    out.clear();
                    started = true;
                };
                try {
                    CmpiCpp::CimClient om(socket);
                    om.stream(call->request, [&](const std::string&, json& item) {
                        appendItem(out, *call, item);
                        if (out.size() >= chunkSize)
                            flush();
                    });
                    out += responseTail(*call);
                    flush();
                } catch (const CmpiCpp::CmpiStatus& s) {
                    if (started)
                        return false; // cut off: the client sees a truncated answer
                    out = errorResponse(*call, s.getRC(), s.getMsg());
                    try {
                        flush();
                    } catch (const Stop&) {
                        return false;
                    }
                } catch (const Stop&) {
                    return false; // the client went away
                }
                sink.done();
                return true;
            });
            return;
        }
        std::string out;
        try {
            CmpiCpp::CimClient om(_config.socket);
            json request = call->request;
            if (call->name == "GetClass") {
                std::string cls = request["class"];
                json first;
                try {
                    om.stream(request, [&](const std::string&, json& item) {
                        first = std::move(item);
                        throw Stop();
                    });
                } catch (const Stop&) {
                }
                if (first.is_null())
                    throw CmpiCpp::CmpiStatus(rcNotFound, "no instance of " + cls + " to describe its class by");
                out = responseHead(*call);
                appendClassFromInstance(out, cls, first, _methods->of(cls));
            } else {
                if (call->name == "CreateInstance") {
                    request["path"] = newInstancePath(om, request);
                    request.erase("namespace");
                    request.erase("class");
                }
                json answer = om.call(request);
                out = responseHead(*call);
                if (call->name == "CreateInstance")
                    appendItem(out, *call, answer["path"]);
                else if (call->name == "GetInstance" && !answer["instances"].empty())
                    appendItem(out, *call, answer["instances"][0]);
                else if (!call->intrinsic)
                    appendMethodResult(out, *call, answer);
            }
            out += responseTail(*call);
        } catch (const CmpiCpp::CmpiStatus& s) {
            out = errorResponse(*call, s.getRC(), s.getMsg());
        }
        res.set_content(out, contentType);
    });
    _http->set_exception_handler([this](const httplib::Request&, httplib::Response& res, std::exception_ptr e) {
        std::string why = "unknown";
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& x) {
            why = x.what();
        } catch (...) {
        }
        log("a request failed: " + why);
        res.status = 500;
    });
    if (_config.port == 0)
        _port = _http->bind_to_any_port(_config.bindAddress);
    else if (_http->bind_to_port(_config.bindAddress, _config.port))
        _port = _config.port;
    if (_port <= 0)
        throw std::runtime_error("cannot listen on " + _config.bindAddress + " port " + std::to_string(_config.port));
    if (_config.exportIndications) {
        try {
            _exports.reset(new CmpiCpp::CimClient(_config.socket));
            json ok;
            _exports->send({{"op", "watch"}, {"exports", true}});
            if (!_exports->receive(ok) || !ok.value("ok", false))
                throw CmpiCpp::CmpiStatus(CMPI_RC_ERR_FAILED, ok.value("message", std::string("no answer")));
        } catch (const CmpiCpp::CmpiStatus& s) {
            log("indications are not exported: " + s.str());
            _exports.reset();
        }
    }
    _serveThread = std::thread([this] { _http->listen_after_bind(); });
    if (_exports)
        _exportThread = std::thread([this] { exportLoop(); });
}

Front::~Front()
{
    _stopping = true;
    if (_exports)
        shutdown(_exports->fd(), SHUT_RDWR);
    _http->stop();
    _serveThread.join();
    if (_exportThread.joinable())
        _exportThread.join();
}

void Front::log(const std::string& line) const
{
    if (_config.log)
        _config.log(line);
    else
        fprintf(stderr, "kavcimxml: %s\n", line.c_str());
}

void Front::exportLoop()
{
    CmpiCpp::CimClient& om = *_exports;
    try {
        json msg;
        unsigned id = 0;
        while (!_stopping && om.receive(msg)) {
            if (!msg.contains("export"))
                continue;
            const json& e = msg["export"];
            std::string dest = e.value("destination", std::string());
            std::string where = "the indication for " + dest;
            // http://host[:port][/path]
            if (strncasecmp(dest.c_str(), "http://", 7) != 0) {
                log(where + " is not sent: only http destinations are served");
                continue;
            }
            size_t slash = dest.find('/', 7);
            std::string hostPort = dest.substr(7, slash == std::string::npos ? std::string::npos : slash - 7);
            std::string path = slash == std::string::npos ? "/" : dest.substr(slash);
            std::string host = hostPort;
            int port = 80;
            size_t colon = hostPort.rfind(':');
            if (colon != std::string::npos && hostPort.find(']', colon) == std::string::npos) {
                host = hostPort.substr(0, colon);
                port = atoi(hostPort.c_str() + colon + 1);
            }
            if (host.size() > 2 && host.front() == '[' && host.back() == ']')
                host = host.substr(1, host.size() - 2);
            if (host.empty() || port <= 0 || port > 65535) {
                log(where + " is not sent: a malformed destination");
                continue;
            }
            if (!_config.exportToAnyHost && !loopbackOnly(host)) {
                log(where + " is not sent: the destination is not on this host");
                continue;
            }
            httplib::Client client(host, port);
            client.set_connection_timeout(5, 0);
            client.set_read_timeout(10, 0);
            httplib::Headers headers = {{"CIMExport", "MethodRequest"},
                                        {"CIMExportMethod", "ExportIndication"},
                                        {"CIMProtocolVersion", "1.0"}};
            httplib::Result r = client.Post(path.c_str(), headers, exportRequest(std::to_string(++id), e["instance"]),
                                            contentType);
            if (!r)
                log(where + " was not delivered: " + httplib::to_string(r.error()));
            else if (r->status != 200)
                log(where + " was refused with HTTP status " + std::to_string(r->status));
            else
                _exported++;
        }
    } catch (const CmpiCpp::CmpiStatus& s) {
        if (!_stopping)
            log("indications are no longer exported: " + s.str());
    }
}

} // namespace CimXml

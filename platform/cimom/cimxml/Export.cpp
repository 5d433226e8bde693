// The front's sender of indications (see Export.h).

#include "Export.h"

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <netdb.h>
#include <strings.h>
#include <sys/socket.h>

#include <httplib.h>

#include "CimClient.h"
#include "CimXml.h"

using nlohmann::json;

namespace CimXml {

namespace {

const char contentType[] = "application/xml; charset=\"utf-8\"";
constexpr int64_t firstBackoffMs = 100, lastBackoffMs = 5000;
// A destination sent nothing for this long gives up its thread.
constexpr int64_t idleMs = 60000;
// How often a send under way is cut again while the sender stops (a cut
// that comes before the send has its socket misses it).
constexpr int64_t cutAgainMs = 20;

} // namespace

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

// One destination's queue and the thread that sends it on.
struct Exporter::Destination {
    explicit Destination(const std::string& name) : name(name) {}
    std::string name; // as the handler gives it
    std::deque<std::string> queue; // request bodies
    unsigned long dropped = 0;      // since the sender last said so
    std::condition_variable wake;
    httplib::Client* sending = nullptr; // while a send is under way
    bool ended = false;                 // its thread has returned, or is about to
    std::thread thread;
};

Exporter::Exporter(const ExportConfig& config) : _config(config)
{
    std::string why;
    bool watching = watch(why);
    if (!watching)
        log("indications wait for the object manager: " + why);
    _watchThread = std::thread([this, watching] {
        bool w = watching;
        // Whatever the code below throws ends this watch connection, not
        // the front: the next is made as after a loss.
        for (;;) {
            try {
                watchLoop(w);
                return;
            } catch (...) {
                std::lock_guard<std::mutex> lock(_mutex);
                if (_stopping)
                    return;
                _om.reset();
            }
            w = false;
            log("the watch of the object manager failed: it is made again");
        }
    });
}

Exporter::~Exporter()
{
    std::unique_lock<std::mutex> lock(_mutex);
    _stopping = true;
    if (_om)
        shutdown(_om->fd(), SHUT_RDWR);
    _wake.notify_all();
    lock.unlock();
    _watchThread.join();
    // No destination is added now; each one's send under way is cut until
    // its thread has seen the stop.
    lock.lock();
    for (auto& d : _destinations) {
        d.second->wake.notify_all();
        while (d.second->sending) {
            d.second->sending->stop();
            d.second->wake.wait_for(lock, std::chrono::milliseconds(cutAgainMs));
        }
    }
    lock.unlock();
    for (auto& d : _destinations) {
        d.second->thread.join();
        if (d.second->dropped)
            log(std::to_string(d.second->dropped) + " indications for " + d.second->name +
                " were dropped: its queue of " + std::to_string(_config.queue) + " was full");
        if (!d.second->queue.empty())
            log(std::to_string(d.second->queue.size()) + " indications for " + d.second->name +
                " were not sent before the front stopped");
    }
}

void Exporter::log(const std::string& line) const
{
    if (_config.log)
        _config.log(line);
    else
        fprintf(stderr, "kavcimxml: %s\n", line.c_str());
}

bool Exporter::watch(std::string& why)
{
    std::unique_ptr<CmpiCpp::CimClient> om;
    try {
        om.reset(new CmpiCpp::CimClient(_config.socket));
    } catch (const CmpiCpp::CmpiStatus& s) {
        why = s.getMsg();
        return false;
    }
    {
        // From here a stop ends the connection, and with it the wait below.
        std::lock_guard<std::mutex> lock(_mutex);
        if (_stopping)
            return false;
        _om = std::move(om);
    }
    json ok;
    try {
        _om->send({{"op", "watch"}, {"exports", true}});
        if (!_om->receive(ok))
            why = "it closed the connection";
        else if (!ok.value("ok", false))
            why = ok.value("message", std::string("it refused to be watched"));
    } catch (const CmpiCpp::CmpiStatus& s) {
        why = s.getMsg();
    } catch (const std::exception& e) {
        why = e.what();
    }
    if (why.empty())
        return true;
    std::lock_guard<std::mutex> lock(_mutex);
    _om.reset();
    return false;
}

void Exporter::watchLoop(bool watching)
{
    int64_t backoffMs = firstBackoffMs;
    for (;;) {
        if (!watching) {
            std::string why;
            watching = watch(why);
            std::unique_lock<std::mutex> lock(_mutex);
            if (_stopping)
                return;
            if (!watching) {
                _wake.wait_for(lock, std::chrono::milliseconds(backoffMs), [this] { return _stopping; });
                backoffMs = std::min(backoffMs * 2, lastBackoffMs);
                continue;
            }
            lock.unlock();
            backoffMs = firstBackoffMs;
            log("regained the object manager: indications are exported again");
        }
        std::string why = takeExports();
        {
            std::lock_guard<std::mutex> lock(_mutex);
            if (_stopping)
                return;
            _om.reset();
        }
        watching = false;
        log("lost the object manager (" + why + "): indications wait until it is back");
    }
}

std::string Exporter::takeExports()
{
    for (;;) {
        json msg;
        try {
            if (!_om->receive(msg))
                return "it closed the connection";
        } catch (const CmpiCpp::CmpiStatus& s) {
            return s.getMsg();
        }
        // One indication the object manager sent amiss is logged and
        // passed over; the watch goes on.
        try {
            if (!msg.contains("export"))
                continue;
            const json& e = msg["export"];
            queue(e.at("destination").get<std::string>(), exportRequest(std::to_string(++_ids), e.at("instance")));
        } catch (const std::exception& x) {
            log("an indication to export was passed over: " + std::string(x.what()));
        } catch (...) {
            log("an indication to export was passed over");
        }
    }
}

void Exporter::queue(const std::string& destination, std::string&& body)
{
    std::lock_guard<std::mutex> lock(_mutex);
    if (_stopping)
        return;
    // The threads of destinations that have gone idle are given back.
    for (auto it = _destinations.begin(); it != _destinations.end();) {
        if (it->second->ended) {
            it->second->thread.join();
            it = _destinations.erase(it);
        } else {
            ++it;
        }
    }
    std::unique_ptr<Destination>& d = _destinations[destination];
    if (!d) {
        d.reset(new Destination(destination));
        Destination* started = d.get();
        d->thread = std::thread([this, started] {
            try {
                sendLoop(started);
            } catch (...) {
                log("the sender of the indications for " + started->name + " failed");
            }
            std::lock_guard<std::mutex> lock(_mutex);
            started->sending = nullptr;
            started->ended = true;
        });
    }
    if (d->queue.size() >= std::max<size_t>(_config.queue, 1)) {
        d->queue.pop_front();
        d->dropped++;
    }
    d->queue.push_back(std::move(body));
    d->wake.notify_one();
}

void Exporter::sendLoop(Destination* d)
{
    std::string where = "the indication for " + d->name;
    // http://host[:port][/path], on this host unless any host is allowed.
    std::string refused, host, path = "/";
    int port = 80;
    if (strncasecmp(d->name.c_str(), "http://", 7) != 0) {
        refused = " is not sent: only http destinations are served";
    } else {
        size_t slash = d->name.find('/', 7);
        std::string hostPort = d->name.substr(7, slash == std::string::npos ? std::string::npos : slash - 7);
        if (slash != std::string::npos)
            path = d->name.substr(slash);
        host = hostPort;
        size_t colon = hostPort.rfind(':');
        if (colon != std::string::npos && hostPort.find(']', colon) == std::string::npos) {
            host = hostPort.substr(0, colon);
            port = atoi(hostPort.c_str() + colon + 1);
        }
        if (host.size() > 2 && host.front() == '[' && host.back() == ']')
            host = host.substr(1, host.size() - 2);
        if (host.empty() || port <= 0 || port > 65535)
            refused = " is not sent: a malformed destination";
        else if (!_config.anyHost && !loopbackOnly(host))
            refused = " is not sent: the destination is not on this host";
    }
    std::unique_ptr<httplib::Client> client;
    if (refused.empty()) {
        client.reset(new httplib::Client(host, port));
        time_t seconds = _config.timeoutMs / 1000, micros = (_config.timeoutMs % 1000) * 1000;
        client->set_connection_timeout(seconds, micros);
        client->set_read_timeout(seconds, micros);
        client->set_write_timeout(seconds, micros);
    }
    const httplib::Headers headers = {
        {"CIMExport", "MethodRequest"}, {"CIMExportMethod", "ExportIndication"}, {"CIMProtocolVersion", "1.0"}};
    std::unique_lock<std::mutex> lock(_mutex);
    while (!_stopping) {
        if (d->queue.empty()) {
            if (!d->wake.wait_for(lock, std::chrono::milliseconds(idleMs),
                                  [&] { return _stopping || !d->queue.empty(); }))
                break;
            continue;
        }
        std::string body = std::move(d->queue.front());
        d->queue.pop_front();
        unsigned long dropped = d->dropped;
        d->dropped = 0;
        d->sending = client.get();
        lock.unlock();
        std::string said;
        try {
            if (dropped)
                log(std::to_string(dropped) + " indications for " + d->name + " were dropped: its queue of " +
                    std::to_string(_config.queue) + " was full");
            if (!client) {
                said = where + refused;
            } else {
                httplib::Result r = client->Post(path.c_str(), headers, body, contentType);
                if (!r)
                    said = where + " was not delivered: " + httplib::to_string(r.error());
                else if (r->status != 200)
                    said = where + " was refused with HTTP status " + std::to_string(r->status);
                else
                    _exported++;
            }
        } catch (const std::exception& e) {
            said = where + " was not delivered: " + e.what();
        } catch (...) {
            said = where + " was not delivered";
        }
        lock.lock();
        d->sending = nullptr;
        d->wake.notify_all(); // (a stop waits for that)
        if (_stopping)
            break;
        if (!said.empty()) {
            lock.unlock();
            log(said);
            lock.lock();
        }
    }
    d->sending = nullptr;
}

} // namespace CimXml

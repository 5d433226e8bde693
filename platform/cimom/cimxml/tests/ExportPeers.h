#ifndef CIMOM_CIMXML_TESTS_EXPORTPEERS_H
#define CIMOM_CIMXML_TESTS_EXPORTPEERS_H
// What the exporter's tests and benchmarks share: an object manager as the
// exporter sees it (a socket that takes its watch and then sends it what
// the test asks), handlers' listeners that count what they are sent, and
// a destination that answers each request as the test has it.

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <netinet/in.h>
#include <mutex>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "Authority.h"
#include "CimClient.h"

namespace {

// The next connection to the listener (-1: none this time), or woken once
// the wake's pipe is written.
constexpr int woken = -2;
int acceptUnlessWoken(int listen, int wake)
{
    pollfd fds[] = {{wake, POLLIN, 0}, {listen, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0 || fds[0].revents)
        return woken;
    return accept4(listen, nullptr, nullptr, SOCK_CLOEXEC);
}

// Each connection to it is a try of the exporter's: Answers takes the
// watch (the latest connection is the one exports go on), Silent takes
// the request and never answers (as an object manager that hangs),
// Closes ends the connection unanswered.
class WatchedSocket {
public:
    enum Mode { Answers, Silent, Closes };
    WatchedSocket(const std::string& path, Mode mode = Answers) : _path(path), _mode(mode)
    {
        _listen = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un addr = {};
        addr.sun_family = AF_UNIX;
        snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
        unlink(path.c_str());
        if (bind(_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(_listen, 64) != 0 ||
            pipe(_wake) != 0)
            abort();
        _thread = std::thread([this] { serve(); });
    }
    ~WatchedSocket()
    {
        if (write(_wake[1], "x", 1) != 1)
            abort();
        _thread.join();
        for (int fd : _open)
            close(fd);
        for (int fd : {_listen, _wake[0], _wake[1]})
            close(fd);
        unlink(_path.c_str());
    }
    void setMode(Mode mode)
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _mode = mode;
    }
    // Until the exporter has tried n times, or a generous guard runs out.
    bool waitForTries(size_t n)
    {
        std::unique_lock<std::mutex> lock(_mutex);
        return _changed.wait_for(lock, std::chrono::seconds(60), [&] { return _tries.size() >= n; });
    }
    // Until a watch has been answered, or a generous guard runs out.
    bool waitForWatch()
    {
        std::unique_lock<std::mutex> lock(_mutex);
        return _changed.wait_for(lock, std::chrono::seconds(60), [&] { return _watch >= 0; });
    }
    std::vector<std::chrono::steady_clock::time_point> tries()
    {
        std::lock_guard<std::mutex> lock(_mutex);
        return _tries;
    }
    // One indication for the destination (its Message the text), on the
    // watch; false without one.
    bool exportTo(const std::string& destination, const std::string& message)
    {
        nlohmann::json instance = {
            {"className", "Toy_Alert"},
            {"properties", nlohmann::json::array({{{"name", "Message"}, {"type", "string"}, {"value", message}}})}};
        nlohmann::json msg = {{"export", {{"destination", destination}, {"namespace", "root/toy"}, {"instance", instance}}}};
        std::lock_guard<std::mutex> lock(_mutex);
        return _watch >= 0 && CmpiCpp::writeMessage(_watch, msg.dump());
    }
    // Ends the watch, as an object manager that stops.
    void endWatch()
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (_watch >= 0)
            shutdown(_watch, SHUT_RDWR);
        _watch = -1;
    }

private:
    void serve()
    {
        for (int fd; (fd = acceptUnlessWoken(_listen, _wake[0])) != woken;) {
            if (fd < 0)
                continue;
            std::unique_lock<std::mutex> lock(_mutex);
            _tries.push_back(std::chrono::steady_clock::now());
            Mode mode = _mode;
            _changed.notify_all();
            if (mode == Closes) {
                close(fd);
                continue;
            }
            _open.push_back(fd);
            if (mode == Silent)
                continue;
            lock.unlock();
            std::string request;
            bool asked = CmpiCpp::readMessage(fd, request);
            lock.lock();
            if (asked && CmpiCpp::writeMessage(fd, "{\"ok\":true}")) {
                _watch = fd;
                _changed.notify_all();
            }
        }
    }
    const std::string _path;
    Mode _mode;
    int _listen = -1, _wake[2] = {-1, -1};
    std::thread _thread;
    std::mutex _mutex;
    std::condition_variable _changed;
    std::vector<std::chrono::steady_clock::time_point> _tries;
    std::vector<int> _open; // (closed at the end)
    int _watch = -1;
};

// A listener's certificate and key for HTTPS, and what narrows its TLS
// beyond the library's defaults (none: nothing).
struct ListenerTls : Certified {
    ListenerTls(const Certified& c) : Certified(c) {}
    std::function<void(SSL_CTX*)> narrow;
};

// Handlers' listener on loopback: each path under /listen/ is a
// destination of its own; it keeps the messages each was sent, in order.
// A hold keeps the next requests unanswered until released.
class Listeners {
public:
    // On the address, and the port if one is given; over HTTPS with tls.
    explicit Listeners(const char* address = "127.0.0.1", int port = 0, const ListenerTls* tls = nullptr)
        : _scheme(tls ? "https" : "http"),
          _serverOwned(tls ? new httplib::SSLServer(tls->certificate.c_str(), tls->key.c_str()) : new httplib::Server),
          _server(*_serverOwned)
    {
        if (tls && tls->narrow)
            tls->narrow(static_cast<httplib::SSLServer&>(_server).ssl_context());
        _server.Post(R"(/listen/(\w+))", [this](const httplib::Request& req, httplib::Response&) {
            const std::string name = "NAME=\"Message\"", open = "<VALUE>";
            size_t at = req.body.find(open, req.body.find(name));
            size_t end = req.body.find("</VALUE>", at);
            std::string message = at == std::string::npos || end == std::string::npos
                                      ? std::string()
                                      : req.body.substr(at + open.size(), end - at - open.size());
            std::unique_lock<std::mutex> lock(_mutex);
            _held += _holding;
            _changed.notify_all();
            _changed.wait(lock, [this] { return !_holding; });
            _messages[req.matches[1]].push_back(message);
            _count++;
            _changed.notify_all();
        });
        _port = port ? (_server.bind_to_port(address, port) ? port : -1) : _server.bind_to_any_port(address);
        if (_port < 0)
            return; // (serving nothing)
        _thread = std::thread([this] { _server.listen_after_bind(); });
        while (!_server.is_running()) // (a stop before it runs would be missed)
            std::this_thread::yield();
    }
    ~Listeners()
    {
        release();
        _server.stop();
        if (_thread.joinable())
            _thread.join();
    }
    explicit Listeners(const ListenerTls& tls) : Listeners("127.0.0.1", 0, &tls) {}
    int port() const { return _port; }
    // The destination's URL, with its host as given.
    std::string url(const std::string& name, const std::string& host = "127.0.0.1") const
    {
        return _scheme + "://" + host + ":" + std::to_string(_port) + "/listen/" + name;
    }
    // Until n have come in all, or a generous guard runs out.
    bool waitFor(size_t n)
    {
        std::unique_lock<std::mutex> lock(_mutex);
        return _changed.wait_for(lock, std::chrono::seconds(60), [&] { return _count >= n; });
    }
    // Until the destination has been sent the message, or a generous
    // guard runs out.
    bool waitForMessage(const std::string& name, const std::string& message)
    {
        std::unique_lock<std::mutex> lock(_mutex);
        return _changed.wait_for(lock, std::chrono::seconds(60), [&] {
            const std::vector<std::string>& got = _messages[name];
            return std::find(got.begin(), got.end(), message) != got.end();
        });
    }
    std::vector<std::string> messages(const std::string& name)
    {
        std::lock_guard<std::mutex> lock(_mutex);
        return _messages[name];
    }
    size_t count()
    {
        std::lock_guard<std::mutex> lock(_mutex);
        return _count;
    }
    void hold()
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _holding = true;
    }
    // Until n requests are held, or a generous guard runs out.
    bool waitForHeld(size_t n)
    {
        std::unique_lock<std::mutex> lock(_mutex);
        return _changed.wait_for(lock, std::chrono::seconds(60), [&] { return _held >= n; });
    }
    void release()
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _holding = false;
        _changed.notify_all();
    }

private:
    const std::string _scheme;
    std::unique_ptr<httplib::Server> _serverOwned;
    httplib::Server& _server;
    int _port = 0;
    std::thread _thread;
    std::mutex _mutex;
    std::condition_variable _changed;
    std::map<std::string, std::vector<std::string>> _messages;
    size_t _count = 0, _held = 0;
    bool _holding = false;
};

// A destination on loopback that reads each request's head and then
// answers it as told: at once, a piece at a time (the first piece, then
// each later one every interval, round again), or never (Silent), keeping
// the connection until the peer closes it or the destination ends. Over
// TLS (with tls), it reads each request whole (its body by its
// Content-Length), answers it with the pieces, and closes the connection
// at once without TLS's close_notify, as a listener that ends abruptly.
class RawDestination {
public:
    explicit RawDestination(std::vector<std::string> pieces = {}, int intervalMs = 0, const Certified* tls = nullptr)
        : _pieces(std::move(pieces)), _intervalMs(intervalMs)
    {
        if (tls) {
            _tls = SSL_CTX_new(TLS_server_method());
            if (!_tls || SSL_CTX_use_certificate_chain_file(_tls, tls->certificate.c_str()) != 1 ||
                SSL_CTX_use_PrivateKey_file(_tls, tls->key.c_str(), SSL_FILETYPE_PEM) != 1)
                abort();
        }
        _listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr = {};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof addr;
        if (bind(_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(_listen, 64) != 0 ||
            getsockname(_listen, reinterpret_cast<sockaddr*>(&addr), &size) != 0 || pipe(_wake) != 0)
            abort();
        _port = ntohs(addr.sin_port);
        _thread = std::thread([this] { serve(); });
    }
    ~RawDestination()
    {
        if (write(_wake[1], "x", 1) != 1)
            abort();
        _thread.join();
        for (std::thread& t : _connections)
            t.join();
        for (int fd : {_listen, _wake[0], _wake[1]})
            close(fd);
        SSL_CTX_free(_tls);
    }
    int port() const { return _port; }
    std::string url(const std::string& path = "/") const
    {
        return std::string(_tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(_port) + path;
    }

private:
    void serve()
    {
        for (int fd; (fd = acceptUnlessWoken(_listen, _wake[0])) != woken;)
            if (fd >= 0)
                _connections.emplace_back([this, fd] { answer(fd); });
    }
    // Until the wake or the fd's events, or the interval (-1: none) runs out.
    bool wait(int fd, short events, int ms)
    {
        pollfd fds[] = {{_wake[0], POLLIN, 0}, {fd, events, 0}};
        return poll(fds, 2, ms) >= 0 && !fds[0].revents;
    }
    void answerOverTls(int fd)
    {
        timeval bound = {60, 0}; // (a generous guard on each read)
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound);
        SSL* tls = SSL_new(_tls);
        std::string in;
        size_t whole = std::string::npos;
        if (tls && SSL_set_fd(tls, fd) == 1 && SSL_accept(tls) == 1) {
            char buf[4096];
            while (whole == std::string::npos || in.size() < whole) {
                size_t end = in.find("\r\n\r\n"), length = in.find("Content-Length: ");
                if (end != std::string::npos)
                    whole = end + 4 + (length < end ? std::stoul(in.substr(length + 16)) : 0);
                if (whole != std::string::npos && in.size() >= whole)
                    break;
                int n = SSL_read(tls, buf, sizeof buf);
                if (n <= 0)
                    break;
                in.append(buf, static_cast<size_t>(n));
            }
            if (whole != std::string::npos && in.size() >= whole)
                for (const std::string& piece : _pieces)
                    if (SSL_write(tls, piece.data(), static_cast<int>(piece.size())) <= 0)
                        break;
        }
        SSL_free(tls); // (no SSL_shutdown: no close_notify)
        close(fd);
    }
    void answer(int fd)
    {
        if (_tls)
            return answerOverTls(fd);
        std::string in;
        char buf[4096];
        while (in.find("\r\n\r\n") == std::string::npos) {
            ssize_t n = wait(fd, POLLIN, -1) ? recv(fd, buf, sizeof buf, 0) : 0;
            if (n <= 0) {
                close(fd);
                return;
            }
            in.append(buf, static_cast<size_t>(n));
        }
        for (size_t i = 0; i < _pieces.size(); i = i + 1 < _pieces.size() ? i + 1 : (_intervalMs ? 1 : i + 1)) {
            if (i > 0 && _intervalMs && !wait(fd, 0, _intervalMs))
                break;
            if (send(fd, _pieces[i].data(), _pieces[i].size(), MSG_NOSIGNAL) < 0)
                break;
        }
        // Open until the peer closes it (or the end).
        while (wait(fd, POLLIN, -1) && recv(fd, buf, sizeof buf, 0) > 0) {
        }
        close(fd);
    }
    const std::vector<std::string> _pieces;
    const int _intervalMs;
    SSL_CTX* _tls = nullptr;
    int _listen = -1, _wake[2] = {-1, -1}, _port = 0;
    std::thread _thread;
    std::vector<std::thread> _connections; // (the serving thread's)
};

} // namespace

#endif

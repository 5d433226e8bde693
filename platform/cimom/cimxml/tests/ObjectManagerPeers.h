#ifndef CIMOM_CIMXML_TESTS_OBJECTMANAGERPEERS_H
#define CIMOM_CIMXML_TESTS_OBJECTMANAGERPEERS_H
// Object managers of the front's tests and benchmarks' own, as the front
// sees them on its socket.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>

#include "CimClient.h"

namespace {

// A socket listening at that path (-1: none), for the object managers of the tests' and
// benchmarks' own.
int listeningAt(const std::string& path, int backlog)
{
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr = {};
    addr.sun_family = AF_UNIX;
    snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, backlog) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// An object manager that keeps every request of one user unanswered (as a
// slow provider would) until it stops, and answers the others' at once
// (that there is no such instance).
class Staller {
public:
    Staller(const std::string& path, const std::string& user) : path(path), _user(user)
    {
        _listen = listeningAt(path, 64);
        _accepting = std::thread([this] {
            int c;
            while ((c = accept4(_listen, nullptr, nullptr, SOCK_CLOEXEC)) >= 0)
                _serving.emplace_back([this, c] { serve(c); });
        });
    }
    ~Staller()
    {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _stopping = true;
        }
        _stop.notify_all();
        shutdown(_listen, SHUT_RDWR);
        _accepting.join();
        for (std::thread& t : _serving)
            t.join();
        close(_listen);
    }
    const std::string path;
    std::atomic<int> stalled{0}; // requests held now

private:
    void serve(int c)
    {
        std::string text;
        while (CmpiCpp::readMessage(c, text)) {
            if (nlohmann::json::parse(text, nullptr, false).value("user", std::string()) == _user) {
                stalled++;
                std::unique_lock<std::mutex> lock(_mutex);
                _stop.wait(lock, [this] { return _stopping; });
                break;
            }
            CmpiCpp::writeMessage(c, nlohmann::json{{"ok", false}, {"code", 6}, {"message", "no such instance"}}.dump());
        }
        close(c);
    }
    std::string _user;
    int _listen;
    std::thread _accepting;
    std::vector<std::thread> _serving;
    std::mutex _mutex;
    std::condition_variable _stop;
    bool _stopping = false;
};


// An object manager that holds each request until the test lets it go,
// one at a time in the order they came (as one whose provider answers
// each in its turn), and tells in what order it was asked them, by the
// class each names. A request for a class whose name begins "Free" is
// answered at once. Each is answered that there are none (as an
// enumeration of names with none), but one for a class named
// "SlowA_B_...", answered at once in as many pieces of one name each as
// it names waits: the first A ms after it came, the next B ms after that,
// and so on (as a provider slow to make its items).
class Gate {
public:
    explicit Gate(const std::string& path) : path(path)
    {
        _listen = listeningAt(path, 64);
        _accepting = std::thread([this] {
            int c;
            while ((c = accept4(_listen, nullptr, nullptr, SOCK_CLOEXEC)) >= 0) {
                std::lock_guard<std::mutex> lock(_mutex);
                _fds.push_back(c);
                _serving.emplace_back([this, c] { serve(c); });
            }
        });
    }
    ~Gate()
    {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _stopping = true;
            for (int c : _fds)
                shutdown(c, SHUT_RDWR);
        }
        _changed.notify_all();
        shutdown(_listen, SHUT_RDWR);
        _accepting.join();
        for (std::thread& t : _serving)
            t.join();
        for (int c : _fds)
            close(c);
        close(_listen);
    }
    // Until n requests have come, held or not (false: not within a
    // generous guard).
    bool seen(size_t n)
    {
        std::unique_lock<std::mutex> lock(_mutex);
        return _changed.wait_for(lock, std::chrono::seconds(30), [&] { return _order.size() >= n; });
    }
    // The classes of the requests held, in the order they came.
    std::vector<std::string> order()
    {
        std::lock_guard<std::mutex> lock(_mutex);
        return _order;
    }
    void letOne() // the one held longest goes
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _let++;
        _changed.notify_all();
    }
    const std::string path;

private:
    void serve(int c)
    {
        std::string text;
        while (CmpiCpp::readMessage(c, text)) {
            std::string cls = nlohmann::json::parse(text, nullptr, false).value("class", std::string());
            if (cls.compare(0, 4, "Slow") == 0) {
                std::vector<unsigned> waits;
                for (const char* at = cls.c_str() + 4; *at;) {
                    char* end = nullptr;
                    waits.push_back(static_cast<unsigned>(strtoul(at, &end, 10)));
                    at = *end == '_' ? end + 1 : end + strlen(end);
                }
                for (size_t i = 0; i < waits.size(); i++) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(waits[i]));
                    nlohmann::json piece = {{"paths", {"root/toy:" + cls + ".Id=\"" + std::to_string(i + 1) + "\""}}};
                    piece[i + 1 < waits.size() ? "more" : "ok"] = true;
                    CmpiCpp::writeMessage(c, piece.dump());
                }
                continue;
            }
            if (cls.compare(0, 4, "Free") != 0) {
                std::unique_lock<std::mutex> lock(_mutex);
                size_t mine = _order.size();
                _order.push_back(cls);
                _changed.notify_all();
                _changed.wait(lock, [&] { return _stopping || mine < _let; });
                if (_stopping)
                    break;
            }
            CmpiCpp::writeMessage(c, nlohmann::json{{"ok", true}, {"paths", nlohmann::json::array()}}.dump());
        }
    }
    int _listen;
    std::thread _accepting;
    std::vector<std::thread> _serving;
    std::vector<int> _fds;
    std::mutex _mutex;
    std::condition_variable _changed;
    std::vector<std::string> _order;
    size_t _let = 0; // of those held, in the order they came, this many are let go
    bool _stopping = false;
};

} // namespace

#endif

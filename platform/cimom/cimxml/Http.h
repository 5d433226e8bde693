#ifndef CIMOM_CIMXML_HTTP_H
#define CIMOM_CIMXML_HTTP_H
// The front's HTTP/1.1 server. One thread reads every connection without
// blocking, so that idle or trickling clients hold no worker; a request
// read whole (within its deadline and the body limit, whatever its
// framing) goes to a small pool of workers, which authorize and answer it
// and give the connection back. Requests on a connection are answered one
// at a time, in the order they came.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace CimXml {

struct HttpLimits {
    size_t maxBody = 16u << 20;     // a longer body gets 413, however it is framed
    size_t maxHead = 64u << 10;     // the request line and headers
    int64_t requestMs = 5000;       // a request begun must arrive whole within this
    int64_t idleMs = 5000;          // a connection without a request is closed after this
    int64_t writeMs = 30000;        // an answer stalled this long is given up
    size_t maxConnections = 512;    // open at once
    size_t perAddress = 64;         // open at once from one client address
    unsigned workers = 8;
    unsigned requestsPerConnection = 100;
};

struct HttpRequest {
    std::string method, target, version, peer;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::string user; // as the authorizer named it
    // The value of the first header of that name (any case), or "".
    std::string header(const std::string& name) const;
    bool has(const std::string& name) const;

private:
    const std::string* find(const std::string& name) const;
};

// The answer to one request, written on its connection.
class HttpAnswer {
public:
    void setHeader(const std::string& name, const std::string& value) { _headers.emplace_back(name, value); }
    // A whole answer.
    bool send(int status, const std::string& body = std::string(), const std::string& contentType = std::string());
    // An answer in chunks: start, then write the pieces, then finish.
    bool start(int status, const std::string& contentType);
    bool write(const char* data, size_t n);
    bool finish();
    bool sent() const { return _started; }
    bool failed() const { return _failed; }
    bool complete() const { return _complete; } // sent whole

private:
    friend class HttpServer;
    HttpAnswer(int fd, int64_t writeMs, bool close, const std::vector<std::pair<std::string, std::string>>& always)
        : _fd(fd), _writeMs(writeMs), _close(close), _headers(always)
    {
    }
    bool head(int status, const std::string& extra);
    bool raw(const char* data, size_t n);
    int _fd;
    int64_t _writeMs;
    bool _close; // the connection ends after this answer
    std::vector<std::pair<std::string, std::string>> _headers;
    bool _started = false, _failed = false, _chunked = false, _complete = false;
};

struct HttpHandlers {
    // Called on a worker once the head has arrived, before the body is
    // read: false refuses the request with 401 and ends the connection.
    std::function<bool(HttpRequest& head)> authorize;
    // Called on a worker with the whole request; an answer not sent by it
    // is sent as 500.
    std::function<void(HttpRequest& request, HttpAnswer& answer)> handle;
    std::function<void(const std::string&)> log;
    std::string realm;                                        // of the 401's WWW-Authenticate
    std::vector<std::pair<std::string, std::string>> always; // headers of every answer
};

class HttpServer {
public:
    // Listens on the address and port (0: any free one); a failure throws
    // std::runtime_error.
    HttpServer(const std::string& address, int port, const HttpLimits& limits, HttpHandlers handlers);
    ~HttpServer(); // ends every connection, joins every thread
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;
    int port() const { return _port; }

private:
    struct Connection;
    void readLoop();
    void workLoop();
    void accept();
    void readFrom(Connection* c);
    void advance(Connection* c);
    bool readBody(Connection* c);
    void refuse(Connection* c, int status, const std::string& why);
    void drop(Connection* c);
    void dispatch(Connection* c);
    void work(Connection* c);
    // Ends a connection's request: a long body's memory goes back.
    void resetRequest(Connection* c);
    void giveBack(Connection* c);
    void wake();

    HttpLimits _limits;
    HttpHandlers _handlers;
    int _listen = -1;
    int _port = 0;
    int _wake[2] = {-1, -1};
    bool _acceptPaused = false;
    std::map<int, std::unique_ptr<Connection>> _connections; // the reading thread's own
    std::map<std::string, size_t> _perAddress;
    std::thread _reader;
    std::vector<std::thread> _workers;
    std::mutex _mutex; // guards the two queues and _stopping
    std::condition_variable _work;
    std::deque<Connection*> _queued;   // to a worker
    std::deque<Connection*> _returned; // back to the reading thread
    bool _stopping = false;
};

} // namespace CimXml

#endif

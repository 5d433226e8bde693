#ifndef KAV_TESTSUPPORT_CIMXMLLOAD_H
#define KAV_TESTSUPPORT_CIMXMLLOAD_H
// A CIM-XML load client for the benchmarks that weigh servers against one
// another: the same requests, read the same way, for each (a CIM-XML
// port, or a bare HTTP server standing for one), so that what differs is
// the server's.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include "TestSupport.h"

namespace KAVTest {

inline std::string base64(const std::string& in)
{
    static const char abc[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < in.size(); i += 3) {
        unsigned n = static_cast<unsigned char>(in[i]) << 16;
        if (i + 1 < in.size())
            n |= static_cast<unsigned char>(in[i + 1]) << 8;
        if (i + 2 < in.size())
            n |= static_cast<unsigned char>(in[i + 2]);
        out += abc[(n >> 18) & 63];
        out += abc[(n >> 12) & 63];
        out += i + 1 < in.size() ? abc[(n >> 6) & 63] : '=';
        out += i + 2 < in.size() ? abc[n & 63] : '=';
    }
    return out;
}

// An intrinsic method's call in a namespace ("root/qnz"), its parameters
// given as their XML.
inline std::string callBody(const std::string& method, const std::string& ns, const std::string& params)
{
    std::string path;
    size_t at = 0;
    for (;;) {
        size_t slash = ns.find('/', at);
        path += "<NAMESPACE NAME=\"" + ns.substr(at, slash - at) + "\"/>";
        if (slash == std::string::npos)
            break;
        at = slash + 1;
    }
    return "<?xml version=\"1.0\" encoding=\"utf-8\" ?><CIM CIMVERSION=\"2.0\" DTDVERSION=\"2.0\"><MESSAGE ID=\"1\" "
           "PROTOCOLVERSION=\"1.0\"><SIMPLEREQ><IMETHODCALL NAME=\"" + method + "\"><LOCALNAMESPACEPATH>" + path +
           "</LOCALNAMESPACEPATH>" + params + "</IMETHODCALL></SIMPLEREQ></MESSAGE></CIM>";
}

inline std::string param(const std::string& name, const std::string& value)
{
    return "<IPARAMVALUE NAME=\"" + name + "\">" + value + "</IPARAMVALUE>";
}

inline std::string flagParam(const std::string& name, bool on)
{
    return param(name, std::string("<VALUE>") + (on ? "TRUE" : "FALSE") + "</VALUE>");
}

// One client's connection to a CIM-XML port on loopback: requests one
// after another, kept alive where the server keeps it (a server that
// closes it after an answer, as sfcb does after a few, is connected to
// again). What it reads stays in one buffer of its own.
class LoadConnection {
public:
    // authorization: Basic's credentials, base64 ("": none sent).
    LoadConnection(int port, const std::string& authorization) : _port(port), _auth(authorization) {}
    ~LoadConnection() { drop(); }
    LoadConnection(const LoadConnection&) = delete;
    LoadConnection& operator=(const LoadConnection&) = delete;
    // Why the last request failed.
    const std::string& why() const { return _why; }
    // The answer's body, or "" where the request failed.
    std::string request(const std::string& method, const std::string& body, const std::string& ns,
                        bool keepAlive = true)
    {
        if (_fd < 0 && !connectTo()) {
            _why = "no connection";
            return "";
        }
        std::string all = "POST /cimom HTTP/1.1\r\nHost: localhost\r\nContent-Type: application/xml; "
                          "charset=\"utf-8\"\r\nCIMOperation: MethodCall\r\nCIMMethod: " + method +
                          "\r\nCIMObject: " + ns + "\r\n" +
                          (_auth.empty() ? "" : "Authorization: Basic " + _auth + "\r\n") +
                          (keepAlive ? "" : "Connection: close\r\n") +
                          "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
        std::string answer;
        bool close = !keepAlive;
        _why = "the answer was cut short";
        if (!sendAll(_fd, all) || !readAnswer(answer, close)) {
            drop();
            return "";
        }
        if (close)
            drop();
        return answer;
    }

private:
    bool connectTo()
    {
        _fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a = {};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(_port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int one = 1;
        setsockopt(_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        timeval tv = {60, 0};
        setsockopt(_fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        if (connect(_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            drop();
            return false;
        }
        _buf.clear();
        _at = 0;
        return true;
    }
    void drop()
    {
        if (_fd >= 0)
            close(_fd);
        _fd = -1;
    }
    bool fill()
    {
        if (_at > 0) {
            _buf.erase(0, _at);
            _at = 0;
        }
        char b[65536];
        ssize_t n = recv(_fd, b, sizeof b, 0);
        if (n <= 0)
            return false;
        _buf.append(b, static_cast<size_t>(n));
        return true;
    }
    // Up to and without the next CRLF.
    bool line(const char*& text, size_t& length)
    {
        size_t end;
        while ((end = _buf.find("\r\n", _at)) == std::string::npos)
            if (!fill())
                return false;
        text = _buf.data() + _at;
        length = end - _at;
        _at = end + 2;
        return true;
    }
    bool take(size_t n, std::string* out)
    {
        while (_buf.size() - _at < n)
            if (!fill())
                return false;
        if (out)
            out->append(_buf, _at, n);
        _at += n;
        return true;
    }
    static bool named(const char* text, size_t length, const char* name)
    {
        size_t n = strlen(name);
        return length >= n && strncasecmp(text, name, n) == 0;
    }
    bool readAnswer(std::string& body, bool& close)
    {
        const char* h;
        size_t n;
        if (!line(h, n)) {
            _why = "the connection ended before an answer";
            return false;
        }
        if (n < 12 || memcmp(h, "HTTP/1.1 200", 12) != 0) {
            _why.assign(h, n);
            return false;
        }
        bool chunked = false;
        long length = -1;
        while (line(h, n) && n > 0) {
            std::string value(h, n);
            for (char& c : value)
                c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
            if (named(h, n, "content-length:"))
                length = atol(value.c_str() + 15);
            else if (named(h, n, "transfer-encoding:"))
                chunked = value.find("chunked") != std::string::npos;
            else if (named(h, n, "connection:") && value.find("close") != std::string::npos)
                close = true;
        }
        if (!chunked)
            return length >= 0 && take(static_cast<size_t>(length), &body);
        for (;;) {
            if (!line(h, n))
                return false;
            size_t size = strtoul(std::string(h, n).c_str(), nullptr, 16);
            if (size == 0) {
                while (line(h, n) && n > 0) {
                }
                return true;
            }
            if (!take(size, &body) || !take(2, nullptr))
                return false;
        }
    }

    int _port;
    std::string _auth;
    int _fd = -1;
    std::string _buf;
    size_t _at = 0; // what of _buf is read
    std::string _why;
};

} // namespace KAVTest

#endif

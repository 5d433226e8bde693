#ifndef CIMOM_CIMXML_TESTS_HTTPFLOOR_H
#define CIMOM_CIMXML_TESTS_HTTPFLOOR_H
// What the HTTP library alone costs a request, the floor that the front's
// benchmark weighs it against: libmicrohttpd with the front's daemon
// flags and thread pool (Http.cpp), checking each request's Basic login
// as given and answering every POST with the same fixed body, in chunks
// as the front answers HTTP/1.1, and the front's headers. Nothing of
// CIM: no XML read, no object manager asked.

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace CimXmlBench {

class HttpFloor {
public:
    HttpFloor(const std::string& user, const std::string& password, std::string body, unsigned threads = 2)
        : _user(user), _password(password), _body(std::move(body))
    {
        // (Its own listening socket on loopback, any free port.)
        _listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a = {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof a;
        if (bind(_listen, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(_listen, 128) != 0 ||
            getsockname(_listen, reinterpret_cast<sockaddr*>(&a), &length) != 0)
            throw std::runtime_error("the floor cannot listen");
        _port = ntohs(a.sin_port);
        _daemon = MHD_start_daemon(MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL | MHD_ALLOW_SUSPEND_RESUME, 0,
                                   nullptr, nullptr, &HttpFloor::onRequest, this, MHD_OPTION_LISTEN_SOCKET, _listen,
                                   MHD_OPTION_THREAD_POOL_SIZE, threads, MHD_OPTION_CONNECTION_MEMORY_LIMIT,
                                   static_cast<size_t>(32u << 10), MHD_OPTION_CONNECTION_TIMEOUT, 60u,
                                   MHD_OPTION_STRICT_FOR_CLIENT, 1, MHD_OPTION_END);
        if (_daemon == nullptr)
            throw std::runtime_error("the floor's daemon did not start");
    }
    ~HttpFloor()
    {
        MHD_stop_daemon(_daemon);
        close(_listen);
    }
    HttpFloor(const HttpFloor&) = delete;
    HttpFloor& operator=(const HttpFloor&) = delete;
    int port() const { return _port; }

private:
    // A request's place in the body as the library takes it.
    struct Reading {
        const std::string* body;
        size_t at = 0;
    };
    static ssize_t read(void* cls, uint64_t, char* buf, size_t max)
    {
        Reading* r = static_cast<Reading*>(cls);
        if (r->at == r->body->size())
            return MHD_CONTENT_READER_END_OF_STREAM;
        size_t n = std::min(max, r->body->size() - r->at);
        memcpy(buf, r->body->data() + r->at, n);
        r->at += n;
        return static_cast<ssize_t>(n);
    }
    static void release(void* cls) { delete static_cast<Reading*>(cls); }

    static MHD_Result onRequest(void* cls, MHD_Connection* mc, const char*, const char* method, const char*,
                                const char*, size_t* size, void** context)
    {
        HttpFloor* self = static_cast<HttpFloor*>(cls);
        if (*context == nullptr) {
            // The head: its login checked before the body is read.
            char* password = nullptr;
            char* user = MHD_basic_auth_get_username_password(mc, &password);
            bool ok = user && password && self->_user == user && self->_password == password;
            MHD_free(user);
            MHD_free(password);
            *context = ok ? &self->_body : nullptr;
            if (!ok || strcmp(method, "POST") != 0) {
                MHD_Response* refused = MHD_create_response_from_buffer(0, nullptr, MHD_RESPMEM_PERSISTENT);
                MHD_Result r = MHD_queue_response(mc, ok ? 405 : 401, refused);
                MHD_destroy_response(refused);
                return r;
            }
            return MHD_YES;
        }
        if (*size) {
            *size = 0; // (the body, read and dropped)
            return MHD_YES;
        }
        // (The block the front gives a whole answer of this length.)
        const size_t block = std::clamp<size_t>(self->_body.size(), 1u << 10, 32u << 10);
        MHD_Response* answer = MHD_create_response_from_callback(MHD_SIZE_UNKNOWN, block, &HttpFloor::read,
                                                                 new Reading{&self->_body}, &HttpFloor::release);
        MHD_add_response_header(answer, "Content-Type", "application/xml; charset=\"utf-8\"");
        MHD_add_response_header(answer, "CIMOperation", "MethodResponse");
        MHD_Result r = MHD_queue_response(mc, 200, answer);
        MHD_destroy_response(answer);
        return r;
    }

    std::string _user, _password, _body;
    int _listen = -1, _port = 0;
    MHD_Daemon* _daemon = nullptr;
};

} // namespace CimXmlBench

#endif

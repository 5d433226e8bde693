#ifndef CIMOM_CIMXML_TESTS_ANSWERREAD_H
#define CIMOM_CIMXML_TESTS_ANSWERREAD_H
// One HTTP answer off a connection to the front kept open, for the front's
// tests: read whole by its Content-Length, or what came before the
// connection ended (or its receive guard ran out).

#include <cstdlib>
#include <string>
#include <sys/socket.h>

inline std::string readAnswer(int fd)
{
    std::string in;
    char buf[4096];
    size_t end;
    while ((end = in.find("\r\n\r\n")) == std::string::npos) {
        ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0)
            return in;
        in.append(buf, static_cast<size_t>(n));
    }
    size_t length = in.find("Content-Length: ");
    size_t want = end + 4 + (length < end ? strtoul(in.c_str() + length + 16, nullptr, 10) : 0);
    while (in.size() < want) {
        ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0)
            break;
        in.append(buf, static_cast<size_t>(n));
    }
    return in;
}

#endif

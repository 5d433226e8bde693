#ifndef CIMOM_CIMXML_TESTS_ANSWERREAD_H
#define CIMOM_CIMXML_TESTS_ANSWERREAD_H
// One HTTP answer off a connection to the front kept open, for the front's
// tests: read whole by its Content-Length or its chunks, or what came
// before the connection ended (or its receive guard ran out).

#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <string>
#include <sys/socket.h>

// How an answer came.
struct AnswerFraming {
    bool chunked = false;
    std::string trailer; // the trailer's fields, as they came ("Name: value\r\n" each)
};

// Whether in begins with a whole answer: then its head and body (the
// chunks joined, as a length would have framed them), and how it came.
inline bool wholeAnswer(const std::string& in, std::string& answer, AnswerFraming* framing = nullptr)
{
    size_t end = in.find("\r\n\r\n");
    if (end == std::string::npos)
        return false;
    std::string head = in.substr(0, end + 2);
    bool chunked = false;
    size_t length = 0;
    for (size_t at = head.find("\r\n") + 2; at < head.size();) {
        size_t eol = head.find("\r\n", at);
        std::string line = head.substr(at, eol - at);
        if (strncasecmp(line.c_str(), "Transfer-Encoding:", 18) == 0 && line.find("chunked") != std::string::npos)
            chunked = true;
        if (strncasecmp(line.c_str(), "Content-Length:", 15) == 0)
            length = strtoul(line.c_str() + 15, nullptr, 10);
        at = eol + 2;
    }
    if (!chunked) {
        if (in.size() < end + 4 + length)
            return false;
        answer = in.substr(0, end + 4 + length);
        if (framing)
            *framing = AnswerFraming();
        return true;
    }
    std::string body;
    for (size_t at = end + 4;;) {
        size_t eol = in.find("\r\n", at);
        if (eol == std::string::npos)
            return false;
        size_t size = strtoul(in.c_str() + at, nullptr, 16);
        if (size == 0) {
            size_t last = in.find("\r\n\r\n", eol);
            if (eol + 2 <= in.size() && in.compare(eol, 4, "\r\n\r\n") == 0)
                last = eol;
            if (last == std::string::npos)
                return false;
            answer = head + "\r\n" + body;
            if (framing) {
                framing->chunked = true;
                framing->trailer = last > eol ? in.substr(eol + 2, last + 2 - (eol + 2)) : std::string();
            }
            return true;
        }
        if (in.size() < eol + 2 + size + 2)
            return false;
        body.append(in, eol + 2, size);
        at = eol + 2 + size + 2;
    }
}

inline std::string readAnswer(int fd, AnswerFraming* framing = nullptr)
{
    std::string in, answer;
    char buf[4096];
    while (!wholeAnswer(in, answer, framing)) {
        ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0)
            return in;
        in.append(buf, static_cast<size_t>(n));
    }
    return answer;
}

#endif

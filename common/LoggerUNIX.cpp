#include "Logger.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <syslog.h>
#include <unistd.h>

#include "HostSeam.h"

namespace {

// Values in the XML sink come from outside (firmware strings, host names,
// device names): escape them so a record stays one well-formed element.
void writeEscaped(FILE* fp, const char* text)
{
    for (const char* p = text; *p != '\0'; ++p) {
        switch (*p) {
        case '&': fputs("&amp;", fp); break;
        case '<': fputs("&lt;", fp); break;
        case '>': fputs("&gt;", fp); break;
        case '"': fputs("&quot;", fp); break;
        case '\'': fputs("&apos;", fp); break;
        default: fputc(*p, fp); break;
        }
    }
}

void writeElement(FILE* fp, const char* name, const char* value)
{
    fprintf(fp, "   <%s>", name);
    writeEscaped(fp, value);
    fprintf(fp, "</%s>\n", name);
}

} // namespace

bool Logger::FileLog::open(const char* fileName, const char* mode)
{
    bool created = false;
    FILE* fp = nullptr;
    if (mode != nullptr && mode[0] == 'a') {
        // Create-exclusive first, so that "the file did not exist before"
        // is decided by the open itself.
        int fd = ::open(fileName, O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_LARGEFILE, 0666);
        if (fd >= 0)
            created = true;
        else if (errno == EEXIST)
            fd = ::open(fileName, O_WRONLY | O_APPEND | O_LARGEFILE);
        if (fd >= 0) {
            fp = fdopen(fd, mode);
            if (fp == nullptr)
                ::close(fd);
        }
    } else {
        struct stat st;
        created = stat(fileName, &st) != 0;
        fp = fopen64(fileName, mode);
    }
    _outputFd = std::make_shared<Stream>();
    _outputFd->fp = fp;
    return created && fp != nullptr;
}

void Logger::FileLog::close()
{
    if (_outputFd && _outputFd->fp != nullptr) {
        fflush(_outputFd->fp);
        fclose(_outputFd->fp);
        _outputFd->fp = nullptr;
    }
}

void Logger::XmlLog::writeHeader()
{
    FILE* fp = stream();
    if (fp == nullptr)
        return;
    fputs("<?xml version=\"1.0\"?>\n", fp);
    fputs("<logfile>\n", fp);
    fflush(fp);
}

void Logger::XmlLog::log(const char* level, const char* time, const char* source, const char* line)
{
    FILE* fp = stream();
    if (fp == nullptr)
        return;
    fputs("<logmsg>\n", fp);
    writeElement(fp, "timestamp", time);
    writeElement(fp, "source", source);
    writeElement(fp, "level", level);
    writeElement(fp, "message", line);
    fputs("</logmsg>\n", fp);
    fflush(fp);
}

void Logger::TextLog::log(const std::string& level, const std::string& time, const std::string& source,
                          const char* line)
{
    FILE* fp = stream();
    if (fp == nullptr)
        return;
    fputs("[", fp);
    fputs(time.c_str(), fp);
    fputs("][", fp);
    fputs(source.c_str(), fp);
    fputs("][", fp);
    fputs(level.c_str(), fp);
    fputs("] ", fp);
    fputs(line, fp);
    fputs("\n", fp);
    fflush(fp);
}

void Logger::StdOutLog::log(const char* level, const char* time, const char* source, const char* line)
{
    printf("[%s][%s][%s] %s\n", time, source, level, line);
}

std::weak_ptr<Logger::SysLogConn> Logger::SysLog::lastOpened;
int Logger::SysLog::lastOption = 0;
int Logger::SysLog::lastFacility = LOG_USER;

void Logger::SysLog::open(const char* ident, int option, int facility)
{
    _conn = std::make_shared<SysLogConn>();
    _conn->ident = ident != nullptr ? ident : "";
    pthread_mutex_lock(&_eventLogMutex);
    openlog(_conn->ident.c_str(), option, facility);
    _conn->open = true;
    lastOpened = _conn;
    lastOption = option;
    lastFacility = facility;
    pthread_mutex_unlock(&_eventLogMutex);
}

void Logger::SysLog::log(const std::string& source, int priority, const char* line)
{
    if (_conn && !_conn->open)
        return; // the owner has closed it
    std::string text = "[" + source + "] " + line + "\n";
    syslog(priority, "%s", text.c_str());
}

void Logger::SysLog::close()
{
    closelog();
    if (_conn)
        _conn->open = false;
}

bool Logger::_exists(const std::string& path)
{
    return KAVHost::rootOwnedMarker(path);
}

bool Logger::_outputEnabled(const std::string& source, const char* type)
{
    if (_exists("/tmp/" + source + "." + type))
        return true;
    return _exists(std::string("/tmp/") + "KAVLogAll" + "." + type);
}

bool Logger::detectAndSetOutput(const std::string& source)
{
    bool any = false;
    if (_outputEnabled(source, "syslog")) {
        setOutputToSysLog(source.c_str(), LOG_NDELAY, LOG_USER);
        any = true;
    }
    if (_outputEnabled(source, "text")) {
        setOutputToFile(source, "a", false);
        any = true;
    }
    if (_outputEnabled(source, "xml")) {
        setOutputToFile(source, "a", true);
        any = true;
    }
    if (_outputEnabled(source, "stdout")) {
        setOutputToStdOut(true);
        any = true;
    }
    return any;
}

void Logger::setOutputToSysLog(const char* ident, int option, int facility)
{
    _sysLog.open(ident, option, facility);
    _sysLog.setLoggingState(true);
}

void Logger::setOutputToFile(const std::string& baseName, const char* mode, bool xml)
{
    if (xml) {
        std::string name = baseName + ".log" + ".xml";
        if (_xmlLog.open(name.c_str(), mode))
            _xmlLog.writeHeader();
        _xmlLog.setLoggingState(true);
    } else {
        std::string name = baseName + ".log";
        _textLog.open(name.c_str(), mode);
        _textLog.setLoggingState(true);
    }
}

void Logger::setOutputToStdOut(bool on)
{
    _stdOutLog.setLoggingState(on);
}

std::string Logger::_getTime()
{
    char buf[64];
    time_t now = time(nullptr);
    struct tm tmv;
    localtime_r(&now, &tmv);
    size_t len = strftime(buf, sizeof buf, "%F %T", &tmv);
    buf[len] = '\0';
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    char us[16];
    snprintf(us, sizeof us, ":%06ld", static_cast<long>(tv.tv_usec));
    return std::string(buf) + us;
}

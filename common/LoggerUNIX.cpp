#include "Logger.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <mutex>
#include <set>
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

std::mutex refusedMutex;
std::set<std::string> refusedNames;

// A log name that is a link or not a file of this process's user alone is
// told to the system log once per process, however many loggers find it.
void reportRefused(const char* fileName)
{
    std::string name = fileName;
    if (name.empty() || name[0] != '/') {
        char cwd[4096];
        if (getcwd(cwd, sizeof cwd) != nullptr)
            name = std::string(cwd) + "/" + name;
    }
    {
        std::lock_guard<std::mutex> lock(refusedMutex);
        if (!refusedNames.insert(name).second)
            return;
    }
    Logger::sysLogAs("KAVLogger", LOG_PID | LOG_NDELAY, LOG_USER, LOG_WARNING,
                     {"log file " + name + " is a link or not a file of this user alone: nothing is written to it"});
}

} // namespace

bool Logger::FileLog::open(const char* fileName, const char* mode)
{
    // The log may lie in a directory others can write: it is made for this
    // user alone, never reached through a link, and an existing name is
    // used only when it is this user's regular file of that one name
    // (a hard link is another name of someone's file, which the owner
    // check cannot tell apart) that others may not write.
    bool created = false;
    bool plus = mode != nullptr && strchr(mode, '+') != nullptr;
    char kind = mode != nullptr ? mode[0] : 'r';
    int access = plus ? O_RDWR : kind == 'r' ? O_RDONLY : O_WRONLY;
    int flags = access | O_LARGEFILE | O_NOFOLLOW | O_CLOEXEC | (kind == 'a' ? O_APPEND : 0);
    int fd = -1;
    if (kind == 'a' || kind == 'w') {
        // Create-exclusive first, so that "the file did not exist before"
        // is decided by the open itself.
        fd = ::open(fileName, flags | O_CREAT | O_EXCL, 0600);
        created = fd >= 0;
    }
    if (fd < 0 && (kind == 'r' || errno == EEXIST)) {
        // Without blocking on a FIFO planted at the name.
        fd = ::open(fileName, flags | O_NONBLOCK);
        struct stat st;
        auto own = [&st] {
            return S_ISREG(st.st_mode) && st.st_uid == geteuid() && st.st_nlink == 1 && (st.st_mode & S_IWOTH) == 0;
        };
        if (fd >= 0 ? fstat(fd, &st) != 0 || !own() : lstat(fileName, &st) == 0 && !own()) {
            reportRefused(fileName);
            if (fd >= 0)
                ::close(fd);
            fd = -1;
        } else if (fd >= 0) {
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            if (kind == 'w' && ftruncate(fd, 0) != 0) {
                ::close(fd);
                fd = -1;
            }
        }
    }
    FILE* fp = nullptr;
    if (fd >= 0) {
        fp = fdopen(fd, mode);
        if (fp == nullptr)
            ::close(fd);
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

/*
 * Sends printf-style messages to the sinks a Logger has switched on. A message passes the level
 * filter, is formatted into a fixed buffer and then goes to the sinks one after another while its
 * thread holds a gate shared by the whole process. Closing sinks and writing under another syslog
 * identity take the same gate, so neither happens in the middle of a message. Only an owning
 * Logger closes its streams; copies are marked as surrogates and share them.
 */
#include "Logger.h"

#include <cstring>
#include <syslog.h>

extern "C" {
pthread_mutex_t _eventLogMutex = PTHREAD_MUTEX_INITIALIZER;
pthread_cond_t _eventLogCond = PTHREAD_COND_INITIALIZER;
unsigned char _eventLogBusy = 0;
}

const uint8_t Logger::FilterNone = 1;
const uint8_t Logger::FilterInfo = 2;
const uint8_t Logger::FilterWarn = 4;
const uint8_t Logger::FilterError = 8;
// 2 + 4 + 8, one bit per level. FilterNone is a bit that matches no level, so a filter of 1 drops
// all three, while 12 keeps warnings (12 & 4 = 4) and drops info (12 & 2 = 0).
const uint8_t Logger::FilterAll = 14;

namespace {

const size_t MaxLineLen = 512;
const char OverflowNotice[] = "<<<< logger msg over max len, cannot log this message! >>>";

// The gate: the mutex is held only while the busy flag is tested and
// changed, never while a sink writes.
void gateEnter()
{
    pthread_mutex_lock(&_eventLogMutex);
    // A loop, since a wake-up may be spurious or another thread may have entered first.
    while (_eventLogBusy)
        pthread_cond_wait(&_eventLogCond, &_eventLogMutex);
    _eventLogBusy = 1;
    pthread_mutex_unlock(&_eventLogMutex);
}

void gateLeave()
{
    pthread_mutex_lock(&_eventLogMutex);
    _eventLogBusy = 0;
    pthread_mutex_unlock(&_eventLogMutex);
    pthread_cond_signal(&_eventLogCond);
}

} // namespace

void Logger::sysLogAs(const std::string& ident, int option, int facility, int priority,
                      const std::vector<std::string>& lines)
{
    gateEnter();
    // gateEnter() has already released this mutex, so locking it here does not deadlock. It keeps
    // out SysLog::open, which changes the process's syslog identity without passing the gate, and
    // must be released before gateLeave(), which locks it too.
    pthread_mutex_lock(&_eventLogMutex);
    openlog(ident.c_str(), option, facility);
    for (const std::string& line : lines)
        syslog(priority, "%s", line.c_str());
    closelog();
    std::shared_ptr<SysLogConn> last = SysLog::lastOpened.lock();
    if (last && last->open)
        openlog(last->ident.c_str(), SysLog::lastOption, SysLog::lastFacility);
    pthread_mutex_unlock(&_eventLogMutex);
    gateLeave();
}

Logger::Logger() : _surrogate(false), _filter(FilterAll) {}

Logger::Logger(const std::string& source)
{
    _init(source);
    detectAndSetOutput(source);
}

Logger::Logger(const char* source)
{
    _init(source != nullptr ? source : "");
    // Takes the stored name because source itself may be null.
    detectAndSetOutput(_logSource);
}

Logger::Logger(const Logger& other) : _surrogate(false), _filter(FilterAll)
{
    _assign(other, true);
}

Logger& Logger::operator=(const Logger& other)
{
    // Without this test, an owner assigned to itself would close its own sinks and then become a
    // surrogate.
    if (this != &other) {
        _closeOutput();
        _assign(other, true);
    }
    return *this;
}

Logger::~Logger()
{
    _closeOutput();
}

void Logger::_init(const std::string& source)
{
    _logSource = source;
    _surrogate = false;
    _filter = FilterAll;
}

// Streams and the syslog connection are shared by pointer, but the sink flags, name and filter are
// copied, so a later setFilter() on one Logger does not reach the other.
void Logger::_assign(const Logger& other, bool surrogate)
{
    _xmlLog._outputFd = other._xmlLog._outputFd;
    _xmlLog._loggingEnabled = other._xmlLog._loggingEnabled;
    _textLog._outputFd = other._textLog._outputFd;
    _textLog._loggingEnabled = other._textLog._loggingEnabled;
    _stdOutLog._loggingEnabled = other._stdOutLog._loggingEnabled;
    _sysLog._loggingEnabled = other._sysLog._loggingEnabled;
    _sysLog._conn = other._sysLog._conn;
    _logSource = other._logSource;
    _filter = other._filter;
    _surrogate = surrogate;
}

void Logger::_closeOutput()
{
    if (_surrogate)
        return;
    // Closing shares the gate with writing: a copy in another thread may be
    // writing through the same stream at this moment.
    gateEnter();
    _textLog.close();
    _xmlLog.close();
    _sysLog.close();
    gateLeave();
}

void Logger::info(const char* format, ...)
{
    va_list ap;
    va_start(ap, format);
    _write(FilterInfo, "Info", 6, format, ap);
    va_end(ap);
}

void Logger::warn(const char* format, ...)
{
    va_list ap;
    va_start(ap, format);
    _write(FilterWarn, "Warn", 4, format, ap);
    va_end(ap);
}

void Logger::error(const char* format, ...)
{
    va_list ap;
    va_start(ap, format);
    _write(FilterError, "Error", 3, format, ap);
    va_end(ap);
}

void Logger::_write(uint8_t bit, const char* level, int priority, const char* format, va_list ap)
{
    if ((_filter & bit) == 0)
        return;
    // Nothing would be written anywhere: skip the formatting and the gate.
    if (!_anySinkOn() || format == nullptr)
        return;
    size_t formatLen = strlen(format);
    if (formatLen > MaxLineLen)
        return;
    char buffer[MaxLineLen];
    int n = vsnprintf(buffer, sizeof buffer, format, ap);
    // The room for the result shrinks with the length of the format: a format of 100 characters
    // lets a result of 411 through, while 412 is replaced by the notice. The length check above
    // keeps this unsigned subtraction from wrapping.
    if (n < 0 || static_cast<size_t>(n) >= MaxLineLen - formatLen)
        memcpy(buffer, OverflowNotice, sizeof OverflowNotice);
    _log(level, priority, buffer);
}

void Logger::_log(const char* level, int priority, const char* line)
{
    // Held across all sinks so that messages of different threads do not mix. The gate is not
    // reentrant: a sink that itself logged through a Logger would wait forever.
    gateEnter();
    if (_xmlLog._loggingEnabled) {
        std::string t = _getTime();
        _xmlLog.log(level, t.c_str(), _logSource.c_str(), line);
    }
    if (_textLog._loggingEnabled)
        _textLog.log(level, _getTime(), _logSource, line);
    if (_sysLog._loggingEnabled)
        _sysLog.log(_logSource, priority, line);
    if (_stdOutLog._loggingEnabled) {
        std::string t = _getTime();
        _stdOutLog.log(level, t.c_str(), _logSource.c_str(), line);
    }
    gateLeave();
}

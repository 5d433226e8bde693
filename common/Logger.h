#ifndef KAV_LOGGER_H
#define KAV_LOGGER_H

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <pthread.h>
#include <string>
#include <vector>

#include "KAVExport.h"

// The process-wide write gate shared by every Logger of the process.
extern "C" {
extern KAV_EXPORT pthread_mutex_t _eventLogMutex;
extern KAV_EXPORT pthread_cond_t _eventLogCond;
extern KAV_EXPORT unsigned char _eventLogBusy;
}

// A named log source with a level filter and four sinks (XML file, text
// file, standard output, system log). The sinks are chosen once, when the
// Logger is constructed by source name, from root-owned marker files in
// "/tmp/". Copies share the owner's sinks and never close them.
class KAV_EXPORT Logger {
public:
    // A stream shared by an owning Logger and its copies. The owner closes
    // it; copies then find no stream and write nothing, so a copy that
    // outlives its owner cannot write through a closed handle.
    struct Stream {
        FILE* fp = nullptr;
    };
    // The syslog connection a Logger opened, with the ident text that must
    // stay valid while it is open.
    struct SysLogConn {
        bool open = false;
        std::string ident;
    };

    class Log {
    public:
        Log() : _loggingEnabled(false) {}
        void setLoggingState(bool state) { _loggingEnabled = state; }
        bool _loggingEnabled;
    };

    class FileLog : public Log {
    public:
        // Opens the file for appending (large-file open); true when the file
        // did not exist before. The handle is null when the open fails.
        bool open(const char* fileName, const char* mode);
        void close();
        FILE* stream() const { return _outputFd ? _outputFd->fp : nullptr; }
        std::shared_ptr<Stream> _outputFd;
    };

    class XmlLog : public FileLog {
    public:
        void writeHeader();
        void log(const char* level, const char* time, const char* source, const char* line);
    };

    class TextLog : public FileLog {
    public:
        void log(const std::string& level, const std::string& time, const std::string& source,
                 const char* line);
    };

    class StdOutLog : public Log {
    public:
        void log(const char* level, const char* time, const char* source, const char* line);
    };

    class SysLog : public Log {
    public:
        void open(const char* ident, int option, int facility);
        void log(const std::string& source, int priority, const char* line);
        void close();
        std::shared_ptr<SysLogConn> _conn;
        // The connection opened last in the process, which owns the
        // process's one syslog identity.
        static std::weak_ptr<SysLogConn> lastOpened;
        static int lastOption, lastFacility;
    };

    static const uint8_t FilterNone;
    static const uint8_t FilterInfo;
    static const uint8_t FilterWarn;
    static const uint8_t FilterError;
    static const uint8_t FilterAll;

    Logger();
    explicit Logger(const std::string& source);
    explicit Logger(const char* source);
    Logger(const Logger& other);
    Logger& operator=(const Logger& other);
    virtual ~Logger();

    bool detectAndSetOutput(const std::string& source);
    void setOutputToSysLog(const char* ident, int option, int facility);
    void setOutputToFile(const std::string& baseName, const char* mode, bool xml);
    void setOutputToStdOut(bool on);
    // Writes lines to the system log under another identity (each as
    // message text, never as a format), while no Logger of the process
    // writes, and gives the process back the identity its loggers opened.
    static void sysLogAs(const std::string& ident, int option, int facility, int priority,
                         const std::vector<std::string>& lines);

    void info(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void warn(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void error(const char* format, ...) __attribute__((format(printf, 2, 3)));

    std::string getLogSource() const { return _logSource; }
    void setLogSource(const std::string& source) { _logSource = source; }
    void appendLogSource(const std::string& text) { _logSource += text; }
    uint8_t getFilter() const { return _filter; }
    // Whether an info line would be written anywhere: callers skip building
    // costly texts for lines that go nowhere.
    bool infoWritten() const { return (_filter & FilterInfo) != 0 && _anySinkOn(); }
    void setFilter(uint8_t filter) { _filter = filter; }

private:
    void _init(const std::string& source);
    void _assign(const Logger& other, bool surrogate);
    void _closeOutput();
    void _write(uint8_t bit, const char* level, int priority, const char* format, va_list ap);
    void _log(const char* level, int priority, const char* line);
    std::string _getTime();
    bool _outputEnabled(const std::string& source, const char* type);
    bool _exists(const std::string& path);
    bool _anySinkOn() const
    {
        return _xmlLog._loggingEnabled || _textLog._loggingEnabled || _stdOutLog._loggingEnabled ||
               _sysLog._loggingEnabled;
    }

    XmlLog _xmlLog;
    TextLog _textLog;
    StdOutLog _stdOutLog;
    SysLog _sysLog;
    std::string _logSource;
    bool _surrogate;
    uint8_t _filter;
};

#endif

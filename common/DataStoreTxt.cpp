// The text file behind a provider's data store.

#include "DataStoreTxt.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "AutoMutex.h"
#include "HostSeam.h"
#include "KAVUtil.h"
#include "Logger.h"

namespace KAV {

namespace {

// One logger for the stores of the process.
Logger storeLog("DataStore");

bool special(unsigned char c)
{
    return c <= ' ' || c == '%' || c == 0x7f;
}

std::string encode(const std::string& text)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (special(c)) {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// A "%" not followed by two hex digits stands for itself.
std::string decode(const std::string& token)
{
    std::string out;
    for (size_t i = 0; i < token.size(); ++i) {
        int hi, lo;
        if (token[i] == '%' && i + 2 < token.size() && (hi = hexDigit(token[i + 1])) >= 0 &&
            (lo = hexDigit(token[i + 2])) >= 0) {
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            out += token[i];
        }
    }
    return out;
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string errorText()
{
    return strerror(errno);
}

} // namespace

DataStore::~DataStore() {}

DataStore* makeDataStore(const std::string& name)
{
    return new DataStoreTxt(name);
}

DataStoreTxt::DataStoreTxt(const std::string& name) : _fileCreated(false), _readOnly(false), _fd(-1)
{
    pthread_mutex_init(&_mutex, nullptr);
    storeLog.info("cxtor()");
    _filename = PersistentDataDir + name + ".txt";
    storeLog.info("_filename is %s", _filename.c_str());
    std::string real = KAVHost::hostPath(_filename);
    // Open an existing file, or create a new one; never through a link.
    for (int attempt = 0; attempt < 2 && _fd < 0; ++attempt) {
        _fd = open(real.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
        if (_fd >= 0 || errno != ENOENT)
            break;
        _fd = open(real.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (_fd >= 0 && fchmod(_fd, 0600) != 0) {
            storeLog.error("file chmod failed!");
            storeLog.error("%s", errorText().c_str());
        }
        if (_fd < 0 && errno != EEXIST)
            break;
    }
    // A store on a read-only file system (or one this process may only
    // read) still gives its values; every write to it is refused.
    if (_fd < 0 && (errno == EROFS || errno == EACCES)) {
        int saved = errno;
        _fd = open(real.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (_fd >= 0) {
            _readOnly = true;
            storeLog.error("%s can only be read: %s", _filename.c_str(), strerror(saved));
        } else {
            errno = saved;
        }
    }
    if (_fd < 0) {
        std::string why = errorText();
        storeLog.error("first fopen() failed!");
        pthread_mutex_destroy(&_mutex);
        throw DataStoreError(why);
    }
    _fileCreated = true;
    storeLog.info("fopen() success!");
}

DataStoreTxt::~DataStoreTxt()
{
    storeLog.info("dxtor()");
    if (_fd >= 0)
        close(_fd);
    pthread_mutex_destroy(&_mutex);
}

long DataStoreTxt::sysWrite(int fd, const void* buf, size_t len)
{
    return ::write(fd, buf, len);
}

int DataStoreTxt::sysSync(int fd)
{
    return ::fsync(fd);
}

int DataStoreTxt::sysTruncate(int fd, off_t length)
{
    return ::ftruncate(fd, length);
}

int DataStoreTxt::sysRename(const char* from, const char* to)
{
    return ::rename(from, to);
}

bool DataStoreTxt::readEntries(std::vector<Entry>& entries)
{
    std::string text;
    char buf[8192];
    off_t at = 0;
    for (;;) {
        ssize_t n = pread(_fd, buf, sizeof buf, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            storeLog.error("read of %s failed: %s", _filename.c_str(), errorText().c_str());
            return false;
        }
        if (n == 0)
            break;
        text.append(buf, static_cast<size_t>(n));
        at += n;
    }
    // Each line's tokens in pairs; a lone last token (a line cut short)
    // makes no entry.
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        std::vector<std::string> tokens;
        size_t i = pos;
        while (i < end) {
            while (i < end && isSpace(text[i]))
                ++i;
            size_t start = i;
            while (i < end && !isSpace(text[i]))
                ++i;
            if (i > start)
                tokens.push_back(text.substr(start, i - start));
        }
        for (size_t t = 0; t + 1 < tokens.size(); t += 2)
            entries.push_back(Entry{tokens[t], tokens[t + 1]});
        pos = end + 1;
    }
    return true;
}

long DataStoreTxt::find(const std::vector<Entry>& entries, const std::string& key)
{
    for (size_t i = 0; i < entries.size(); ++i)
        if (decode(entries[i].key) == key)
            return static_cast<long>(i);
    return -1;
}

bool DataStoreTxt::writeAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        long n = sysWrite(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

bool DataStoreTxt::append(const std::string& line)
{
    struct stat st;
    if (fstat(_fd, &st) != 0)
        return false;
    std::string bytes = line;
    if (st.st_size > 0) {
        // A last line without its end (written by hand) is ended first.
        char last = 0;
        if (pread(_fd, &last, 1, st.st_size - 1) != 1)
            return false;
        if (last != '\n')
            bytes = "\r\n" + bytes;
    }
    if (lseek(_fd, st.st_size, SEEK_SET) < 0)
        return false;
    if (writeAll(_fd, bytes) && sysSync(_fd) == 0)
        return true;
    int saved = errno;
    // Take back whatever part of the line reached the file.
    if (sysTruncate(_fd, st.st_size) != 0 || sysSync(_fd) != 0)
        storeLog.error("could not take back a part written to %s", _filename.c_str());
    errno = saved;
    return false;
}

bool DataStoreTxt::rewrite(const std::vector<Entry>& entries)
{
    std::string bytes;
    for (const Entry& e : entries)
        bytes += e.key + " " + e.value + "\r\n";
    std::string real = KAVHost::hostPath(_filename);
    std::string temp = real + ".tmp";
    unlink(temp.c_str()); // left by a crash
    int fd = open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    bool ok = fchmod(fd, 0600) == 0 && writeAll(fd, bytes) && sysSync(fd) == 0 &&
              sysRename(temp.c_str(), real.c_str()) == 0;
    if (!ok) {
        int saved = errno;
        close(fd);
        unlink(temp.c_str());
        errno = saved;
        return false;
    }
    // The new name on disk too.
    std::string dir = real.substr(0, real.rfind('/') + 1);
    int d = open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (d >= 0) {
        sysSync(d);
        close(d);
    }
    close(_fd);
    _fd = fd;
    return true;
}

int DataStoreTxt::storeString(const std::string& key, const std::string& value)
{
    storeLog.info("storeString():");
    if (!_fileCreated)
        return 1;
    if (_readOnly) {
        storeLog.error("storeString() refused: %s can only be read", _filename.c_str());
        return 1;
    }
    std::string k = encode(key), v = encode(value);
    if (k.empty() || v.empty() || k.size() > MaxToken || v.size() > MaxToken) {
        storeLog.error("storeString() refused a key or value that is empty or longer than %u characters",
                       static_cast<unsigned>(MaxToken));
        return 1;
    }
    AutoMutex lock(&_mutex);
    std::vector<Entry> entries;
    if (!readEntries(entries))
        return 1;
    long at = find(entries, key);
    bool ok;
    if (at < 0) {
        storeLog.info("storeString() appending new key in db!");
        ok = append(k + " " + v + "\r\n");
    } else {
        storeLog.info("storeString() replacing updated key in db!");
        entries[static_cast<size_t>(at)].value = v;
        ok = rewrite(entries);
    }
    if (!ok) {
        storeLog.error("storeString() could not write %s: %s", _filename.c_str(), errorText().c_str());
        return 1;
    }
    return 0;
}

std::string DataStoreTxt::fetchString(const std::string& key)
{
    std::string result;
    storeLog.info("fetchString():");
    if (!_fileCreated)
        return result;
    AutoMutex lock(&_mutex);
    std::vector<Entry> entries;
    long at = readEntries(entries) ? find(entries, key) : -1;
    if (at >= 0) {
        storeLog.info("fetchString() found key in db!");
        result = decode(entries[static_cast<size_t>(at)].value);
    } else {
        storeLog.info("fetchString() did not find key in db!");
    }
    return result;
}

bool DataStoreTxt::exists(const std::string& key)
{
    storeLog.info("public exists():");
    if (!_fileCreated)
        return false;
    AutoMutex lock(&_mutex);
    std::vector<Entry> entries;
    return readEntries(entries) && find(entries, key) >= 0;
}

bool DataStoreTxt::remove(const std::string& key)
{
    storeLog.info("remove():");
    if (!_fileCreated)
        return true;
    if (_readOnly) {
        storeLog.error("remove() refused: %s can only be read", _filename.c_str());
        return true;
    }
    AutoMutex lock(&_mutex);
    std::vector<Entry> entries, kept;
    if (!readEntries(entries))
        return true;
    for (const Entry& e : entries)
        if (decode(e.key) != key)
            kept.push_back(e);
    if (!rewrite(kept)) {
        storeLog.error("remove() could not rewrite %s: %s", _filename.c_str(), errorText().c_str());
        return true;
    }
    return false;
}

int DataStoreTxt::storeUint64(const std::string& key, uint64_t value)
{
    std::ostringstream s;
    s << value;
    return storeString(key, s.str());
}

uint64_t DataStoreTxt::fetchUint64(const std::string& key)
{
    std::istringstream s(fetchString(key));
    uint64_t v = 0;
    return s >> v ? v : 0;
}

int DataStoreTxt::storeTimeT(const std::string& key, time_t value)
{
    std::ostringstream s;
    s << value;
    return storeString(key, s.str());
}

time_t DataStoreTxt::fetchTimeT(const std::string& key)
{
    std::istringstream s(fetchString(key));
    time_t v = -1;
    return s >> v ? v : -1;
}

int DataStoreTxt::storeBool(const std::string& key, bool value)
{
    return storeString(key, value ? "1" : "0");
}

bool DataStoreTxt::fetchBool(const std::string& key)
{
    std::istringstream s(fetchString(key));
    bool v = false;
    return s >> v ? v : false;
}

} // namespace KAV

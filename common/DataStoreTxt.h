#ifndef KAV_DATASTORETXT_H
#define KAV_DATASTORETXT_H
// The text file behind a data store: one entry a line, the key, a blank,
// the value and "\r\n". White space, control characters and "%" in keys
// and values are written as "%" and two hex digits, so that any text can be
// kept without breaking its neighbours; files of plain tokens read as they
// are. Reading takes each line's tokens in pairs (any white space
// separates them, and "\n" alone ends a line too).
//
// A new key is appended; a changed value or a removal rewrites the file
// into a temporary file beside it that replaces it once it is on disk, so
// that a crash or a full disk leaves the old or the new content. A failed
// write is reported and leaves the stored values as they were.

#include <pthread.h>
#include <string>
#include <sys/types.h>
#include <vector>

#include "DataStore.h"

namespace KAV {

class KAV_EXPORT DataStoreTxt : public DataStore {
public:
    // Opens or creates (mode 0600, never through a symbolic link)
    // "/etc/cim/" + name + ".txt"; throws DataStoreError when it cannot.
    // A file that exists but cannot be written (a read-only file system)
    // is opened for reading: its values read, every write fails.
    explicit DataStoreTxt(const std::string& name);
    ~DataStoreTxt() override;
    DataStoreTxt(const DataStoreTxt&) = delete;
    DataStoreTxt& operator=(const DataStoreTxt&) = delete;

    int storeString(const std::string& key, const std::string& value) override;
    std::string fetchString(const std::string& key) override;
    bool remove(const std::string& key) override;
    bool exists(const std::string& key) override;
    int storeUint64(const std::string& key, uint64_t value) override;
    uint64_t fetchUint64(const std::string& key) override;
    int storeTimeT(const std::string& key, time_t value) override;
    time_t fetchTimeT(const std::string& key) override;
    int storeBool(const std::string& key, bool value) override;
    bool fetchBool(const std::string& key) override;

    // The longest key or value token the file holds (after encoding).
    static const size_t MaxToken = 1023;

protected:
    // Every system call that changes a file goes through one of these, so
    // that a test can fail or stop the store at any step.
    virtual long sysWrite(int fd, const void* buf, size_t len);
    virtual int sysSync(int fd);
    virtual int sysTruncate(int fd, off_t length);
    virtual int sysRename(const char* from, const char* to);

private:
    struct Entry {
        std::string key, value; // as written in the file (encoded)
    };
    bool readEntries(std::vector<Entry>& entries);
    // The index of the first entry with the key, or -1.
    static long find(const std::vector<Entry>& entries, const std::string& key);
    bool writeAll(int fd, const std::string& bytes);
    bool append(const std::string& line);
    bool rewrite(const std::vector<Entry>& entries);

    pthread_mutex_t _mutex;
    std::string _filename; // the host path
    bool _fileCreated;
    bool _readOnly;
    int _fd;
};

} // namespace KAV

#endif

#ifndef KAV_DATASTORE_H
#define KAV_DATASTORE_H
// A provider's persistent key/value settings, kept across restarts of the
// object manager: one store per provider name.

#include <cstdint>
#include <ctime>
#include <string>

#include "KAVExport.h"

namespace KAV {

// The store's file cannot be opened or created: the system's error text.
struct KAV_EXPORT DataStoreError {
    explicit DataStoreError(const std::string& msg) : _msg(msg) {}
    const std::string& getMessage() const { return _msg; }
    const std::string _msg;
};

class KAV_EXPORT DataStore {
public:
    virtual ~DataStore();
    // 0 when the value is stored; non-zero when it is not (the store's
    // file is not open, the key or value cannot be kept, or writing
    // failed, in which case the stored values are as before).
    virtual int storeString(const std::string& key, const std::string& value) = 0;
    // The key's value, or "" when it is absent.
    virtual std::string fetchString(const std::string& key) = 0;
    // Removes every entry with the key: false when done, true when the
    // store's file is not open or could not be rewritten (nothing removed).
    virtual bool remove(const std::string& key) = 0;
    virtual bool exists(const std::string& key) = 0;
    // Typed values through storeString and fetchString; an absent key (or a
    // text of another kind) gives 0, -1 and false.
    virtual int storeUint64(const std::string& key, uint64_t value) = 0;
    virtual uint64_t fetchUint64(const std::string& key) = 0;
    virtual int storeTimeT(const std::string& key, time_t value) = 0;
    virtual time_t fetchTimeT(const std::string& key) = 0;
    virtual int storeBool(const std::string& key, bool value) = 0;
    virtual bool fetchBool(const std::string& key) = 0;
};

// A new store "/etc/cim/" + name + ".txt", owned by the caller; throws
// DataStoreError when the file cannot be opened or created.
KAV_EXPORT DataStore* makeDataStore(const std::string& name);

} // namespace KAV

#endif

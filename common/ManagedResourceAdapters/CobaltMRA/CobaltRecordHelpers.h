#ifndef KAV_COBALT_RECORD_HELPERS_H
#define KAV_COBALT_RECORD_HELPERS_H
// Small helpers the adapter's records share.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

namespace CobaltRecord {

// The table text of value, or illegal outside the table.
template <size_t N>
const char* textOf(const char* const (&table)[N], int value, const char* illegal)
{
    return value >= 0 && static_cast<size_t>(value) < N ? table[value] : illegal;
}

// Text of a fixed-width controller field up to its first zero byte.
inline std::string field(const uint8_t* p, size_t n)
{
    size_t len = 0;
    while (len < n && p[len] != 0)
        ++len;
    return std::string(reinterpret_cast<const char*>(p), len);
}

// A value that the provider's threads share, with a mutex of its own: a
// copy locks the source and gets a fresh mutex.
template <typename T>
class Guarded {
public:
    Guarded() = default;
    Guarded(const Guarded& other) : value(other.get()) {}
    Guarded& operator=(const Guarded& other)
    {
        if (this != &other)
            set(other.get());
        return *this;
    }
    T get() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return value;
    }
    void set(const T& v)
    {
        std::lock_guard<std::mutex> lock(mutex);
        value = v;
    }

private:
    mutable std::mutex mutex;
    T value;
};

} // namespace CobaltRecord

#endif

#ifndef KAV_AUTOMUTEX_H
#define KAV_AUTOMUTEX_H
// Scoped lock over a POSIX mutex that somebody else owns. Header-only so
// that the adapter libraries can use it without linking the framework.

#include <pthread.h>

namespace KAV {

class AutoMutex {
public:
    explicit AutoMutex(pthread_mutex_t* m) : _m(m) { pthread_mutex_lock(_m); }
    ~AutoMutex() { pthread_mutex_unlock(_m); }
    AutoMutex(const AutoMutex&) = delete;
    AutoMutex& operator=(const AutoMutex&) = delete;

private:
    pthread_mutex_t* _m;
};

} // namespace KAV

#endif

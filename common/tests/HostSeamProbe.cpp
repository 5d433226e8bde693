// A library with its own copy of the host seam, loaded by the seam's tests
// as the object manager loads a module: what it sees is what every module
// of the process sees.
#include <ctime>

#include "HostSeam.h"
#include "KAVExport.h"

extern "C" {

KAV_EXPORT long seam_probe_time()
{
    return static_cast<long>(KAVHost::timeNow());
}

KAV_EXPORT int seam_probe_open(const char* path, int flags)
{
    return KAVHost::devOpen(path, flags);
}

KAV_EXPORT int seam_probe_close(int fd)
{
    return KAVHost::devClose(fd);
}

} // extern "C"

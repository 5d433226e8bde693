// The entry point: finds the backend in the process and hands it the call.

#include <dlfcn.h>

#include "nicmgmt.h"

extern "C" int NicMgmtCall(NicMgmtCommandCode cmd, void* in, void* out)
{
    void* sym = dlsym(RTLD_DEFAULT, KAV_NICMGMT_BACKEND_SYMBOL);
    if (sym == nullptr)
        return NICMGMT_ERR_NODEV;
    NicMgmt::Backend* b = reinterpret_cast<KavNicMgmtBackendFn>(sym)();
    if (b == nullptr)
        return NICMGMT_ERR_NODEV;
    return b->call(cmd, in, out);
}

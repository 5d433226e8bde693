// Opening and closing a handle, and the texts of the result codes.

#include <cstring>
#include <dlfcn.h>

#include "TaplinkBackend.h"
#include "TaplinkInternal.h"

namespace Taplink {

Backend* backend()
{
    void* sym = dlsym(RTLD_DEFAULT, KAV_TAPLINK_BACKEND_SYMBOL);
    if (sym == nullptr)
        return nullptr;
    return reinterpret_cast<KavTaplinkBackendFn>(sym)();
}

Backend* openBackend(BMC_t* bmc)
{
    if (bmc == nullptr || bmc->priv == nullptr)
        return nullptr;
    return backend();
}

} // namespace Taplink

extern "C" {

int BMC_open(BMC_t* bmc, int instance, int flags)
{
    if (bmc == nullptr || instance != 0)
        return BMC_ERR_NOENT;
    memset(bmc, 0, sizeof *bmc);
    Taplink::Backend* b = Taplink::backend();
    if (b == nullptr)
        return BMC_ERR_NODEV;
    bmc->flags = flags;
    int rc = b->open(bmc, flags);
    if (rc != 0 || bmc->priv == nullptr) {
        memset(bmc, 0, sizeof *bmc);
        return rc != 0 ? rc : BMC_ERR_NODEV;
    }
    return 0;
}

int BMC_close(BMC_t* bmc)
{
    // A handle closed twice, or never opened, is left alone: the record is
    // cleared on close so that later calls on it fail instead of reading
    // released records.
    Taplink::Backend* b = Taplink::openBackend(bmc);
    if (b == nullptr)
        return BMC_ERR_BADHANDLE;
    b->close(bmc);
    memset(bmc, 0, sizeof *bmc);
    return 0;
}

const char* BMC_strerror(int code)
{
    switch (code) {
    case BMC_OK: return "Success";
    case BMC_ERR_BUSY: return "Controller busy or sensor not present";
    case BMC_ERR_NODEV: return "No management processor found";
    case BMC_ERR_NOENT: return "No such variable or record";
    case BMC_ERR_NOTSUP: return "Operation not supported by the management processor";
    case BMC_ERR_BADHANDLE: return "Handle is not open";
    case BMC_ERR_NOSPACE: return "Buffer too small";
    case BMC_ERR_IO: return "Management processor refused the request";
    case BMC_FRU_PARTIAL: return "FRU read with errors";
    case BMC_RVL_NOENTRY: return "No event log entry with that id";
    default: return "Unknown error";
    }
}

int BMC_open_QUILL(BMC_t* bmc)
{
    Taplink::Backend* b = Taplink::openBackend(bmc);
    if (b == nullptr)
        return BMC_ERR_BADHANDLE;
    b->quillBracket(bmc, true);
    return 0;
}

int BMC_close_QUILL(BMC_t* bmc)
{
    Taplink::Backend* b = Taplink::openBackend(bmc);
    if (b == nullptr)
        return BMC_ERR_BADHANDLE;
    b->quillBracket(bmc, false);
    return 0;
}

} // extern "C"

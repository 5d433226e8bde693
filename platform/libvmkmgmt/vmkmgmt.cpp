#include "vmkmgmt.h"

#include <cstdarg>
#include <dlfcn.h>

#include "VmkmgmtBackend.h"

namespace {

struct Handle {
    Vmkmgmt::Backend* backend;
    void* token;
};

Vmkmgmt::Backend* backend()
{
    void* sym = dlsym(RTLD_DEFAULT, KAV_VMKMGMT_BACKEND_SYMBOL);
    return sym == nullptr ? nullptr : reinterpret_cast<KavVmkmgmtBackendFn>(sym)();
}

} // namespace

extern "C" {

int vmk_MgmtUserInit(vmk_MgmtApiSignature* sig, uint64_t /*cookie*/, vmk_MgmtUserHandle* handle)
{
    if (sig == nullptr || handle == nullptr)
        return VMK_BAD_PARAM;
    *handle = nullptr;
    Vmkmgmt::Backend* b = backend();
    if (b == nullptr)
        return VMK_NOT_FOUND;
    void* token = nullptr;
    int rc = b->open(sig, &token);
    if (rc != VMK_OK)
        return rc;
    *handle = new Handle{b, token};
    return VMK_OK;
}

int vmk_MgmtUserCallbackInvokeInt(vmk_MgmtUserHandle handle, uint64_t /*instanceId*/, uint64_t callbackId,
                                  uint32_t numParams, ...)
{
    if (handle == nullptr || numParams > VMK_MGMT_MAX_PARMS)
        return VMK_BAD_PARAM;
    void* params[VMK_MGMT_MAX_PARMS] = {nullptr, nullptr, nullptr, nullptr};
    va_list ap;
    va_start(ap, numParams);
    for (uint32_t i = 0; i < numParams; ++i)
        params[i] = va_arg(ap, void*);
    va_end(ap);
    Handle* h = static_cast<Handle*>(handle);
    return h->backend->invoke(h->token, callbackId, numParams, params);
}

int vmk_MgmtUserDestroy(vmk_MgmtUserHandle handle)
{
    if (handle == nullptr)
        return VMK_BAD_PARAM;
    Handle* h = static_cast<Handle*>(handle);
    h->backend->close(h->token);
    delete h;
    return VMK_OK;
}

} // extern "C"

#ifndef VMKMGMT_BACKEND_H
#define VMKMGMT_BACKEND_H
// The drivers behind the management library: the library hands every call
// to the backend found in the process under KAV_VMKMGMT_BACKEND_SYMBOL (the
// simulated server exports one). Without a backend no driver has
// registered an API and every open fails.

#include "vmkmgmt.h"

namespace Vmkmgmt {

class Backend {
public:
    virtual ~Backend() {}
    // A driver token for the API named by sig (0 and *token set), or a status.
    virtual int open(const vmk_MgmtApiSignature* sig, void** token) = 0;
    virtual int invoke(void* token, uint64_t callbackId, uint32_t numParams, void** params) = 0;
    virtual void close(void* token) = 0;
};

} // namespace Vmkmgmt

#define KAV_VMKMGMT_BACKEND_SYMBOL "kav_vmkmgmt_backend"
typedef Vmkmgmt::Backend* (*KavVmkmgmtBackendFn)();

#endif

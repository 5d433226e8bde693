#ifndef VMKMGMT_H
#define VMKMGMT_H
// Stand-in for the hypervisor's kernel management library: a user process
// opens a handle on an API that a driver registered under a name and
// invokes the driver's numbered callbacks with parameter buffers.

#include <cstdint>

#include "KAVExport.h"

#define VMK_MGMT_NAME_LEN 32
#define VMK_MGMT_MAX_PARMS 4

enum vmk_MgmtCallbackLocation { VMK_MGMT_CALLBACK_USER = 0, VMK_MGMT_CALLBACK_KERNEL = 1 };
enum vmk_MgmtParmType { VMK_MGMT_PARMTYPE_IN = 1, VMK_MGMT_PARMTYPE_OUT = 2, VMK_MGMT_PARMTYPE_INOUT = 3 };

struct vmk_MgmtCallbackInfo {
    int location;         // vmk_MgmtCallbackLocation
    void* callback;       // user-side function, or null
    int synchronous;      // 1: returns after the driver answered
    uint32_t numParms;
    uint32_t parmSizes[VMK_MGMT_MAX_PARMS];
    int parmTypes[VMK_MGMT_MAX_PARMS];
    uint64_t callbackId;
};

struct vmk_MgmtApiSignature {
    uint32_t version;
    char name[VMK_MGMT_NAME_LEN];
    char vendor[VMK_MGMT_NAME_LEN];
    uint32_t numCallbacks;
    vmk_MgmtCallbackInfo* callbacks;
};

typedef void* vmk_MgmtUserHandle;

extern "C" {
// 0 and a non-null handle when a driver registered the signature's API.
KAV_EXPORT int vmk_MgmtUserInit(vmk_MgmtApiSignature* sig, uint64_t cookie, vmk_MgmtUserHandle* handle);
// 0 when the callback ran; else a status. One pointer per parameter.
KAV_EXPORT int vmk_MgmtUserCallbackInvokeInt(vmk_MgmtUserHandle handle, uint64_t instanceId, uint64_t callbackId,
                                             uint32_t numParams, ...);
KAV_EXPORT int vmk_MgmtUserDestroy(vmk_MgmtUserHandle handle);
}

// Status codes of this library.
#define VMK_OK 0
#define VMK_NOT_FOUND 0xBAD0003
#define VMK_BAD_PARAM 0xBAD0004
#define VMK_NOT_SUPPORTED 0xBAD0020

#endif

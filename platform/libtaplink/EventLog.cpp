// The server event log.

#include "TaplinkInternal.h"

extern "C" {

int BMC_RVL_get_entry(BMC_t* bmc, RVL_entry_t* entry, int /*flags*/)
{
    Taplink::Backend* b = Taplink::openBackend(bmc);
    if (b == nullptr)
        return BMC_ERR_BADHANDLE;
    if (entry == nullptr)
        return BMC_ERR_NOENT;
    return b->rvlGet(bmc, entry);
}

int BMC_RVL_modify_entry(BMC_t* bmc, RVL_entry_t* entry)
{
    Taplink::Backend* b = Taplink::openBackend(bmc);
    if (b == nullptr)
        return BMC_ERR_BADHANDLE;
    if (entry == nullptr)
        return BMC_ERR_NOENT;
    return b->rvlModify(bmc, entry);
}

int BMC_RVL_append_entry(BMC_t* bmc, RVL_entry_t* entry, int /*flags*/, int* newID)
{
    Taplink::Backend* b = Taplink::openBackend(bmc);
    if (b == nullptr)
        return BMC_ERR_BADHANDLE;
    if (entry == nullptr)
        return BMC_ERR_NOENT;
    return b->rvlAppend(bmc, entry, newID);
}

int BMC_RVL_clear_entire_log(BMC_t* bmc, int /*flags*/)
{
    Taplink::Backend* b = Taplink::openBackend(bmc);
    if (b == nullptr)
        return BMC_ERR_BADHANDLE;
    return b->rvlClear(bmc);
}

} // extern "C"

// Environment variables (EVs) of the management processor.

#include "TaplinkInternal.h"

extern "C" {

int BMC_EV_get(BMC_t* bmc, const char* name, void* buf, uint16_t* len)
{
    Taplink::Backend* b = Taplink::openBackend(bmc);
    if (b == nullptr)
        return BMC_ERR_BADHANDLE;
    if (name == nullptr || buf == nullptr || len == nullptr)
        return BMC_ERR_NOSPACE;
    return b->evGet(bmc, name, buf, len);
}

int BMC_EV_set(BMC_t* bmc, const char* name, const void* buf, uint16_t len)
{
    Taplink::Backend* b = Taplink::openBackend(bmc);
    if (b == nullptr)
        return BMC_ERR_BADHANDLE;
    if (name == nullptr || (buf == nullptr && len != 0))
        return BMC_ERR_NOSPACE;
    return b->evSet(bmc, name, buf, len);
}

} // extern "C"

// Partition properties and cell records.

#include "TaplinkInternal.h"

extern "C" {

int BMC_property_get(BMC_t* bmc, const SDR_entry_t* prop, int /*a*/, int /*b*/, int size, void* buf)
{
    Taplink::Backend* be = Taplink::openBackend(bmc);
    if (be == nullptr)
        return BMC_ERR_BADHANDLE;
    if (prop == nullptr || buf == nullptr || size <= 0)
        return BMC_ERR_NOENT;
    return be->propertyGet(bmc, prop, buf, size);
}

int BMC_CellInfo_get(BMC_t* bmc, int cell, CellInfo_t** info)
{
    Taplink::Backend* b = Taplink::openBackend(bmc);
    if (b == nullptr)
        return BMC_ERR_BADHANDLE;
    if (info == nullptr || cell < 0 || cell > 15)
        return BMC_ERR_NOENT;
    *info = nullptr;
    return b->cellInfo(bmc, cell, info);
}

} // extern "C"

// FRU records.

#include <cstring>

#include "TaplinkInternal.h"

extern "C" {

int BMC_FRU_match(BMC_t* bmc, int entityID, int entityInst, int /*kind*/, int /*flags*/)
{
    Taplink::Backend* b = Taplink::openBackend(bmc);
    if (b == nullptr)
        return -1;
    return b->fruMatch(bmc, entityID, entityInst);
}

int BMC_FRU_read(BMC_t* bmc, int fruID, int /*maxLen*/, FRU_entry_t* fru)
{
    if (fru == nullptr)
        return BMC_ERR_NOENT;
    memset(fru, 0, sizeof *fru);
    Taplink::Backend* b = Taplink::openBackend(bmc);
    if (b == nullptr)
        return BMC_ERR_BADHANDLE;
    return b->fruRead(bmc, fruID, nullptr, fru);
}

int BMC_FRU_read_SDR(BMC_t* bmc, const SDR_entry_t* sdr, int /*maxLen*/, FRU_entry_t* fru)
{
    if (fru == nullptr)
        return BMC_ERR_NOENT;
    memset(fru, 0, sizeof *fru);
    Taplink::Backend* b = Taplink::openBackend(bmc);
    if (b == nullptr)
        return BMC_ERR_BADHANDLE;
    if (sdr == nullptr)
        return BMC_ERR_NOENT;
    return b->fruRead(bmc, -1, sdr, fru);
}

void BMC_FRU_free(FRU_entry_t* fru)
{
    // The records carry everything inline; nothing is held past the read.
    if (fru != nullptr)
        fru->priv = nullptr;
}

} // extern "C"

// Commands of the enclosure manager.

#include "TaplinkInternal.h"

extern "C" {

int EW_CLI_Exec(BMC_t* bmc, const cli_request* req, uint8_t* status, str_buf* out, str_buf* err)
{
    Taplink::Backend* b = Taplink::openBackend(bmc);
    if (b == nullptr)
        return BMC_ERR_BADHANDLE;
    if (req == nullptr)
        return BMC_ERR_NOENT;
    uint8_t dummy = 0;
    return b->cliExec(bmc, req, status != nullptr ? status : &dummy, out, err);
}

} // extern "C"

// Raw IPMI requests.

#include "TaplinkInternal.h"

extern "C" {

int BMC_CmdRsp(BMC_t* bmc, const uint8_t* req, int reqLen, uint8_t* resp, int respSize)
{
    Taplink::Backend* b = Taplink::openBackend(bmc);
    if (b == nullptr)
        return BMC_ERR_BADHANDLE;
    if (req == nullptr || reqLen < 2 || resp == nullptr || respSize <= 0)
        return BMC_ERR_NOENT;
    return b->cmdRsp(bmc, req, reqLen, resp, respSize);
}

} // extern "C"

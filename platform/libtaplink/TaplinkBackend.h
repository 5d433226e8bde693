#ifndef TAPLINK_BACKEND_H
#define TAPLINK_BACKEND_H
// The management processor behind this library. The library itself only
// checks its arguments and hands each call to the backend found in the
// process under KAV_TAPLINK_BACKEND_SYMBOL (the simulated server exports
// one); without a backend there is no management processor and BMC_open
// fails.

#include <cstdint>

#include "taplink.h"

namespace Taplink {

class Backend {
public:
    virtual ~Backend() {}
    // Fills the handle (Cap, PartCap, BladeCap, SDR, Sensors) and sets
    // bmc->priv to storage of its own that close() releases.
    virtual int open(BMC_t* bmc, int flags) = 0;
    virtual void close(BMC_t* bmc) = 0;
    virtual void quillBracket(BMC_t*, bool /*open*/) {}

    virtual int evGet(BMC_t*, const char* /*name8*/, void* /*buf*/, uint16_t* /*len*/) { return BMC_ERR_NOTSUP; }
    virtual int evSet(BMC_t*, const char* /*name8*/, const void* /*buf*/, uint16_t /*len*/) { return BMC_ERR_NOTSUP; }

    virtual int sensorRead(BMC_t*, const SDR_entry_t*, IPMI_sensor_values_t*) { return BMC_ERR_NOTSUP; }

    virtual int fruMatch(BMC_t*, int /*entityID*/, int /*entityInst*/) { return -1; }
    // fruID is -1 when the FRU is named by its SDR.
    virtual int fruRead(BMC_t*, int /*fruID*/, const SDR_entry_t* /*sdr*/, FRU_entry_t*) { return BMC_ERR_NOTSUP; }

    virtual int propertyGet(BMC_t*, const SDR_entry_t*, void* /*buf*/, int /*size*/) { return BMC_ERR_NOTSUP; }
    virtual int cellInfo(BMC_t*, int /*cell*/, CellInfo_t** /*info*/) { return BMC_ERR_NOTSUP; }

    virtual int cmdRsp(BMC_t*, const uint8_t*, int, uint8_t*, int) { return BMC_ERR_NOTSUP; }

    virtual int rvlGet(BMC_t*, RVL_entry_t*) { return BMC_ERR_NOTSUP; }
    virtual int rvlModify(BMC_t*, const RVL_entry_t*) { return BMC_ERR_NOTSUP; }
    virtual int rvlAppend(BMC_t*, const RVL_entry_t*, int* /*newID*/) { return BMC_ERR_NOTSUP; }
    virtual int rvlClear(BMC_t*) { return BMC_ERR_NOTSUP; }

    virtual int cliExec(BMC_t*, const cli_request*, uint8_t* /*status*/, str_buf* /*out*/, str_buf* /*err*/)
    {
        return BMC_ERR_NOTSUP;
    }
};

// The backend in force, or null.
Backend* backend();

} // namespace Taplink

#define KAV_TAPLINK_BACKEND_SYMBOL "kav_taplink_backend"
typedef Taplink::Backend* (*KavTaplinkBackendFn)();

#endif

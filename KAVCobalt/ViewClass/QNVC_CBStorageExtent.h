#ifndef KAV_QNVC_CBSTORAGEEXTENT_H
#define KAV_QNVC_CBSTORAGEEXTENT_H
// The flat view of the physical drive at one position of a controller's
// current list, in "root/cimv2".

#include <string>

#include "QNVC_DeviceView.h"

namespace KAV {

class QNVC_CBStorageExtent : public QNVC_DeviceView {
public:
    static const std::string _className; // "QNVC_CBStorageExtent"
    QNVC_CBStorageExtent(Logger& log, const std::string& nameSpace, int internalCBControllerNumber, int phyDrvID,
                         CobaltController* cb);
    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
    bool attachToController(unsigned int cntrlID) const { return cntrlID == static_cast<unsigned>(_id); }
    static CMPIUint16 healthOf(int status);

private:
    int _getPhyDrv(CobaltPhysicalDisk& out) const;
    const unsigned _phyDrvID;
};

} // namespace KAV

#endif

#ifndef KAV_QNVC_CBSTORAGEVOLUME_H
#define KAV_QNVC_CBSTORAGEVOLUME_H
// The flat view of one logical drive in "root/cimv2", found again by its
// volume number in the controller's current list on every request.

#include <string>
#include <vector>

#include "QNVC_DeviceView.h"

namespace KAV {

class QNVC_CBStorageVolume : public QNVC_DeviceView {
public:
    static const std::string _className; // "QNVC_CBStorageVolume"
    QNVC_CBStorageVolume(Logger& log, const std::string& nameSpace, int internalCBControllerNumber, int logdrvID,
                         CobaltController* cb);
    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
    bool attachToController(unsigned int cntrlID) const { return cntrlID == static_cast<unsigned>(_id); }
    static CMPIUint16 healthOf(int status);

private:
    int _getLogicalDisk(CobaltLogicalDisk& out) const;
    const unsigned _logdrvID;
    std::vector<int> _phyDrvMap;
};

// The size text of a drive, in whole GB: the block count in units of 2^20
// blocks first, then the block size.
std::string sizeInGB(uint64_t blocks, uint32_t blockSize);

} // namespace KAV

#endif

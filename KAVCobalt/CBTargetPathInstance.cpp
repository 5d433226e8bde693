/*
 * Copies a drive's identity and one path's port and index at construction, then forms the path
 * identifier from these copies without asking the controller.
 */
#include "CBTargetPathInstance.h"

#include "KAV_CBUtil.h"

using namespace CmpiCpp;

namespace KAV {

CBTargetPathInstance::CBTargetPathInstance(Logger& log, const std::string& nameSpace, const std::string& className,
                                           int internalCBControllerNumber, CobaltPhysicalDisk& cbPhysicalDisk,
                                           CobaltPhysicalPath& cbPhysicalPath, int pathIndex, CobaltController* cb,
                                           const char* idKey)
    : CBSystemScopedInstance(log, nameSpace, className, internalCBControllerNumber, cb, idKey), _pathIndex(pathIndex),
      _serialNumber(cbPhysicalDisk.getSerialNumber()), _port(cbPhysicalPath.getPort()),
      _model(cbPhysicalDisk.getModel()), _enclosureBoxNumber(cbPhysicalDisk.getEnclosureBoxNumber()),
      _bay(cbPhysicalDisk.getBay())
{
}

std::string CBTargetPathInstance::pathIdentifier() const
{
    // Stripped before the test, so a serial number of blanks takes the location form below; the
    // member keeps its blanks.
    std::string serial = KAVCBUtil::stripSpaces(_serialNumber);
    std::string index = ":" + std::to_string(_pathIndex);
    // Model "AB 12", serial "S1 " and index 0 give "AB12-S1:0".
    if (!serial.empty())
        return KAVCBUtil::stripSpaces(_model) + "-" + serial + index;
    // Port "1I", box 1, bay 4 and index 0 give "1I:1:4:0".
    return _port + ":" + std::to_string(_enclosureBoxNumber) + ":" + std::to_string(_bay) + index;
}

} // namespace KAV

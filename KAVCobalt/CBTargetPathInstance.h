#ifndef KAV_CBTARGETPATHINSTANCE_H
#define KAV_CBTARGETPATHINSTANCE_H
// What the target port and the target endpoint of one drive path share:
// the drive's identity (serial number, model, enclosure box number, bay)
// and the path's port and index as they were when the object was made.
// Neither looks its drive up: both answer as long as the controller does.
// Both are keyed by the array system and the path identifier.

#include <string>

#include "CBArrayInstance.h"
#include "CobaltPhysicalDisk.h"
#include "CobaltPhysicalPath.h"

namespace KAV {

class CBTargetPathInstance : public CBSystemScopedInstance {
public:
    // idKey names the fourth key ("DeviceID" for the port, "Name" for the
    // endpoint).
    CBTargetPathInstance(Logger& log, const std::string& nameSpace, const std::string& className,
                         int internalCBControllerNumber, CobaltPhysicalDisk& cbPhysicalDisk,
                         CobaltPhysicalPath& cbPhysicalPath, int pathIndex, CobaltController* cb, const char* idKey);

    std::string getSerialNumber() const { return _serialNumber; }
    std::string getPort() const { return _port; }
    int getEnclosureBoxNumber() const { return _enclosureBoxNumber; }
    int getBay() const { return _bay; }
    int getPathIndex() const { return _pathIndex; }

protected:
    // Model and serial number without blanks and ":" index; for a drive
    // whose serial number is empty or blank, port:box:bay:index.
    std::string pathIdentifier() const;
    std::string identifier(const CobaltControllerData&) const override { return pathIdentifier(); }

    const int _pathIndex;
    const std::string _serialNumber;
    const std::string _port;
    const std::string _model;
    const int _enclosureBoxNumber;
    const int _bay;
};

} // namespace KAV

#endif

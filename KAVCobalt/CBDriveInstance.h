#ifndef KAV_CBDRIVEINSTANCE_H
#define KAV_CBDRIVEINSTANCE_H
// What the instance classes of one physical drive share: the drive's
// identity as it was when the object was made (serial number, model,
// enclosure box number, bay, last-seen paths and their ports), the texts
// their keys are made of, and the look-up of the drive in the controller's
// last-seen drive list that every getInstance starts with.
//
// A serial number made only of blanks counts as no serial number: such a
// drive is keyed and found again by its enclosure box and bay, like one
// that reports none, so that two of them never share a key.

#include <string>
#include <vector>

#include "CBArrayInstance.h"
#include "CobaltPhysicalDisk.h"
#include "CobaltPhysicalPath.h"

namespace KAV {

class CBDriveInstance : public CBArrayInstance {
public:
    CBDriveInstance(Logger& log, const std::string& nameSpace, const std::string& className, int controllerID,
                    CobaltPhysicalDisk& physicalDisk, CobaltController* cb);

    // Copies of the identity kept at construction (for the core's matchers).
    std::string getSerialNumber() const { return _serialNumber; }
    int getEnclosureBoxNumber() const { return _enclosureBoxNumber; }
    int getBay() const { return _bay; }
    std::string getPortStr() const { return _portStr; }
    std::vector<CobaltPhysicalPath> getPhysicalPaths() const { return _paths; }

protected:
    // Whether the kept serial number holds anything but blanks.
    bool hasSerial() const { return !_strippedSerial.empty(); }
    // Model and serial number without white space, joined by "-".
    std::string modelSerialText() const;
    // "enclosure:bay", or "controller-enclosure:bay".
    std::string locationText(bool withController) const;
    // The keys of a device of the drive's array system: its DeviceID is the
    // model and serial, or the drive's location without a serial.
    CmpiCpp::CmpiObjectPath devicePath(bool locationWithController) const;
    // The drive in a copy of the controller's last-seen drive list: by
    // serial number, or by enclosure box and bay without one (serialOnly:
    // box and bay 0, for the identities that exist only with a serial
    // number). Not there: logs notFound at error level and throws
    // CmpiStatus 100 with it.
    CobaltPhysicalDisk findDrive(const std::string& notFound, bool serialOnly = false);

    // HealthState, OperationalStatus and StatusDescriptions of one status
    // table row: a second element when the row has a second description,
    // an operational 0 there standing for the drive status itself.
    static void addStatus(CmpiCpp::CmpiInstance& inst, int status, unsigned health, const unsigned operational[2],
                          const char* const descriptions[2]);

    const std::string _serialNumber;
    const std::string _strippedSerial;
    const std::string _model;
    const std::vector<CobaltPhysicalPath> _paths;
    const std::string _portStr;
    const int _enclosureBoxNumber;
    const int _bay;
};

// The texts a drive-side getInstance throws when its drive is gone.
extern const std::string driveNotFoundText;        // "getInstance,findPhysicalDiskInVector ..."
extern const std::string driveNotFoundSpacedText;  // "getInstance, findPhysicalDiskInVector ..."
extern const std::string identityNotFoundText;     // "... could not find drive based on serial #"

} // namespace KAV

#endif

#ifndef KAV_CBDRIVEIDENTITY_H
#define KAV_CBDRIVEIDENTITY_H
// The software identities of one drive (its firmware, its carrier's two
// firmware images): keyed by "QNZ:", the class name, "-" and the serial
// number without blanks, made only for drives with a serial number, and
// found again by that serial number alone.

#include <string>

#include "CBDriveInstance.h"

namespace KAV {

class CBDriveIdentity : public CBDriveInstance {
public:
    CBDriveIdentity(Logger& log, const std::string& nameSpace, const std::string& className, int controllerID,
                    CobaltPhysicalDisk& physicalDisk, CobaltController* cb);

    CmpiCpp::CmpiObjectPath getPath() override;

protected:
    std::string instanceID() const;
    // InstanceID, the title as Caption, ElementName, Name and Description,
    // IsEntity, the drive's manufacturer when it has one, the firmware
    // classification, OperationalStatus OK with its text and HealthState OK.
    void addIdentity(CmpiCpp::CmpiInstance& inst, const CobaltPhysicalDisk& pd, const std::string& title,
                     const std::string& statusText);
    // TargetTypes with the drive's model as reported, and, when there is a
    // model, the software family and category.
    static void addTargets(CmpiCpp::CmpiInstance& inst, const CobaltPhysicalDisk& pd);
};

// The carrier's application and boot loader firmware are one design with
// their own title, status text and revision.
struct CBCarrierFirmwareRow {
    const char* title;
    const char* statusText;
    int (CobaltPhysicalDisk::*revision)() const;
};

class CBCarrierFirmware : public CBDriveIdentity {
public:
    CBCarrierFirmware(Logger& log, const std::string& nameSpace, const std::string& className, int controllerID,
                      CobaltPhysicalDisk& physicalDisk, CobaltController* cb, const CBCarrierFirmwareRow& row);

    CmpiCpp::CmpiInstance getInstance() override;

private:
    const CBCarrierFirmwareRow& _row;
};

} // namespace KAV

#endif

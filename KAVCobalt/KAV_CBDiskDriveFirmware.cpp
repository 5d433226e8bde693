/*
 * Publishes the firmware revision of one drive. getInstance finds the drive first, since the
 * identity, the version and the targets are all filled from that one object. The version goes out
 * in steps, each depending on the one before: the text if there is any, then the numbers if the
 * text passes validation.
 */
#include "KAV_CBDiskDriveFirmware.h"

#include "KAVUtil.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_CBDiskDriveFirmware::_name = "KAV_CBDiskDriveFirmware";

KAV_CBDiskDriveFirmware::KAV_CBDiskDriveFirmware(Logger& log, const std::string& nameSpace,
                                                 int internalCBControllerNumber, CobaltPhysicalDisk& physicalDisk,
                                                 CobaltController* cb)
    : CBDriveIdentity(log, nameSpace, _name, internalCBControllerNumber, physicalDisk, cb)
{
}

CmpiInstance KAV_CBDiskDriveFirmware::getInstance()
{
    CmpiInstance inst = newInstance();
    CobaltPhysicalDisk pd = findDrive(identityNotFoundText, true);
    addIdentity(inst, pd, "Disk Drive Firmware", "Disk Drive Firmware Status: OK");
    std::string revision = pd.getFirmWareRevision();
    // With an empty revision the instance has no version properties at all, not empty ones.
    if (!revision.empty()) {
        inst.addProperty("VersionString", revision);
        if (KAVUtil::validateVersion(revision)) {
            unsigned short major = 65535, minor = 65535;
            // Major and minor are added independently, so one may appear without the other. The
            // starting 65535 is not published when a conversion returns false.
            if (KAVUtil::stringVersionToMajor(revision, major))
                inst.addProperty("MajorVersion", static_cast<CMPIUint16>(major));
            if (KAVUtil::stringVersionToMinor(revision, minor))
                inst.addProperty("MinorVersion", static_cast<CMPIUint16>(minor));
        }
    }
    addTargets(inst, pd);
    return inst;
}

} // namespace KAV

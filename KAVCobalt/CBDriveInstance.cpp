/*
 * Holds what the classes of one physical drive share: its identity as read at construction, its
 * device path and the search for its current record. The path is built from the stored values, so
 * it does not need the drive to be present. Live data goes through findDrive(), which searches the
 * controller's last drive list and throws when nothing matches.
 */
#include "CBDriveInstance.h"

#include "KAV_CBUtil.h"

using namespace CmpiCpp;

namespace KAV {

// These texts go both to the log and into the thrown status; the first two differ only in the
// blank after the comma.
const std::string driveNotFoundText =
    "getInstance,findPhysicalDiskInVector could not find drive based on serial # or location";
const std::string driveNotFoundSpacedText =
    "getInstance, findPhysicalDiskInVector could not find drive based on serial # or location";
const std::string identityNotFoundText = "getInstance, findPhysicalDiskInVector could not find drive based on serial #";

// Members are initialised in the order of their declaration, so _serialNumber must stay declared
// before _strippedSerial, and _paths before _portStr.
CBDriveInstance::CBDriveInstance(Logger& log, const std::string& nameSpace, const std::string& className,
                                 int controllerID, CobaltPhysicalDisk& physicalDisk, CobaltController* cb)
    : CBArrayInstance(log, nameSpace, className, controllerID, cb), _serialNumber(physicalDisk.getSerialNumber()),
      _strippedSerial(KAVCBUtil::stripSpaces(_serialNumber)), _model(physicalDisk.getModel()),
      _paths(physicalDisk.getLastAllPhysicalPaths()), _portStr(pathsToPortStr(_paths)),
      _enclosureBoxNumber(physicalDisk.getEnclosureBoxNumber()), _bay(physicalDisk.getBay())
{
}

std::string CBDriveInstance::modelSerialText() const
{
    return KAVCBUtil::stripSpaces(_model) + "-" + _strippedSerial;
}

CmpiCpp::CmpiObjectPath CBDriveInstance::devicePath(bool locationWithController) const
{
    CmpiCpp::CmpiObjectPath p = classPath();
    p.addKey("SystemCreationClassName", CBScopedCentralClassName);
    p.addKey("CreationClassName", _className);
    p.addKey("SystemName", KAVCBUtil::getCBArraySystemName(lastRecord(), _id));
    // A drive without a serial number is named by its place, so its DeviceID belongs to the bay
    // and not to the disk in it.
    p.addKey("DeviceID", hasSerial() ? modelSerialText() : locationText(locationWithController));
    return p;
}

std::string CBDriveInstance::locationText(bool withController) const
{
    // Box 1, bay 4 on controller 2 gives "2-1:4" with the controller and "1:4" without.
    std::string where = std::to_string(_enclosureBoxNumber) + ":" + std::to_string(_bay);
    return withController ? std::to_string(_id) + "-" + where : where;
}

CobaltPhysicalDisk CBDriveInstance::findDrive(const std::string& notFound, bool serialOnly)
{
    std::vector<CobaltPhysicalDisk> drives = _cb->getLastAllPhysicalDisks();
    // A serial-only search passes 0 for box and bay. Otherwise the location goes along, with an
    // empty serial when the drive has none.
    long i = serialOnly ? findPhysicalDiskInVector(_serialNumber, 0, 0, drives)
                        : findPhysicalDiskInVector(hasSerial() ? _serialNumber : std::string(), _enclosureBoxNumber,
                                                   _bay, drives);
    if (i < 0) {
        _log.error("%s", notFound.c_str());
        throw CmpiStatus(CMPI_RC_ERROR_SYSTEM, notFound);
    }
    // The record is returned by value, since the list it comes from ends with this call.
    return drives[static_cast<size_t>(i)];
}

void CBDriveInstance::addStatus(CmpiInstance& inst, int status, unsigned health, const unsigned operational[2],
                                const char* const descriptions[2])
{
    bool two = descriptions[1] != nullptr;
    // A zero second code stands for the caller's status: codes {2, 0} with status 5 publish 2 and
    // 5. The second entry appears only if descriptions[1] is set, which keeps both arrays the same
    // length.
    unsigned second = operational[1] != 0 ? operational[1] : static_cast<unsigned>(status);
    inst.addProperty("HealthState", static_cast<CMPIUint16>(health));
    inst.addProperty("OperationalStatus", two ? cbUint16Array({operational[0], second}) : cbUint16Array({operational[0]}));
    inst.addProperty("StatusDescriptions",
                     two ? cbStringArray({descriptions[0], descriptions[1]}) : cbStringArray({descriptions[0]}));
}

} // namespace KAV

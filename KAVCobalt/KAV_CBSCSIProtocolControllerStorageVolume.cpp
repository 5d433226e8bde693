/*
 * Links a SCSI protocol controller to a volume, adding the access mode and unit number to what the
 * shared association base provides. The unit number is fixed at construction.
 */
#include "KAV_CBSCSIProtocolControllerStorageVolume.h"

namespace KAV {

const std::string KAV_CBSCSIProtocolControllerStorageVolume::_name = CBSCSIProtocolControllerStorageVolumeRow.className;

KAV_CBSCSIProtocolControllerStorageVolume::KAV_CBSCSIProtocolControllerStorageVolume(
    Logger& log, const std::string& nameSpace, CmpiManagedInstance* scsiProtocolController,
    CmpiManagedInstance* storageVolume, unsigned int lun)
    : EndAssociation(CBSCSIProtocolControllerStorageVolumeRow, log, nameSpace, scsiProtocolController, storageVolume),
      _lun(lun)
{
}

void KAV_CBSCSIProtocolControllerStorageVolume::addProperties(CmpiCpp::CmpiInstance& inst)
{
    inst.addProperty("DeviceAccess", static_cast<CMPIUint16>(DeviceAccessReadWrite));
    // DeviceNumber is text, written in decimal without padding: unit 10 becomes "10".
    inst.addProperty("DeviceNumber", std::to_string(_lun));
}

} // namespace KAV

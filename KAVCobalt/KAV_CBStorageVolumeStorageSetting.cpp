#include "KAV_CBStorageVolumeStorageSetting.h"

namespace KAV {

const std::string KAV_CBStorageVolumeStorageSetting::_name = CBStorageVolumeStorageSettingRow.className;

KAV_CBStorageVolumeStorageSetting::KAV_CBStorageVolumeStorageSetting(Logger& log, const std::string& nameSpace,
                                                                     CmpiManagedInstance* storageVolume,
                                                                     CmpiManagedInstance* storageSetting)
    : EndAssociation(CBStorageVolumeStorageSettingRow, log, nameSpace, storageVolume, storageSetting)
{
}

void KAV_CBStorageVolumeStorageSetting::addProperties(CmpiCpp::CmpiInstance& inst)
{
    inst.addProperty("IsCurrent", static_cast<CMPIUint16>(IsCurrentIsCurrent));
    inst.addProperty("IsDefault", static_cast<CMPIUint16>(IsDefaultIsDefault));
}

} // namespace KAV

/*
 * Gives a firmware identity association its two fixed properties: an array of two software
 * statuses and one upgrade condition.
 */
#include "KAV_CBDriveAssociations.h"

#include "CBArrayInstance.h"

namespace KAV {

void CBFirmwareIdentityAssociation::addProperties(CmpiCpp::CmpiInstance& inst)
{
    inst.addProperty("ElementSoftwareStatus", cbUint16Array({CBFirmwareCurrent, CBFirmwareInstalled}));
    inst.addProperty("UpgradeCondition", static_cast<CMPIUint16>(CBFirmwareOwnerUpgrade));
}

} // namespace KAV

/*
 * Supplies the properties that two associations carry beyond their two ends: constant software
 * status values for the driver, and a space figure worked out from the controller on each call.
 */
#include "KAV_CBPoolAssociations.h"

#include "CBArrayInstance.h"
#include "KAV_CBStoragePool.h"

using namespace CmpiCpp;

namespace KAV {

void CBElementSoftwareAssociation::addProperties(CmpiInstance& inst)
{
    inst.addProperty("ElementSoftwareStatus", cbUint16Array({CBFirmwareCurrent, CBFirmwareInstalled}));
    inst.addProperty("UpgradeCondition", static_cast<CMPIUint16>(CBFirmwareOwnerUpgrade));
}

const std::string KAV_CBPrimordialPoolStoragePool::_name = CBPrimordialPoolStoragePoolRow.className;

void KAV_CBPrimordialPoolStoragePool::addProperties(CmpiInstance& inst)
{
    CBManagedSpace space = cbManagedSpace(_cb);
    // With a total of 1000 and 400 remaining, 600 is consumed; this relies on remaining never
    // exceeding total.
    inst.addProperty("SpaceConsumed", static_cast<CMPIUint64>(space.total - space.remaining));
}

} // namespace KAV

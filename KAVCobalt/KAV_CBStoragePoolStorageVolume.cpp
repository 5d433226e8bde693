/*
 * Links a pool to a volume and adds the bytes that the volume consumes. The constructor keeps only
 * the volume's serial number for this, and spaceConsumed looks that number up in the last-seen
 * logical drives whenever addProperties asks.
 */
#include "KAV_CBStoragePoolStorageVolume.h"

#include "KAV_CBStorageVolume.h"

namespace KAV {

const std::string KAV_CBStoragePoolStorageVolume::_name = CBStoragePoolStorageVolumeRow.className;

namespace {

// The cast gives null for a null pointer or another type of instance; the serial is then empty and
// nothing is dereferenced.
std::string serialOf(CmpiManagedInstance* volume)
{
    auto* v = dynamic_cast<KAV_CBStorageVolume*>(volume);
    return v != nullptr ? v->getSerialNumber() : std::string();
}

} // namespace

KAV_CBStoragePoolStorageVolume::KAV_CBStoragePoolStorageVolume(Logger& log, const std::string& nameSpace,
                                                               CmpiManagedInstance* storagePool,
                                                               CmpiManagedInstance* storageVolume, CobaltController* cb)
    : EndAssociation(CBStoragePoolStorageVolumeRow, log, nameSpace, storagePool, storageVolume), _cb(cb),
      _serialNumber(serialOf(storageVolume))
{
}

uint64_t KAV_CBStoragePoolStorageVolume::spaceConsumed() const
{
    std::vector<CobaltLogicalDisk> volumes;
    _cb->getLastLogicalDisks(volumes);
    long index = findLogicalDiskInVector(_serialNumber, volumes);
    // The sign must be tested before the cast, since a negative index would become a huge size_t.
    return index < 0 ? 0 : volumes[static_cast<size_t>(index)].getConsumedPhysicalBytes();
}

void KAV_CBStoragePoolStorageVolume::addProperties(CmpiCpp::CmpiInstance& inst)
{
    inst.addProperty("SpaceConsumed", static_cast<CMPIUint64>(spaceConsumed()));
}

} // namespace KAV

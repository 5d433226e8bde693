#ifndef KAV_KAV_CBSTORAGEPOOLSTORAGEVOLUME_H
#define KAV_KAV_CBSTORAGEPOOLSTORAGEVOLUME_H
// The array's pool gives a volume its space. "SpaceConsumed" is the bytes
// the volume's own logical drive takes from the pool, read from the
// controller's last-seen logical drives on each request, so that the pool's
// remaining space and its volumes' sum add up to its total.

#include <string>

#include "CobaltController.h"
#include "KAV_CBVolumeAssociations.h"

namespace KAV {

class KAV_CBStoragePoolStorageVolume : public EndAssociation {
public:
    static const std::string _name; // "KAV_CBStoragePoolStorageVolume"

    // storageVolume is a KAV_CBStorageVolume.
    KAV_CBStoragePoolStorageVolume(Logger& log, const std::string& nameSpace, CmpiManagedInstance* storagePool,
                                   CmpiManagedInstance* storageVolume, CobaltController* cb);

    // The consumed bytes of the volume's logical drive; 0 when it is gone.
    uint64_t spaceConsumed() const;

protected:
    void addProperties(CmpiCpp::CmpiInstance& inst) override;

private:
    CobaltController* const _cb;
    const std::string _serialNumber; // the volume's logical drive
};

} // namespace KAV

#endif

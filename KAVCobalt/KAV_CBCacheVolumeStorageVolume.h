#ifndef KAV_KAV_CBCACHEVOLUMESTORAGEVOLUME_H
#define KAV_KAV_CBCACHEVOLUMESTORAGEVOLUME_H
// A cache logical drive serves a data logical drive. The association is
// given two volume objects of its own, which are in no collection and
// answer with the same paths as the published volumes of the same drives;
// it deletes both when it goes, the cache volume first.

#include <memory>

#include "KAV_CBStorageVolume.h"
#include "KAV_CBVolumeAssociations.h"

namespace KAV {

// Holds the two volumes; a base of the association listed before the
// association's own, so that they outlive its "dxtor()" line.
class CBOwnedVolumes {
protected:
    CBOwnedVolumes(KAV_CBStorageVolume* cacheVolume, KAV_CBStorageVolume* dataVolume)
        : _cbCacheVolume(cacheVolume), _cbStorageVolume(dataVolume)
    {
    }
    ~CBOwnedVolumes()
    {
        delete _cbCacheVolume;
        delete _cbStorageVolume;
    }
    CBOwnedVolumes(const CBOwnedVolumes&) = delete;
    CBOwnedVolumes& operator=(const CBOwnedVolumes&) = delete;

    KAV_CBStorageVolume* _cbCacheVolume;
    KAV_CBStorageVolume* _cbStorageVolume;
};

class KAV_CBCacheVolumeStorageVolume : private CBOwnedVolumes, public EndAssociation {
public:
    static const std::string _name; // "KAV_CBCacheVolumeStorageVolume"

    // Takes both volumes over, also when the construction fails.
    KAV_CBCacheVolumeStorageVolume(Logger& log, const std::string& nameSpace, KAV_CBStorageVolume* cacheVolume,
                                   KAV_CBStorageVolume* dataVolume);
};

} // namespace KAV

#endif

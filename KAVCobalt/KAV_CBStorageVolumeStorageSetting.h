#ifndef KAV_KAV_CBSTORAGEVOLUMESTORAGESETTING_H
#define KAV_KAV_CBSTORAGEVOLUMESTORAGESETTING_H
// A volume's RAID setting, its current and default one.

#include "KAV_CBVolumeAssociations.h"

namespace KAV {

class KAV_CBStorageVolumeStorageSetting : public EndAssociation {
public:
    static const std::string _name; // "KAV_CBStorageVolumeStorageSetting"
    static const int IsCurrentIsCurrent = 1;
    static const int IsDefaultIsDefault = 1;

    KAV_CBStorageVolumeStorageSetting(Logger& log, const std::string& nameSpace, CmpiManagedInstance* storageVolume,
                                      CmpiManagedInstance* storageSetting);

protected:
    void addProperties(CmpiCpp::CmpiInstance& inst) override;
};

} // namespace KAV

#endif

#ifndef KAV_KAV_CBSCSIPROTOCOLCONTROLLERSTORAGEVOLUME_H
#define KAV_KAV_CBSCSIPROTOCOLCONTROLLERSTORAGEVOLUME_H
// The SCSI protocol controller exposes a volume as the logical unit with
// the drive's volume number.

#include "KAV_CBVolumeAssociations.h"

namespace KAV {

class KAV_CBSCSIProtocolControllerStorageVolume : public EndAssociation {
public:
    static const std::string _name; // "KAV_CBSCSIProtocolControllerStorageVolume"
    static const int DeviceAccessReadWrite = 2;

    KAV_CBSCSIProtocolControllerStorageVolume(Logger& log, const std::string& nameSpace,
                                              CmpiManagedInstance* scsiProtocolController,
                                              CmpiManagedInstance* storageVolume, unsigned int lun);

    unsigned int getLUN() const { return _lun; }

protected:
    void addProperties(CmpiCpp::CmpiInstance& inst) override;

private:
    const unsigned int _lun;
};

} // namespace KAV

#endif

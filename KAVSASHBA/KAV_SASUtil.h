#ifndef KAV_KAV_SASUTIL_H
#define KAV_KAV_SASUTIL_H
// The naming and location rules the SAS classes share, read from the SAS
// library's records: the HBA's model and slot texts, the array system's
// names, the identifiers of volumes and disks, the split of a drive's
// product text and of the location texts, and the path of the host's PCI
// device of the HBA. Texts are read from their fixed fields up to the first
// NUL or the field's end.

#include <cstring>
#include <string>

#include "CmpiCpp.h"
#include "SasRecords.h"

namespace KAV {

// A fixed-width text field, up to its first NUL or its end.
template <size_t N> std::string sasText(const char (&field)[N])
{
    return std::string(field, strnlen(field, N));
}

class KAV_SASUtil {
public:
    static std::string getHbaLocation(const VLR_SAS_HBA& hba);
    static std::string getHbaModel(const VLR_SAS_HBA& hba);
    static std::string getArraySystemClassName() { return "KAV_SASArraySystem"; }
    static std::string getArraySystemName(const SAS_LL_HBA& hba) { return sasText(hba.Data.SerialNumber); }
    static std::string getStorageVolumeDeviceID(const SAS_LL_LOGDRV& ld);
    static std::string getStorageVolumeName(const SAS_LL_LOGDRV& ld);
    static std::string getStorageVolumeToleranceStr(const SAS_LL_LOGDRV& ld);
    static std::string getDiskDriveDeviceID(const SAS_LL_PHYDRV& pd) { return sasText(pd.Data.SerialNumber); }
    static void getDiskDriveProductInfo(const SAS_LL_PHYDRV& pd, std::string& vendor, std::string& model);
    static void getDiskDriveLocation(const SAS_LL_PHYDRV& pd, std::string& port, std::string& box, std::string& bay,
                                     std::string& device);
    static void getEnclosureLocation(const SAS_LL_BOX& box, std::string& port, std::string& boxNumber);
    static CmpiCpp::CmpiObjectPath getPCIDevicePath(const VLR_SAS_HBA& hba);

    // The rules on plain texts, for the operations above.
    static void splitProduct(const std::string& text, std::string& vendor, std::string& model);
    static void splitDriveLocation(const std::string& text, std::string& port, std::string& box, std::string& bay,
                                   std::string& device);
};

} // namespace KAV

#endif

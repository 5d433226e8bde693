#ifndef KAV_KAVSASHBAPROVIDER_H
#define KAV_KAVSASHBAPROVIDER_H
// The SAS HBA module: every HBA the SAS library reports as a small storage
// system (its controller, ports, protocol classes, package, product, slot,
// firmware and driver), its logical drives as volumes with settings and
// redundancy sets, its pools, its drives with extents, packages, locations
// and firmware, and its boxes, all built once; "PerformWork" updates the
// library's records, follows hot-plugged drives and devices that vanish,
// raises an alert for every status change and posts the consolidated
// status. No trap is relayed.

#include <string>
#include <vector>

#include "HardwareProvider.h"
#include "KAV_SASList.h"
#include "SasRecords.h"

namespace KAV {

class KAVSASHBAProvider : public HardwareProvider {
public:
    static const std::string providerName;      // "KAVSASHBA"
    static const std::string providerNameSpace; // "root/qnz"

    KAVSASHBAProvider(const CmpiCpp::CmpiBroker& broker, Logger& log);
    ~KAVSASHBAProvider() override;

    static bool _needIndication(uint32_t oldStatus, uint32_t newStatus, uint32_t minimumOk);

protected:
    int _backgroundWorker(const CmpiCpp::CmpiContext& context) override;

private:
    void _cmpiManagedInstanceFactory();
    void _createHbaInstances(KAV_SASHBA* hba);
    void _createLogDrvInstances(KAV_SASHBA* hba, KAV_SASLogicalDrive* logDrv);
    void _createPhyDrvInstances(KAV_SASHBA* hba, KAV_SASPhysicalDisk* drive);
    void _createEnclosureInstances(KAV_SASHBA* hba, KAV_SASStorageBox* box);

    // Binds every wrapper to the live node of its index and hides what
    // refers to a device whose node is gone; true when anything was hidden.
    bool _rebindWrappers();
    bool _checkSasDiskHotPlug();
    void _checkSasDiskRebuilding();
    void _checkSasIndications(const CmpiCpp::CmpiContext& context);
    void _checkHbaIndications(const CmpiCpp::CmpiContext& context);
    void _checkLogDrvIndications(const CmpiCpp::CmpiContext& context);
    void _checkPhyDrvIndications(const CmpiCpp::CmpiContext& context);
    void _checkEnclosureIndications(const CmpiCpp::CmpiContext& context);

    KAV_SASStorageBox* _findStorageBoxByIndex(KAV_SASHBA* hba, uint32_t index);
    KAV_SASPhysicalDisk* _findPhyDrvByIndex(KAV_SASHBA* hba, uint32_t index);
    KAV_SASLogicalDrive* _findLogVolAssociatedToDataDisk(KAV_SASHBA* hba, uint32_t index);
    KAV_SASLogicalDrive* _findLogVolAssociatedToSpareDisk(KAV_SASHBA* hba, uint32_t index);

    // Hands an object to the collection and returns it.
    template <class T> T* add(T* object);
    // Hides the objects and forgets them in every wrapper of the HBA.
    void hide(KAV_SASHBA* hba, const std::vector<CmpiManagedInstance*>& objects);
    void releaseAll();

    SAS_LL_HEAD _mraSasList;
    std::vector<KAV_SASHBA*> sasList;
    std::string HBAName;
    std::vector<std::string> HBANames;
};

} // namespace KAV

#endif

#ifndef KAV_KAV_SASSTORAGE_H
#define KAV_KAV_SASSTORAGE_H
// The block storage of one SAS HBA: per logical drive its storage volume,
// setting and (with spares) redundancy set; per HBA the two primordial
// pools, the concrete pool and a capabilities object for each. A logical
// drive's classes read its record through its wrapper.

#include "KAV_SASElement.h"
#include "KAV_SASList.h"
#include "SasRecords.h"

namespace KAV {

enum SASStoragePoolType { KAVSAS_PrimordialPoolRaid = 0, KAVSAS_PrimordialPoolNoRaid = 1, KAVSAS_StoragePool = 2 };

class KAV_SASStorageVolume : public KAV_SASElement {
public:
    static const std::string _name;
    static const int NameFormatSNVM = 7;
    KAV_SASStorageVolume(Logger& log, const std::string& nameSpace, SAS_LL_HBA* hba, KAV_SASLogicalDrive* logDrv);
    uint32_t getStorageVolumeIndex() const { return _index; }
    // The size in bytes.
    uint64_t getTotalSpace() const;

protected:
    void addKeys(CmpiCpp::CmpiObjectPath& path) override;
    void addProperties(CmpiCpp::CmpiInstance& inst) override;

private:
    uint32_t _hbaIndex, _index;
    SAS_LL_HBA* _hba;
    KAV_SASLogicalDrive* _logDrv;
};

class KAV_SASStorageSetting : public KAV_SASElement {
public:
    static const std::string _name;
    static const int ChangeableTypeNotChangeable = 0;
    KAV_SASStorageSetting(Logger& log, const std::string& nameSpace, SAS_LL_HBA* hba, KAV_SASLogicalDrive* logDrv);

protected:
    void addKeys(CmpiCpp::CmpiObjectPath& path) override;
    void addProperties(CmpiCpp::CmpiInstance& inst) override;

private:
    SAS_LL_HBA* _hba;
    KAV_SASLogicalDrive* _logDrv;
};

class KAV_SASStorageRedundancySet : public KAV_SASElement {
public:
    static const std::string _name;
    static const int LoadBalanceAlgorithmNoLoadBalancing = 2;
    static const int TypeOfSetLimittedSparing = 5;
    static const int RedundancyStatusFullyRedundant = 2;
    static const int RedundancyStatusRedundancyLost = 4;
    KAV_SASStorageRedundancySet(Logger& log, const std::string& nameSpace, KAV_SASLogicalDrive* logDrv);

protected:
    void addKeys(CmpiCpp::CmpiObjectPath& path) override;
    void addProperties(CmpiCpp::CmpiInstance& inst) override;

private:
    KAV_SASLogicalDrive* _logDrv;
};

// The three pools, told apart by their type.
class KAV_SASPool : public KAV_SASElement {
public:
    KAV_SASPool(const std::string& className, SASStoragePoolType type, Logger& log, const std::string& nameSpace,
                SAS_LL_HBA* hba);

protected:
    void addKeys(CmpiCpp::CmpiObjectPath& path) override;
    void addProperties(CmpiCpp::CmpiInstance& inst) override;
    // The capacity (megabytes) of the drives of the HBA in RAID sets (raid)
    // or in none, as the list stands now.
    uint64_t drivesCapacity(bool raid) const;
    const SASStoragePoolType _type;
    uint32_t _id;
    SAS_LL_HBA* _hba;
};

class KAV_SASPrimordialPool : public KAV_SASPool {
public:
    static const std::string _name;
    KAV_SASPrimordialPool(Logger& log, const std::string& nameSpace, SAS_LL_HBA* hba)
        : KAV_SASPool(_name, KAVSAS_PrimordialPoolRaid, log, nameSpace, hba)
    {
    }
};

class KAV_SASPrimordialPoolNoRaid : public KAV_SASPool {
public:
    static const std::string _name;
    KAV_SASPrimordialPoolNoRaid(Logger& log, const std::string& nameSpace, SAS_LL_HBA* hba)
        : KAV_SASPool(_name, KAVSAS_PrimordialPoolNoRaid, log, nameSpace, hba)
    {
    }
};

class KAV_SASStoragePool : public KAV_SASPool {
public:
    static const std::string _name;
    KAV_SASStoragePool(Logger& log, const std::string& nameSpace, SAS_LL_HBA* hba);
    // The RAID drives' capacity in megabytes when the pool was made.
    uint64_t getTotalSpace() const { return _totalSpace; }

private:
    friend class KAV_SASPool;
    uint64_t _totalSpace;
};

class KAV_SASStorageCapabilities : public KAV_SASElement {
public:
    static const std::string _name;
    static const int ElementTypeStoragePool = 5;
    KAV_SASStorageCapabilities(Logger& log, const std::string& nameSpace, SAS_LL_HBA* hba, SASStoragePoolType type);

protected:
    void addKeys(CmpiCpp::CmpiObjectPath& path) override;
    void addProperties(CmpiCpp::CmpiInstance& inst) override;

private:
    std::string instanceID() const;
    uint32_t _id;
    SAS_LL_HBA* _hba;
    const SASStoragePoolType _type;
};

} // namespace KAV

#endif

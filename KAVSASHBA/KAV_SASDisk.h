#ifndef KAV_KAV_SASDISK_H
#define KAV_KAV_SASDISK_H
// The classes of one physical drive behind a SAS HBA: the disk drive and
// its storage extent, its package and location, its firmware and, in an
// authenticating carrier, the carrier's application and bootloader
// firmware. They read the drive's record through its wrapper.

#include "KAV_SASElement.h"
#include "KAV_SASList.h"
#include "SasRecords.h"

namespace KAV {

// What every drive class keeps: the HBA's node and the drive's wrapper.
class KAV_SASDriveElement : public KAV_SASElement {
public:
    KAV_SASDriveElement(const std::string& className, Logger& log, const std::string& nameSpace, SAS_LL_HBA* hba,
                        KAV_SASPhysicalDisk* drive, bool logCalls = true)
        : KAV_SASElement(className, log, nameSpace, logCalls), _hba(hba), _drive(drive)
    {
    }

protected:
    const VLR_SAS_PHYSICAL& record() const { return _drive->phyDrv->Data; }
    SAS_LL_HBA* _hba;
    KAV_SASPhysicalDisk* _drive;
};

// The drive and the extent: keyed alike, by the drive's serial number in the
// array system.
class KAV_SASDiskDrive : public KAV_SASDriveElement {
public:
    static const std::string _name;
    KAV_SASDiskDrive(Logger& log, const std::string& nameSpace, SAS_LL_HBA* hba, KAV_SASPhysicalDisk* drive)
        : KAV_SASDriveElement(_name, log, nameSpace, hba, drive)
    {
    }

protected:
    void addKeys(CmpiCpp::CmpiObjectPath& path) override;
    void addProperties(CmpiCpp::CmpiInstance& inst) override;
};

class KAV_SASStorageExtent : public KAV_SASDriveElement {
public:
    static const std::string _name;
    KAV_SASStorageExtent(Logger& log, const std::string& nameSpace, SAS_LL_HBA* hba, KAV_SASPhysicalDisk* drive)
        : KAV_SASDriveElement(_name, log, nameSpace, hba, drive)
    {
    }

protected:
    void addKeys(CmpiCpp::CmpiObjectPath& path) override;
    void addProperties(CmpiCpp::CmpiInstance& inst) override;
};

class KAV_SASDiskPhysicalPackage : public KAV_SASDriveElement {
public:
    static const std::string _name;
    static const int RemovableWhenOff = 3;
    static const int RemovableWhenOnAndOff = 4;
    KAV_SASDiskPhysicalPackage(Logger& log, const std::string& nameSpace, SAS_LL_HBA* hba,
                               KAV_SASPhysicalDisk* drive);

protected:
    void addKeys(CmpiCpp::CmpiObjectPath& path) override;
    void addProperties(CmpiCpp::CmpiInstance& inst) override;

private:
    std::string _vendor, _model;
};

class KAV_SASDiskDriveLocation : public KAV_SASDriveElement {
public:
    static const std::string _name;
    KAV_SASDiskDriveLocation(Logger& log, const std::string& nameSpace, KAV_SASPhysicalDisk* drive)
        : KAV_SASDriveElement(_name, log, nameSpace, nullptr, drive)
    {
    }
    // The position text of a location text, with its tag and tag
    // description (tagDescription 0: no tag).
    static std::string position(const std::string& locationText, std::string& tag, CMPIUint16& tagDescription,
                                std::string parts[4]);

protected:
    void addKeys(CmpiCpp::CmpiObjectPath& path) override;
    void addProperties(CmpiCpp::CmpiInstance& inst) override;

private:
    std::string name() const;
};

class KAV_SASDiskDriveFirmware : public KAV_SASDriveElement {
public:
    static const std::string _name;
    KAV_SASDiskDriveFirmware(Logger& log, const std::string& nameSpace, KAV_SASPhysicalDisk* drive);

protected:
    void addKeys(CmpiCpp::CmpiObjectPath& path) override;
    void addProperties(CmpiCpp::CmpiInstance& inst) override;

private:
    std::string _vendor, _model;
};

// The two firmware identities of a drive carrier.
class KAV_SASKesloCarrierFirmware : public KAV_SASDriveElement {
public:
    KAV_SASKesloCarrierFirmware(const std::string& className, bool bootloader, Logger& log,
                                const std::string& nameSpace, SAS_LL_HBA* hba, KAV_SASPhysicalDisk* drive)
        : KAV_SASDriveElement(className, log, nameSpace, hba, drive, false), _bootloader(bootloader)
    {
    }

protected:
    void addKeys(CmpiCpp::CmpiObjectPath& path) override;
    void addProperties(CmpiCpp::CmpiInstance& inst) override;

private:
    const bool _bootloader;
};

class KAV_SASKesloCarrierAppFirmware : public KAV_SASKesloCarrierFirmware {
public:
    static const std::string _name;
    KAV_SASKesloCarrierAppFirmware(Logger& log, const std::string& nameSpace, SAS_LL_HBA* hba,
                                   KAV_SASPhysicalDisk* drive)
        : KAV_SASKesloCarrierFirmware(_name, false, log, nameSpace, hba, drive)
    {
    }
};

class KAV_SASKesloCarrierBootldrFirmware : public KAV_SASKesloCarrierFirmware {
public:
    static const std::string _name;
    KAV_SASKesloCarrierBootldrFirmware(Logger& log, const std::string& nameSpace, SAS_LL_HBA* hba,
                                       KAV_SASPhysicalDisk* drive)
        : KAV_SASKesloCarrierFirmware(_name, true, log, nameSpace, hba, drive)
    {
    }
};

} // namespace KAV

#endif

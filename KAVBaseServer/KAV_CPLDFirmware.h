#ifndef KAV_KAV_CPLDFIRMWARE_H
#define KAV_KAV_CPLDFIRMWARE_H
// The firmware of one programmable logic device (system board or RK
// chassis backplane) and its two associations to the central system.
#include "BaseServerClass.h"

namespace KAV {

class KAV_CPLDFirmware : public CmpiManagedInstance {
public:
    static const std::string _name; // "KAV_CPLDFirmware"
    KAV_CPLDFirmware(Logger& log, const std::string& nameSpace, std::string version, unsigned recNo,
                     bool rkChassisCPLD, std::string productName);
    ~KAV_CPLDFirmware() override;
    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
    CmpiCpp::CmpiName getClassName() override { return CmpiCpp::CmpiName(_name); }

private:
    const std::string _nameSpace;
    Logger _log;
    std::string _cpldFirmwareVersion;
    unsigned _recNo;
    bool _rkChassisCPLD;
    std::string _productName;
};

inline constexpr AssociationRow CPLDElementFirmwareIdentityRow = {"KAV_CPLDElementFirmwareIdentity", "Dependent",
                                                                  "Antecedent", SecondEndFirst};
inline constexpr AssociationRow CPLDInstalledFirmwareIdentityRow = {"KAV_CPLDInstalledFirmwareIdentity",
                                                                    "InstalledSoftware", "System", SecondEndFirst};

// system, firmware
class KAV_CPLDElementFirmwareIdentity : public Association<CPLDElementFirmwareIdentityRow> {
public:
    static const int UpgradeConditionOwner = 3;
    static const int ElementStatusCurrent = 2;
    static const int ElementStatusInstalled = 6;
    using Association::Association;

protected:
    void addProperties(CmpiCpp::CmpiInstance& inst) override
    {
        inst.addProperty("UpgradeCondition", static_cast<CMPIUint16>(UpgradeConditionOwner));
        inst.addProperty("ElementSoftwareStatus", baseServerUint16s({ElementStatusCurrent, ElementStatusInstalled}));
    }
};

using KAV_CPLDInstalledFirmwareIdentity = Association<CPLDInstalledFirmwareIdentityRow>; // firmware, system

} // namespace KAV

#endif

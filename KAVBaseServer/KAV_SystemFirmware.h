#ifndef KAV_KAV_SYSTEMFIRMWARE_H
#define KAV_KAV_SYSTEMFIRMWARE_H
// One image of the system ROM (1 the active one, 2 the redundant one) and
// its two associations to the central system.
#include "BaseServerClass.h"
#include "ManagedResourceAdapters/SFWMRA/SFWMRA.h"

namespace KAV {

class KAV_SystemFirmware : public CmpiManagedInstance {
public:
    static const std::string _name; // "KAV_SystemFirmware"
    KAV_SystemFirmware(Logger& log, const std::string& nameSpace, SFWMRADataObject& record, int& id);
    ~KAV_SystemFirmware() override;
    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
    CmpiCpp::CmpiName getClassName() override { return CmpiCpp::CmpiName(_name); }

private:
    const std::string _nameSpace;
    Logger _log;
    SFWMRADataObject _sfwMRADataObject;
    int _id;
};

// Both associations log each call, as the firmware class does.
class SystemFirmwareAssociation : public EndAssociation {
public:
    using EndAssociation::EndAssociation;
    CmpiCpp::CmpiObjectPath getPath() override
    {
        _log.info("getPath()");
        return EndAssociation::getPath();
    }
    CmpiCpp::CmpiInstance getInstance() override
    {
        _log.info("getInstance()");
        return EndAssociation::getInstance();
    }
    CmpiCpp::CmpiObjectPath getAssociatedPath(const CmpiCpp::CmpiObjectPath& path) override
    {
        _log.info("getAssociatedPath()");
        return EndAssociation::getAssociatedPath(path);
    }
};

inline constexpr AssociationRow SystemElementFirmwareIdentityRow = {"KAV_SystemElementFirmwareIdentity", "Dependent",
                                                                    "Antecedent", SecondEndFirst};
inline constexpr AssociationRow SystemInstalledFirmwareIdentityRow = {"KAV_SystemInstalledFirmwareIdentity", "System",
                                                                      "InstalledSoftware", FirstEndFirst};

// system, firmware
class KAV_SystemElementFirmwareIdentity
    : public Association<SystemElementFirmwareIdentityRow, SystemFirmwareAssociation> {
public:
    KAV_SystemElementFirmwareIdentity(Logger& log, const std::string& nameSpace, SFWMRADataObject& record,
                                      const CmpiCpp::CmpiObjectPath& computerSystem, const CmpiCpp::CmpiObjectPath& sfw)
        : Association(log, nameSpace, computerSystem, sfw), _sfwMRADataObject(record)
    {
    }

protected:
    void addProperties(CmpiCpp::CmpiInstance& inst) override
    {
        inst.addProperty("UpgradeCondition", static_cast<CMPIUint16>(3));
        bool active = true;
        if (_sfwMRADataObject.getSFWActive(active) != MRA_STATUS_SUCCESS)
            active = true;
        inst.addProperty("ElementSoftwareStatus", baseServerUint16s({6, static_cast<CMPIUint16>(active ? 2 : 4)}));
    }

private:
    SFWMRADataObject _sfwMRADataObject;
};

// system, firmware
using KAV_SystemInstalledFirmwareIdentity = Association<SystemInstalledFirmwareIdentityRow, SystemFirmwareAssociation>;

} // namespace KAV

#endif

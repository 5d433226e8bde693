#ifndef KAV_KAV_KAVSOFTWAREIDENTITY_H
#define KAV_KAV_KAVSOFTWAREIDENTITY_H
// The provider package installed on the host, and its association to the
// central system.
#include "BaseServerClass.h"
#include "ManagedResourceAdapters/ComputerSystemMRA/ComputerSystemMRADataObject.h"

namespace KAV {

extern const char* const KAVProvidersVersion; // "03.15.00"

class KAV_KAVSoftwareIdentity : public CmpiManagedInstance {
public:
    static const std::string _name; // "KAV_KAVSoftwareIdentity"
    KAV_KAVSoftwareIdentity(Logger& log, const std::string& nameSpace, ComputerSystemMRADataObject& record);
    ~KAV_KAVSoftwareIdentity() override;
    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
    CmpiCpp::CmpiName getClassName() override { return CmpiCpp::CmpiName(_name); }

private:
    const std::string _nameSpace;
    Logger _log;
    ComputerSystemMRADataObject _computerSystemMRADataObject;
};

inline constexpr AssociationRow KAVInstalledSoftwareIdentityRow = {"KAV_KAVInstalledSoftwareIdentity",
                                                                   "InstalledSoftware", "System", FirstEndFirst};
using KAV_KAVInstalledSoftwareIdentity = Association<KAVInstalledSoftwareIdentityRow>; // identity, system

} // namespace KAV

#endif

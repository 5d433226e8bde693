#ifndef KAV_KAV_COMPUTERSYSTEMPACKAGE_H
#define KAV_KAV_COMPUTERSYSTEMPACKAGE_H
// A chassis packages the central system.
#include "BaseServerClass.h"
#include "ManagedResourceAdapters/ComputerSystemMRA/ComputerSystemMRADataObject.h"

namespace KAV {

inline constexpr AssociationRow ComputerSystemPackageRow = {"KAV_ComputerSystemPackage", "Antecedent",
                                                           "Dependent", FirstEndFirst};

class KAV_ComputerSystemPackage : public Association<ComputerSystemPackageRow> {
public:
    KAV_ComputerSystemPackage(Logger& log, const std::string& nameSpace, CmpiManagedInstance* chassis,
                              CmpiManagedInstance* cs, ComputerSystemMRADataObject& record)
        : Association(log, nameSpace, chassis, cs), _computerSystemMRADataObject(record)
    {
    }

protected:
    void addProperties(CmpiCpp::CmpiInstance& inst) override
    {
        std::string uuid;
        if (_computerSystemMRADataObject.getSystemUUID(uuid) == MRA_STATUS_SUCCESS)
            inst.addProperty("PlatformGUID", uuid);
    }

private:
    ComputerSystemMRADataObject _computerSystemMRADataObject;
};

} // namespace KAV

#endif

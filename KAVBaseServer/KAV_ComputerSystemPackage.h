#ifndef KAV_KAV_COMPUTERSYSTEMPACKAGE_H
#define KAV_KAV_COMPUTERSYSTEMPACKAGE_H
// A chassis packages the central system.
#include "BaseServerClass.h"
#include "ManagedResourceAdapters/ComputerSystemMRA/ComputerSystemMRADataObject.h"

namespace KAV {

class KAV_ComputerSystemPackage : public PairAssociation {
public:
    static const std::string _name;
    KAV_ComputerSystemPackage(Logger& log, const std::string& nameSpace, CmpiManagedInstance* chassis,
                              CmpiManagedInstance* cs, ComputerSystemMRADataObject& record)
        : PairAssociation(log, nameSpace, _name, "Antecedent", chassis, "Dependent", cs),
          _computerSystemMRADataObject(record)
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

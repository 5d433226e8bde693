#ifndef KAV_KAV_OPERATINGSYSTEM_H
#define KAV_KAV_OPERATINGSYSTEM_H
// The host operating environment (the hypervisor), always reported healthy.
#include "BaseServerClass.h"
#include "ManagedResourceAdapters/ComputerSystemMRA/ComputerSystemMRADataObject.h"

namespace KAV {

class KAV_OperatingSystem : public CmpiManagedInstance {
public:
    static const std::string _name; // "KAV_OperatingSystem"
    static const int OSPrimaryStatusOK = 1;
    KAV_OperatingSystem(Logger& log, const std::string& nameSpace, ComputerSystemMRADataObject& record);
    ~KAV_OperatingSystem() override;
    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
    CmpiCpp::CmpiName getClassName() override { return CmpiCpp::CmpiName(_name); }

private:
    const std::string _nameSpace;
    Logger _log;
    ComputerSystemMRADataObject _computerSystemMRADataObject;
};

// The OS type number of CIM for the record's operating system.
CMPIUint16 cimOSType(ComputerSystemMRADataObject& record);

} // namespace KAV

#endif

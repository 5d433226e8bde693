#ifndef KAV_KAV_COMPUTERSYSTEM_H
#define KAV_KAV_COMPUTERSYSTEM_H
// The central computer system: the server and its host environment, named
// by the host name. Its roll-up status is added on delivery by the
// provider (OpStatusDecorator.h).
#include "BaseServerClass.h"
#include "ManagedResourceAdapters/ComputerSystemMRA/ComputerSystemMRA.h"

namespace KAV {

class KAV_ComputerSystem : public CmpiManagedInstance {
public:
    static const std::string _name; // "KAV_ComputerSystem"
    static const int DedicatedNotDedicated = 0;
    static const int DedicatedUnknown = 1;
    static const int DedicatedOther = 2;
    static const int DedicatedPhysicalPartition = 32569;
    static const int DedicatedBlade = 32572;
    static const int ResetCapabilityDisabled = 3;
    static const int ResetCapabilityEnabled = 4;
    static const int LocationIndicatorUnknown = 0;
    static const int LocationIndicatorOn = 2;
    static const int LocationIndicatorOff = 3;
    static const int LocationIndicatorAlternating = 5;

    // mra may be null; it is not owned.
    KAV_ComputerSystem(Logger& log, const std::string& nameSpace, ComputerSystemMRADataObject& record,
                       ComputerSystemMRA* mra);
    ~KAV_ComputerSystem() override;
    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
    CmpiCpp::CmpiName getClassName() override { return CmpiCpp::CmpiName(_name); }

private:
    void _addLocationIndicator(CmpiCpp::CmpiInstance& inst);
    const std::string _nameSpace;
    Logger _log;
    ComputerSystemMRADataObject _computerSystemMRADataObject;
    ComputerSystemMRA* _computerSystemMRA;
};

} // namespace KAV

#endif

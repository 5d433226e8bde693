#ifndef KAV_KAV_COMPUTERSYSTEMCHASSIS_H
#define KAV_KAV_COMPUTERSYSTEMCHASSIS_H
// The physical package of the server: one for an ordinary server (tag
// "1"), one per blade of a Tarnwick server (tag = the blade's bay).
#include "BaseServerClass.h"
#include "ManagedResourceAdapters/ComputerSystemMRA/ComputerSystemMRADataObject.h"

namespace KAV {

class KAV_ComputerSystemChassis : public CmpiManagedInstance {
public:
    static const std::string _name; // "KAV_ComputerSystemChassis"
    static const int RackMountableUnknown = 0;
    // fallbackTag names a blade whose record carries no bay number (its
    // position among the blades), so that every blade's path stays unique.
    KAV_ComputerSystemChassis(Logger& log, const std::string& nameSpace, ComputerSystemChassisMRADataObject& chassis,
                              ComputerSystemMRADataObject& system, unsigned fallbackTag = 0);
    ~KAV_ComputerSystemChassis() override;
    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
    CmpiCpp::CmpiName getClassName() override { return CmpiCpp::CmpiName(_name); }

private:
    bool _tarnwick();
    std::string _bladeTag(bool logIt);
    const std::string _nameSpace;
    Logger _log;
    ComputerSystemMRADataObject _computerSystemMRADataObject;
    ComputerSystemChassisMRADataObject _computerSystemChassisMRADataObject;
    unsigned _fallbackTag;
};

} // namespace KAV

#endif

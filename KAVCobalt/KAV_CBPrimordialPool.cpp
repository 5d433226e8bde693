/*
 * Publishes the pool of one controller's drives, with its managed space. The identity comes from
 * the controller number alone, the names from the last record, and the space figures from the
 * controller object itself.
 */
#include "KAV_CBPrimordialPool.h"

#include "KAVUtil.h"
#include "KAV_CBStoragePool.h"
#include "KAV_CBUtil.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_CBPrimordialPool::_name = "KAV_CBPrimordialPool";

KAV_CBPrimordialPool::KAV_CBPrimordialPool(Logger& log, const std::string& nameSpace,
                                           int internalCBControllerNumber, CobaltController* cb)
    : CBArrayInstance(log, nameSpace, _name, internalCBControllerNumber, cb)
{
}

KAV_CBPrimordialPool::~KAV_CBPrimordialPool() = default;

CmpiObjectPath KAV_CBPrimordialPool::getPath()
{
    CmpiObjectPath p = classPath();
    // Controller number 1 gives "KAV_CBPrimordialPool-1".
    p.addKey("InstanceID", _name + "-" + std::to_string(static_cast<uint32_t>(_id)));
    return p;
}

CmpiInstance KAV_CBPrimordialPool::getInstance()
{
    CmpiObjectPath path = getPath();
    CmpiInstance inst = makeCmpiInstance(CmpiBroker(KAVUtil::getBroker()), path);
    // Read back from the path, so the property and the key cannot differ.
    inst.addProperty("InstanceID", path.getKey("InstanceID").str());
    CobaltControllerData cd = lastRecord();
    inst.addProperty("ElementName", KAVCBUtil::getCBControllerHWLocation(cd) + ": Primordial Pool");
    std::string serial;
    // Without a readable serial number the instance simply has no PoolID.
    if (cd.getControllerSerialNumber(serial) == MRA_STATUS_SUCCESS)
        inst.addProperty("PoolID", serial);
    // One call supplies both figures, so total and remaining belong to the same calculation.
    CBManagedSpace space = cbManagedSpace(_cb);
    inst.addProperty("TotalManagedSpace", static_cast<CMPIUint64>(space.total));
    inst.addProperty("RemainingManagedSpace", static_cast<CMPIUint64>(space.remaining));
    return inst;
}

} // namespace KAV

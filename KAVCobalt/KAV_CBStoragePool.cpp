/*
 * Publishes the pool of one array and sums the space of its controller's drives. The array ID is
 * copied at construction and used in the key, the name and the PoolID, while the controller record
 * and the drive sums are read again for each instance.
 */
#include "KAV_CBStoragePool.h"

#include "KAVUtil.h"
#include "KAV_CBUtil.h"

using namespace CmpiCpp;

namespace KAV {

CBManagedSpace cbManagedSpace(CobaltController* cb)
{
    CBManagedSpace space;
    for (const CobaltPhysicalDisk& pd : cb->getLastAllPhysicalDisks()) {
        // Held in 64 bits so that both products below are computed in 64 bits whatever the getters
        // return: 1000 blocks of 512 bytes add 512000.
        uint64_t blockSize = pd.getBlockSize();
        space.total += pd.getTotalBlocks() * blockSize;
        space.remaining += pd.getRemainingBlocks() * blockSize;
    }
    return space;
}

const std::string KAV_CBStoragePool::_name = "KAV_CBStoragePool";

KAV_CBStoragePool::KAV_CBStoragePool(Logger& log, const std::string& nameSpace, int internalCBControllerNumber,
                                     CobaltZCTArray& ZCTArray, CobaltController* cb)
    : CBArrayInstance(log, nameSpace, _name, internalCBControllerNumber, cb), _arrayID(ZCTArray.getArrayID())
{
}

KAV_CBStoragePool::~KAV_CBStoragePool() = default;

CmpiObjectPath KAV_CBStoragePool::getPath()
{
    CmpiObjectPath p = classPath();
    // The controller number keeps equal array IDs on different controllers apart: number 3 and
    // array "A" give "KAV_CBStoragePool-3-A".
    p.addKey("InstanceID", _name + "-" + std::to_string(static_cast<uint32_t>(_id)) + "-" + _arrayID);
    return p;
}

CmpiInstance KAV_CBStoragePool::getInstance()
{
    CmpiObjectPath path = getPath();
    CmpiInstance inst = makeCmpiInstance(CmpiBroker(KAVUtil::getBroker()), path);
    inst.addProperty("InstanceID", path.getKey("InstanceID").str());
    CobaltControllerData cd = lastRecord();
    inst.addProperty("ElementName", KAVCBUtil::getCBControllerHWLocation(cd) + ": Array " + _arrayID);
    std::string serial;
    // PoolID is published only when the serial number could be read, so a client must accept an
    // instance without it.
    if (cd.getControllerSerialNumber(serial) == MRA_STATUS_SUCCESS)
        inst.addProperty("PoolID", serial + ":" + _arrayID);
    CBManagedSpace space = cbManagedSpace(_cb);
    inst.addProperty("TotalManagedSpace", static_cast<CMPIUint64>(space.total));
    inst.addProperty("RemainingManagedSpace", static_cast<CMPIUint64>(space.remaining));
    return inst;
}

} // namespace KAV

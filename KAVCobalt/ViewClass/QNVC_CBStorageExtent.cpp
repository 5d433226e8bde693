/*
 * Presents the physical drive at a fixed position of a controller's list. The constructor makes
 * the device ID from the drive found there, while getInstance looks the position up again, so its
 * properties follow the current list but the ID does not. That is why
 * KAVCobaltProvider::_updateViewClassInstances replaces these views when the drives may have
 * changed. The size text comes from sizeInGB, which the volume view's file defines.
 */
#include "QNVC_CBStorageExtent.h"

#include "KAV_CBUtil.h"
#include "QNVC_CBStorageVolume.h"

using namespace CmpiCpp;

namespace KAV {

const std::string QNVC_CBStorageExtent::_className = "QNVC_CBStorageExtent";

QNVC_CBStorageExtent::QNVC_CBStorageExtent(Logger& log, const std::string& nameSpace, int internalCBControllerNumber,
                                           int phyDrvID, CobaltController* cb)
    : QNVC_DeviceView(log, nameSpace, _className, internalCBControllerNumber, cb),
      _phyDrvID(static_cast<unsigned>(phyDrvID))
{
    CobaltPhysicalDisk pd;
    if (_getPhyDrv(pd) == 0)
        _deviceID = _className + "-" + KAVCBUtil::stripSpaces(pd.getModel()) + "-" +
                    KAVCBUtil::stripSpaces(pd.getSerialNumber());
    else
        _deviceID = "Disk " + std::to_string(_phyDrvID + 1) + "on QNCB" + std::to_string(_id);
}

int QNVC_CBStorageExtent::_getPhyDrv(CobaltPhysicalDisk& out) const
{
    // The bounds check and the index use the same local list, so a refresh between them can't put
    // the position out of range. A negative ID became a huge unsigned number in the constructor
    // and fails the check too.
    std::vector<CobaltPhysicalDisk> drives = _cb->getAllPhysicalDisks();
    if (_phyDrvID >= drives.size())
        return -1;
    out = drives[_phyDrvID];
    return 0;
}

CmpiObjectPath QNVC_CBStorageExtent::getPath()
{
    _log.info("QNVC_CBStorageExtent::getPath");
    return QNVC_DeviceView::getPath();
}

CMPIUint16 QNVC_CBStorageExtent::healthOf(int s)
{
    // This test must come first: 0x8005 also lies in the range below and would otherwise give 10
    // instead of 5.
    if (s == 1 || s == 0x8005)
        return 5;
    if (s == 2 || (s >= 0x8000 && s <= 0x8007))
        return 10;
    if (s == 3 || s == 4)
        return 25;
    return 0;
}

CmpiInstance QNVC_CBStorageExtent::getInstance()
{
    _log.info("QNVC_CBStorageExtent::getInstance");
    CmpiInstance inst = newInstance();
    addKeyProperties(inst);
    // Positions count from 0 and the text from 1, so position 0 on controller 0 reads "Disk 1 on
    // QNCB0".
    std::string caption = "Disk " + std::to_string(_phyDrvID + 1) + " on QNCB" + std::to_string(_id);
    inst.addProperty("Caption", caption);
    std::string element = caption, name;
    CobaltPhysicalDisk pd;
    // Without a drive at this position the instance still carries its keys and caption, but no
    // health, block size or block count, and Name is empty.
    if (_getPhyDrv(pd) == 0) {
        _log.info("QNVC_CBStorageExtent::_getHealthState");
        CobaltPhysicalDiskStatusEnum st = pd.getStatus();
        inst.addProperty("HealthState", healthOf(st));
        inst.addProperty("BlockSize", static_cast<CMPIUint64>(static_cast<int64_t>(static_cast<int32_t>(pd.getBlockSize()))));
        inst.addProperty("NumberOfBlocks", static_cast<CMPIUint64>(pd.getTotalBlocks()));
        element += " : Port " + pd.getPort() + " Box " + std::to_string(pd.getBox()) + " Bay " +
                   std::to_string(pd.getBay()) + " : " + sizeInGB(pd.getTotalBlocks(), pd.getBlockSize()) + "GB";
        CobaltPhysicalDiskConfigEnum config = pd.getConfiguration();
        if (config >= 1 && config <= 3)
            element += std::string(" : ") + CobaltPhysicalDisk::diskConfigToStr(config) + " Disk";
        element += std::string(" : ") + CobaltPhysicalDisk::diskStatusToStr(st);
        name = pd.getSerialNumber();
    }
    inst.addProperty("ElementName", element);
    inst.addProperty("Primordial", true);
    inst.addProperty("Name", name);
    return inst;
}

} // namespace KAV

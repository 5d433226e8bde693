/*
 * Presents one logical drive, looked up by volume number rather than by list position. The
 * constructor fixes the device ID and records which positions of the physical drive list hold its
 * data and spare disks. getInstance reads the volume's status and size afresh but takes the disk
 * numbers from that recorded map. The map is valid only for the drive list it was built from, so a
 * changed list calls for a new view.
 */
#include "QNVC_CBStorageVolume.h"

#include "KAV_CBUtil.h"

using namespace CmpiCpp;

namespace KAV {

const std::string QNVC_CBStorageVolume::_className = "QNVC_CBStorageVolume";

std::string sizeInGB(uint64_t blocks, uint32_t blockSize)
{
    // Dividing before multiplying keeps the product small, at the cost of dropping a partial unit
    // of blocks. For 1953525168 blocks of 512 bytes: 1863 units, times 512 is 953856, divided by
    // 1024 gives "931".
    int64_t n = static_cast<int64_t>(blocks), b = static_cast<int32_t>(blockSize);
    return std::to_string(n / 1048576 * b / 1024);
}

QNVC_CBStorageVolume::QNVC_CBStorageVolume(Logger& log, const std::string& nameSpace, int internalCBControllerNumber,
                                           int logdrvID, CobaltController* cb)
    : QNVC_DeviceView(log, nameSpace, _className, internalCBControllerNumber, cb),
      _logdrvID(static_cast<unsigned>(logdrvID))
{
    CobaltLogicalDisk ld;
    if (_getLogicalDisk(ld) == 0) {
        _deviceID = _className + "-" + KAVCBUtil::stripSpaces(ld.getSerialNumber());
        std::vector<CobaltPhysicalDisk> drives = _cb->getAllPhysicalDisks();
        // Turns disk IDs into positions in the drive list, keeping the order of the IDs and
        // skipping an ID that no drive has. With drive IDs 7, 9, 12, data disks 12 and 7 and spare
        // 9, the map becomes 2, 0, 1.
        auto add = [&](const std::vector<DiskIDType>& ids) {
            for (DiskIDType id : ids)
                for (size_t p = 0; p < drives.size(); ++p)
                    if (drives[p].getId() == id) {
                        _phyDrvMap.push_back(static_cast<int>(p));
                        break;
                    }
        };
        add(ld.dataDiskIDs);
        add(ld.spareDiskIDs);
    } else {
        _deviceID = "Logical Volume" + std::to_string(_logdrvID + 1) + " on QNCB" + std::to_string(_id);
    }
}

int QNVC_CBStorageVolume::_getLogicalDisk(CobaltLogicalDisk& out) const
{
    // Volume numbers need not match list positions, so the list is searched; -1 means the volume
    // is no longer there.
    for (const CobaltLogicalDisk& ld : _cb->getAllLogicalDisks())
        if (ld.getLogicalVolumeNumber() == static_cast<int>(_logdrvID)) {
            out = ld;
            return 0;
        }
    return -1;
}

CmpiObjectPath QNVC_CBStorageVolume::getPath()
{
    _log.info("QNVC_CBStorageVolume::getPath");
    return QNVC_DeviceView::getPath();
}

CMPIUint16 QNVC_CBStorageVolume::healthOf(int s)
{
    // The tests name separate values, so their order doesn't matter; a status in none of them
    // gives 0.
    if (s == 2 || s == 0x8013 || s == 0x8014)
        return 5;
    if ((s >= 0x8000 && s <= 0x800D) || s == 0x8011 || s == 0x8012 || (s >= 0x8015 && s <= 0x8018))
        return 10;
    if (s == 3 || s == 4 || s == 0x800E || s == 0x8010)
        return 25;
    return 0;
}

CmpiInstance QNVC_CBStorageVolume::getInstance()
{
    _log.info("QNVC_CBStorageVolume::getInstance");
    CmpiInstance inst = newInstance();
    addKeyProperties(inst);
    std::string element = "Logical Volume " + std::to_string(_logdrvID + 1) + " on QNCB" + std::to_string(_id);
    CobaltLogicalDisk ld;
    // If the volume is gone, the instance keeps only its keys and the plain name.
    if (_getLogicalDisk(ld) == 0) {
        _log.info("QNVC_CBStorageVolume::_getHealthState");
        CobaltLogicalDiskStatusEnum st = ld.getStatus();
        inst.addProperty("HealthState", healthOf(st));
        inst.addProperty("BlockSize", static_cast<CMPIUint64>(static_cast<int64_t>(static_cast<int32_t>(ld.getBlockSize()))));
        inst.addProperty("NumberOfBlocks", static_cast<CMPIUint64>(ld.getTotalBlocks()));
        CobaltLogicalToleranceEnum t = ld.getTolerance();
        element += std::string(" : ") + CobaltLogicalDisk::toleranceToStr(t);
        element += " : " + sizeInGB(ld.getTotalBlocks(), ld.getBlockSize()) + "GB";
        // Adding 1 gives the same disk numbers as the extent views' captions. A map of 2, 0, 1
        // reads " : Disk 3,1,2", data disks before spares.
        for (size_t i = 0; i < _phyDrvMap.size(); ++i)
            element += (i == 0 ? " : Disk " : ",") + std::to_string(_phyDrvMap[i] + 1);
        element += std::string(" : ") + CobaltLogicalDisk::statusToStr(st);
    }
    inst.addProperty("ElementName", element);
    return inst;
}

} // namespace KAV

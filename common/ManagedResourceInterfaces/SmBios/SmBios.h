#ifndef KAV_SMBIOS_H
#define KAV_SMBIOS_H
// The SMBIOS table reader: reads the host's SMBIOS device, cuts the
// structure table into records and answers typed queries for them.

#include <cstdint>
#include <vector>

#include "KAVExport.h"
#include "Logger.h"

#include "DmiBaseBoard.h"
#include "DmiBios.h"
#include "DmiCache.h"
#include "DmiChassis.h"
#include "DmiElement.h"
#include "DmiMemoryArrayMappedAddress.h"
#include "DmiMemoryDevice.h"
#include "DmiMemoryDeviceMappedAddress.h"
#include "DmiNamedElements.h"
#include "DmiOemStrings.h"
#include "DmiPhysMemoryArray.h"
#include "DmiProcessor.h"
#include "DmiQNZBladePortMap.h"
#include "DmiQNZCPUInfo.h"
#include "DmiQNZCRU64Info.h"
#include "DmiQNZDIMMAttributes.h"
#include "DmiQNZDIMMLocation.h"
#include "DmiQNZFeatureSupport.h"
#include "DmiQNZI2CDeviceInfo.h"
#include "DmiQNZMacInfo.h"
#include "DmiQNZPowerSupplyInfo.h"
#include "DmiQNZRackLocation.h"
#include "DmiQNZRedundantROM.h"
#include "DmiQNZServerSystemId.h"
#include "DmiQNZStratumSystemInfo.h"
#include "DmiQNZTPMStatus.h"
#include "DmiQNZVersionIndicator.h"
#include "DmiQNZVirtualID.h"
#include "DmiSystem.h"
#include "DmiSystemPowerSupply.h"
#include "DmiSystemSlot.h"

class KAV_EXPORT SmBios {
public:
    enum ScanStatus {
        scanPass = 0,
        scanFailGetBaseMemory = 1,
        scanFailGetTable = 2,
        scanFailBadHeaderLen = 3,
        scanAnchorStringNotFound = 4,
        scanBadCheckSum = 5
    };
    enum dmiFactoryStatus { dmiFactorypass = 0 };

    explicit SmBios(Logger& log);
    ~SmBios();
    SmBios(const SmBios&) = delete;
    SmBios& operator=(const SmBios&) = delete;

    ScanStatus scan();
    void print();

    DmiBios* getDmiBios();
    DmiSystem* getDmiSystem();
    DmiBaseBoard* getDmiBaseBoard();
    DmiChassis* getDmiChassis();
    DmiOemStrings* getDmiOemStrings();
    DmiQNZRedundantROM* getQNZRedundantROM();
    DmiQNZServerSystemId* getQNZServerSystemId();
    DmiQNZStratumSystemInfo* getQNZStratumSystemInfo();
    DmiQNZRackLocation* getQNZRackLocation();
    DmiQNZMacInfo* getQNMacInfo();
    DmiQNZBladePortMap* getQNZBladePortMap();
    DmiQNZTPMStatus* getQNZTPMStatus();
    DmiQNZVirtualID* getQNVirtualID();

    void getChassisArray(std::vector<DmiChassis*>& v);
    void getProcessors(std::vector<DmiProcessor*>& v);
    void getCaches(std::vector<DmiCache*>& v);
    void getSystemSlots(std::vector<DmiSystemSlot*>& v);
    void getPhysMemoryArrays(std::vector<DmiPhysMemoryArray*>& v);
    void getMemoryDevices(std::vector<DmiMemoryDevice*>& v);
    void getMemoryArrayMappedAddresses(std::vector<DmiMemoryArrayMappedAddress*>& v);
    void getMemoryDeviceMappedAddresses(std::vector<DmiMemoryDeviceMappedAddress*>& v);
    void getSystemPowerSupplies(std::vector<DmiSystemPowerSupply*>& v);
    void getQNCPUInfo(std::vector<DmiQNZCPUInfo*>& v);
    void getQNZDIMMLocations(std::vector<DmiQNZDIMMLocation*>& v);
    void getQNZCRU64Info(std::vector<DmiQNZCRU64Info*>& v);
    void getQNZVersionIndicator(std::vector<DmiQNZVersionIndicator*>& v);
    void getQNZFeatureSupport(std::vector<DmiQNZFeatureSupport*>& v);
    void getQNZPowerSupplyInfo(std::vector<DmiQNZPowerSupplyInfo*>& v);
    void getQNZDIMMAttributes(std::vector<DmiQNZDIMMAttributes*>& v);
    void getQNZI2CDeviceInfo(std::vector<DmiQNZI2CDeviceInfo*>& v);

private:
    DmiElement* _find(uint8_t type);
    template <typename T> void _all(uint8_t type, std::vector<T*>& v);
    bool _checksum(const uint8_t* bytes, size_t count);
    dmiFactoryStatus _dmiElementFactory(const uint8_t* raw, size_t size, uint16_t tableVersion);
    void _deleteElements();
    uint8_t* _getSMBiosMemoryHeader(size_t& length);
    // The table as the device presents it, from the given device offset
    // (right after the entry point the scan found).
    uint8_t* _getSMBiosMemoryTables(size_t offset, uint16_t tableLength, size_t& length);

    std::vector<DmiElement*> _elements;
    bool _found;
    Logger _log;
    uint16_t _major;
    uint16_t _minor;
    uint16_t _tableVersion;
    uint16_t _numberOfTableStructures;
};

#endif

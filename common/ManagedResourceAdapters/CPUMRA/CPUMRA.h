#ifndef KAV_CPUMRA_H
#define KAV_CPUMRA_H
// One record per populated processor socket, with its caches, from the
// firmware tables; the virtualization flag and the processors the event
// log reports as failed come from the management processor.

#include <cstdint>
#include <string>
#include <vector>

#include "KAVExport.h"
#include "Logger.h"
#include "ManagedResourceAdapters/AbstractMRA.h"
#include "ManagedResourceAdapters/MRA.h"
#include "OpstatusUtils.h"
#include "taplink.h"

class KAV_EXPORT CPUMRACacheObject {
public:
    enum CacheAssociativityEnum : uint32_t {
        AssociativityUnknown = 0,
        AssociativityOther = 1,
        AssociativityDirectMapped = 2,
        Associativity2Way = 3,
        Associativity4Way = 4,
        AssociativityFully = 5,
        Associativity8Way = 6,
        Associativity16Way = 7
    };
    enum CacheTypeEnum : uint32_t {
        CacheTypeUnknown = 0,
        CacheTypeOther = 1,
        CacheTypeInstruction = 2,
        CacheTypeData = 3,
        CacheTypeUnified = 4
    };
    enum CacheWritePolicyEnum : uint32_t {
        WritePolicyUnknown = 0,
        WritePolicyOther = 1,
        WriteBack = 2,
        WriteThrough = 3,
        VariesWithAddress = 4,
        DeterminationPerIO = 5
    };
    enum DecodeDataTypeEnum : uint32_t { CacheAssociativity = 0, CacheType = 1, CacheWritePolicy = 2 };

    CPUMRACacheObject();
    MRAStatusEnum getSocketDesignation(std::string& v);
    MRAStatusEnum getStatus(uint32_t& v);
    MRAStatusEnum getBlockSize(uint32_t& v);
    MRAStatusEnum getBlockNum(uint32_t& v);
    MRAStatusEnum getCacheLevel(uint32_t& v);
    MRAStatusEnum getCurrentCacheType(uint32_t& v);
    MRAStatusEnum getCurrentCacheType(std::string& v);
    MRAStatusEnum getCacheDescription(std::string& v);
    MRAStatusEnum getWritePolicy(uint32_t& v);
    MRAStatusEnum getReadPolicy(uint32_t& v);
    MRAStatusEnum getLineSize(uint32_t& v);
    MRAStatusEnum getAssociativity(uint32_t& v);
    MRAStatusEnum getPhysLoc(physloc_t& v);
    MRAStatusEnum getPhysLoc(std::string& v);

    std::string _designation;
    uint32_t _status;
    uint32_t _size;
    uint32_t _level;
    std::string _cacheType;
    uint32_t _cacheTypeEnum;
    uint32_t _associativity;
    uint32_t _writePolicy;
    physloc_t _physLoc;
};

class KAV_EXPORT CPUMRADataObject : public AbstractMRADataObject {
public:
    explicit CPUMRADataObject(Logger& log);
    void logData() override {}

    MRAStatusEnum getProcNumber(uint32_t& v);
    MRAStatusEnum getRole(std::string& v);
    MRAStatusEnum getFamily(uint32_t& v);
    MRAStatusEnum getFamilyDescription(std::string& v);
    MRAStatusEnum getUpgradeMethod(uint32_t& v);
    MRAStatusEnum getMaxClockSpeed(uint32_t& v);
    MRAStatusEnum getCurrentClockSpeed(uint32_t& v);
    MRAStatusEnum getExternalClock(uint32_t& v);
    MRAStatusEnum getDataWidth(uint32_t& v);
    MRAStatusEnum getAddressWidth(uint32_t& v);
    MRAStatusEnum getLoadPercentage(uint32_t& v);
    MRAStatusEnum getStepping(uint32_t& v);
    MRAStatusEnum getStepping(std::string& v);
    MRAStatusEnum getModel(uint32_t& v);
    MRAStatusEnum getModel(std::string& v);
    MRAStatusEnum getUniqueID(uint32_t& v);
    MRAStatusEnum getCpuStatus(uint32_t& v);
    MRAStatusEnum getManufacturer(std::string& v);
    MRAStatusEnum getSerialNumber(std::string& v);
    MRAStatusEnum getAssetTag(std::string& v);
    MRAStatusEnum getPartNumber(std::string& v);
    MRAStatusEnum getCoreCount(uint32_t& v);
    MRAStatusEnum getCoreEnabled(uint32_t& v);
    MRAStatusEnum getThreadCount(uint32_t& v);
    MRAStatusEnum getBootstrap(bool& v);
    MRAStatusEnum getBootCoreId(uint32_t& v);
    MRAStatusEnum getSlotId(uint32_t& v);
    MRAStatusEnum getSocketId(uint32_t& v);
    MRAStatusEnum getSPSFirmwareVersion(std::string& v);
    MRAStatusEnum getFirmwareVersion(std::string& v);
    MRAStatusEnum getScratchRAMProductName(std::string& v);
    MRAStatusEnum getScratchRAMSerialNumber(std::string& v);
    MRAStatusEnum getScratchRAMPartNumber(std::string& v);
    MRAStatusEnum get64BitCapable(bool& v);
    MRAStatusEnum getOperationalStatus(KAV::operationalStatus& v);
    MRAStatusEnum getCpuDescription(std::string& v);
    MRAStatusEnum getPhysLoc(physloc_t& v);
    MRAStatusEnum getPhysLoc(std::string& v);
    MRAStatusEnum getVTStatus(bool& v);
    MRAStatusEnum getCoreStatus(uint32_t coreNumber);
    MRAStatusEnum setOperationalStatus(KAV::operationalStatus v);

    std::vector<CPUMRACacheObject> cacheList;
    uint32_t _procNumber;
    std::string _role;
    uint32_t _family;
    std::string _familyDescription;
    uint32_t _upgradeMethod;
    uint32_t _maxSpeed;
    uint32_t _currentSpeed;
    uint32_t _dataWidth;
    uint32_t _addressWidth;
    uint32_t _stepping;
    uint32_t _model;
    uint32_t _exmodel;
    uint32_t _uniqueId;
    uint32_t _status;
    std::string _manufacturer;
    std::string _serialNumber;
    std::string _assetTag;
    std::string _partNumber;
    uint32_t _coreCount;
    uint32_t _coreEnabled;
    uint32_t _threadCount;
    std::string _firmwareVersion;
    std::string _scratchRAMSerialNumber;
    std::string _scratchRAMPartNumber;
    std::string _scratchRAMProductName;
    std::string _spsFirmwareVersion;
    bool _bootstrap;
    uint8_t _bootCoreId;
    bool _64BitCapable;
    uint32_t _externalClock;
    KAV::operationalStatus _operationalStatus;
    physloc_t _physLoc;
    Logger _log;
};

class KAV_EXPORT CPUMRA {
public:
    virtual ~CPUMRA() {}
    virtual MRAStatusEnum getFirstData(bool force, CPUMRADataObject& rec) = 0;
    virtual MRAStatusEnum getNextData(bool force, CPUMRADataObject& rec) = 0;
    virtual MRAStatusEnum commitSet(CPUMRADataObject& rec) = 0;
};

class KAV_EXPORT CPUMRATaplink : public CPUMRA {
public:
    explicit CPUMRATaplink(Logger& log);
    MRAStatusEnum getFirstData(bool force, CPUMRADataObject& rec) override;
    MRAStatusEnum getNextData(bool force, CPUMRADataObject& rec) override;
    MRAStatusEnum commitSet(CPUMRADataObject& rec) override;

private:
    void _initialize();
    void _updateCPUStatus();
    void _readCPUStatus();

    std::vector<CPUMRADataObject> _cpus;
    Logger _log;
    unsigned long _iterationNumber;
};

KAV_EXPORT CPUMRA* cpuMRAFactory(Logger& log);
// The event-log pass runs in the first walk of the process only; this has
// the next walk run it once more, for a test that must see a walk ask the
// management processor.
KAV_EXPORT void cpuMRAReadEventLogAgain();

#endif

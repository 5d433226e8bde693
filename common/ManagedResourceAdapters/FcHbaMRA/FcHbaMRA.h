#ifndef KAV_FCHBAMRA_H
#define KAV_FCHBAMRA_H
// The Fibre Channel host bus adapters, read through the HBA API: a root that
// loads the API and hands out the adapters one by one, each adapter with
// its attributes, PCI location, part number and ports.

#include <cstdint>
#include <pthread.h>
#include <string>
#include <vector>

#include "KAVExport.h"
#include "Logger.h"
#include "pci.h"
#include "taplink.h"

class PCIMRI;
struct HBA_PortAttributes;
struct HBA_PortStatistics;

enum FcHbaAdapterStatusEnum {
    FcHbaAdapterStatusOK = 0,
    FcHbaAdapterStatusFailToAccessAPI = 1,
    FcHbaAdapterNewFail = 2
};

enum FcHbaPortTypeEnum {
    FcHbaPortTypeUnknown = 1,
    FcHbaPortTypeOther = 2,
    FcHbaPortTypeNotPresent = 3,
    FcHbaPortTypeNPort = 5,
    FcHbaPortTypeNLport = 6,
    FcHbaPortTypeFLport = 7,
    FcHbaPortTypeFPort = 8,
    FcHbaPortTypeEport = 9,
    FcHbaPortTypeGport = 10,
    FcHbaPortTypeLport = 20,
    FcHbaPortTypePTP = 21
};

enum FcHbaPortStateEnum {
    FcHbaPortStateUnknown = 1,
    FcHbaPortStateOnline = 2,
    FcHbaPortStateOffline = 3,
    FcHbaPortStateBypassed = 4,
    FcHbaPortStateDiagnostics = 5,
    FcHbaPortStateLinkDown = 6,
    FcHbaPortStateError = 7,
    FcHbaPortStateLoopback = 8
};

// Bit values.
enum FcHbaPortSpeedEnum {
    FcHbaPortSpeedUnknown = 0,
    FcHbaPortSpeed1GB = 1,
    FcHbaPortSpeed2GB = 2,
    FcHbaPortSpeed10GB = 4,
    FcHbaPortSpeed4GB = 8,
    FcHbaPortSpeed8GB = 16,
    FcHbaPortSpeed16GB = 32,
    FcHbaPortSpeedNotNegotiated = 0x8000
};

KAV_EXPORT std::string FcHbaPortSpeedToStr(FcHbaPortSpeedEnum speed);

class KAV_EXPORT FcHbaPort {
public:
    explicit FcHbaPort(const Logger& log);
    virtual ~FcHbaPort();

    const uint8_t* getPortWWN() const { return _portWWN; }
    const uint8_t* getFabricName() const { return _fabricName; }
    std::string portWWNtoString() const;
    std::string fabricNametoString() const;
    uint32_t getPortFcID() const { return _portFcID; }
    FcHbaPortTypeEnum getPortType() const { return _portType; }
    FcHbaPortStateEnum getPortState() const { return _portState; }
    uint32_t getPortNumber() const { return _portNumber; }
    FcHbaPortSpeedEnum getPortSupportedSpeed() const { return _portSupportedSpeed; }
    FcHbaPortSpeedEnum getPortSpeed() const { return _portSpeed; }
    uint32_t getPortMaxFrameSize() const { return _portMaxFrameSize; }
    std::string getSymbolicName() const { return _portSymbolicName; }
    std::string getOSDeviceName() const { return _OSDeviceName; }
    std::string getPortTypeStr() const;
    std::string getPortStateStr() const;

    uint64_t getSecondsSinceLastReset() const { return _secondsSinceLastReset; }
    uint64_t getTxFrames() const { return _txFrames; }
    uint64_t getTxWords() const { return _txWords; }
    uint64_t getRxFrames() const { return _rxFrames; }
    uint64_t getRxWords() const { return _rxWords; }
    uint64_t getLIPCount() const { return _LIPCount; }
    uint64_t getNOSCount() const { return _NOSCount; }
    uint64_t getErrorFrames() const { return _errorFrames; }
    uint64_t getDumpedFrames() const { return _dumpedFrames; }
    uint64_t getLinkFailureCount() const { return _linkFailureCount; }
    uint64_t getLossOfSyncCount() const { return _lossOfSyncCount; }
    uint64_t getLossOfSignalCount() const { return _lossOfSignalCount; }
    uint64_t getPrimitiveSeqProtocolErrCount() const { return _primitiveSeqProtocolErrCount; }
    uint64_t getInvalidTxWordCount() const { return _invalidTxWordCount; }
    uint64_t getInvalidCRCCount() const { return _invalidCRCCount; }

    void loadAttributes(const HBA_PortAttributes& a, uint32_t portNumber);
    // A counter the API reports as all ones (not supported) keeps its value.
    void loadStatistics(const HBA_PortStatistics& s);
    void loadEmulated(uint32_t portNumber);

private:
    Logger _log;
    uint8_t _portWWN[8];
    uint32_t _portFcID;
    FcHbaPortTypeEnum _portType;
    FcHbaPortStateEnum _portState;
    std::string _portSymbolicName;
    std::string _OSDeviceName;
    FcHbaPortSpeedEnum _portSupportedSpeed;
    FcHbaPortSpeedEnum _portSpeed;
    uint32_t _portMaxFrameSize;
    uint8_t _fabricName[8];
    uint32_t _portNumber;
    uint8_t _activeFC4Types[32];
    uint8_t _supportedFC4Types[32];
    uint64_t _secondsSinceLastReset, _txFrames, _txWords, _rxFrames, _rxWords, _LIPCount, _NOSCount, _errorFrames,
        _dumpedFrames, _linkFailureCount, _lossOfSyncCount, _lossOfSignalCount, _primitiveSeqProtocolErrCount,
        _invalidTxWordCount, _invalidCRCCount;
};

class KAV_EXPORT FcHbaAdapter {
public:
    FcHbaAdapter(const Logger& log, uint32_t number);
    virtual ~FcHbaAdapter();

    // Re-reads the adapter: 0 when every HBA API call succeeded, else 1.
    int updateAll();

    std::string getName() const { return _adapterName; }
    std::string getManufacturer() const { return _manufacturer; }
    std::string getSerialNumber() const { return _serialNumber; }
    std::string getPartNumber() const { return _partNumber; }
    std::string getModel() const { return _model; }
    std::string getModelDescription() const { return _modelDescription; }
    std::string getHardwareVersion() const { return _hardwareVersion; }
    std::string getNodeSymbolicName() const { return _nodeSymbolicName; }
    std::string getDriverVersion() const { return _driverVersion; }
    std::string getOptionROMVersion() const { return _optionROMVersion; }
    std::string getFWVersion() const { return _firmwareVersion; }
    std::string getDriverName() const { return _driverName; }
    const uint8_t* getNodeWWN() const { return _nodeWWN; }
    std::string nodeWWNtoString() const;
    uint32_t getNumberOfPorts() const { return _numberOfPorts; }
    // 1 when the PCI address was never obtained, else 0 and the address.
    int getPCIInfo(pcidev_t& out) const;
    physloc_t getPhysloc() const { return _physloc; }
    std::string getPhyslocStr() const;
    std::string getPCISlot() const;

    uint32_t adapterNumber;
    std::vector<FcHbaPort> ports;
    PCIMRI* pPciMRI;

private:
    FcHbaAdapter(const FcHbaAdapter&);
    FcHbaAdapter& operator=(const FcHbaAdapter&);
    void _loadPCISlotInfo(uint32_t handle);
    void _lookUpPartNumber();

    Logger _log;
    std::string _adapterName, _manufacturer, _serialNumber, _partNumber, _model, _modelDescription;
    uint8_t _nodeWWN[8];
    std::string _nodeSymbolicName, _hardwareVersion, _driverVersion, _optionROMVersion, _firmwareVersion;
    uint32_t _numberOfPorts;
    std::string _driverName;
    physloc_t _physloc;
    bool _kolvoPass;
    uint32_t _subSystemID;
    uint8_t _busID, _devFuncID, _domainID;
    pthread_mutex_t _mutex;
};

class KAV_EXPORT FcHbaMRA {
public:
    explicit FcHbaMRA(Logger& log);
    virtual ~FcHbaMRA();

    // The caller owns and deletes every adapter returned.
    FcHbaAdapter* getFirstData(FcHbaAdapterStatusEnum& status);
    FcHbaAdapter* getNextData(FcHbaAdapter* last, FcHbaAdapterStatusEnum& status);
    int getAdapterData(FcHbaAdapter* adapter);

private:
    FcHbaAdapter* _make(uint32_t number, FcHbaAdapterStatusEnum& status);

    Logger _log;
    bool _hbaPhysicallyExists;
    uint32_t _hbaCount;
};

#endif

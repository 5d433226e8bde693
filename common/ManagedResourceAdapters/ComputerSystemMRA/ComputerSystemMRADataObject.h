#ifndef KAV_COMPUTERSYSTEMMRADATAOBJECT_H
#define KAV_COMPUTERSYSTEMMRADATAOBJECT_H
// The server as one computer system, and one chassis of a Tarnwick server.

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "KAVExport.h"
#include "Logger.h"
#include "ManagedResourceAdapters/MRA.h"

class DmiChassis;

enum operatingSystemEnum : uint32_t { OSunkown = 0, OSvm = 1, OSlinux = 2, OSopenvms = 3 };
enum shutdownCauseEnum : uint32_t {
    CauseUnknown = 0,
    ASRShutdown = 1,
    OverheatShutdown = 2,
    FanShutdown = 3,
    VRMShutdown = 4
};
enum TPMStatusEnum : uint32_t {
    TPMStatusOther = 1,
    TPMStatusAbsent = 2,
    TPMStatusPresentAndEnabled = 3,
    TPMStatusPresentButDisabled = 4
};

// Property name, field, type: one getter and one setter each, both
// answering MRA_STATUS_SUCCESS.
#define KAV_CS_PLAIN_PROPERTIES(X)                                                                                 \
    X(PrimaryOwnerName, _primaryOwnerName, std::string)                                                            \
    X(PrimaryOwnerContact, _primaryOwnerContact, std::string)                                                      \
    X(PrimaryOwnerPager, _primaryOwnerPager, std::string)                                                          \
    X(SecondaryOwnerName, _secondaryOwnerName, std::string)                                                        \
    X(SecondaryOwnerContact, _secondaryOwnerContact, std::string)                                                  \
    X(SecondaryOwnerPager, _secondaryOwnerPager, std::string)                                                      \
    X(SystemUUID, _systemUUID, std::string)                                                                        \
    X(SystemSerialNumber, _serialNumber, std::string)                                                              \
    X(SystemVirtualUUID, _virtSystemUUID, std::string)                                                             \
    X(SystemVirtualSerialNumber, _virtSerialNumber, std::string)                                                   \
    X(TPMStatus, _tpmStatus, TPMStatusEnum)                                                                        \
    X(SystemProductName, _productName, std::string)                                                                \
    X(SystemProductID, _productID, std::string)                                                                    \
    X(SystemHWVersion, _systemVersion, std::string)                                                                \
    X(SystemMACAddress, _macAddress, std::string)                                                                  \
    X(Manufacturer, _manufacturer, std::string)                                                                    \
    X(SystemAssetTag, _assetTag, std::string)                                                                      \
    X(SystemCorrelatableId, _correlatableId, std::string)                                                          \
    X(HostOSName, _osName, std::string)                                                                            \
    X(HostOSDescription, _osRelease, std::string)                                                                  \
    X(HostOSVersion, _osVersion, std::string)                                                                      \
    X(HostOSCaption, _osCaption, std::string)                                                                      \
    X(BiosVersion, _biosVersion, std::string)                                                                      \
    X(BiosReleaseDate, _biosReleaseDate, std::string)                                                              \
    X(ShutdownCause, _shutdownCause, shutdownCauseEnum)                                                            \
    X(PostErrOccurred, _postErrOccurred, bool)                                                                     \
    X(PostErrorCodes, _postErrorCodes, std::vector<uint8_t>)                                                       \
    X(PostErrorMessages, _postErrorMessages, std::vector<std::string>)                                             \
    X(IncludedInSolution, _includedInSolution, bool)                                                               \
    X(SolutionName, _solutionName, std::string)                                                                    \
    X(SystemSKUNumber, _skuNumber, std::string)                                                                    \
    X(_isTarnwick, _is_tarnwick, bool)

class KAV_EXPORT ComputerSystemMRADataObject {
public:
    explicit ComputerSystemMRADataObject(Logger& log);
    ComputerSystemMRADataObject(const ComputerSystemMRADataObject& o) = default;
    ComputerSystemMRADataObject& operator=(const ComputerSystemMRADataObject& o) = default;
    virtual ~ComputerSystemMRADataObject();

#define KAV_CS_DECLARE(Prop, field, Type)                                                                          \
    MRAStatusEnum get##Prop(Type& v);                                                                              \
    MRAStatusEnum set##Prop(const Type& v);
    KAV_CS_PLAIN_PROPERTIES(KAV_CS_DECLARE)
#undef KAV_CS_DECLARE

    MRAStatusEnum canSystemBeReset(bool& v);
    MRAStatusEnum setCanSystemBeReset(const bool& v);
    MRAStatusEnum getChassisType(int& v);
    MRAStatusEnum setChassisType(const int& v);
    MRAStatusEnum getChassisType(std::string& v);
    MRAStatusEnum setChassisType(const std::string& v);
    MRAStatusEnum getLastBootUpTime(time_t& v);
    MRAStatusEnum setLastBootUpTime(const time_t& v);
    MRAStatusEnum getCPLDFirmwareVersion(std::vector<std::string>& list, bool& rk);
    MRAStatusEnum setCPLDFirmwareVersion(const std::vector<std::string>& list, const bool& rk);
    MRAStatusEnum getPartitionNumber(std::string& v);
    MRAStatusEnum setPartitionNumber(const std::string& v);
    MRAStatusEnum getOSType(operatingSystemEnum& v);
    MRAStatusEnum getOtherTypeDescription(std::string& v);

private:
    std::string _primaryOwnerName, _primaryOwnerContact, _primaryOwnerPager;
    std::string _secondaryOwnerName, _secondaryOwnerContact, _secondaryOwnerPager;
    std::string _systemUUID, _serialNumber, _virtSystemUUID, _virtSerialNumber;
    TPMStatusEnum _tpmStatus;
    std::string _productName, _productID, _systemVersion, _macAddress, _manufacturer, _assetTag, _correlatableId;
    bool _hwCanBeReset;
    operatingSystemEnum _os;
    std::string _osName, _osRelease, _osVersion, _osCaption, _biosVersion, _biosReleaseDate;
    Logger _log;
    int _chassisType;
    std::string _chassisTypeString;
    shutdownCauseEnum _shutdownCause;
    bool _postErrOccurred;
    std::vector<uint8_t> _postErrorCodes;
    std::vector<std::string> _postErrorMessages;
    unsigned long _instanceID;
    time_t _bootTime;
    bool _includedInSolution;
    std::string _solutionName;
    std::vector<std::string> _cpldVersionArray;
    bool _rkChassisCPLD;
    std::string _skuNumber;
    bool _is_tarnwick;
    std::string _partitionNumber;
};

class KAV_EXPORT ComputerSystemChassisMRADataObject {
public:
    explicit ComputerSystemChassisMRADataObject(Logger& log);
    ComputerSystemChassisMRADataObject(const ComputerSystemChassisMRADataObject& o) = default;
    ComputerSystemChassisMRADataObject& operator=(const ComputerSystemChassisMRADataObject& o) = default;
    virtual ~ComputerSystemChassisMRADataObject();

    MRAStatusEnum getManufacturer(std::string& v);
    MRAStatusEnum getChassisSerialNumber(std::string& v);
    MRAStatusEnum getChassisProductID(std::string& v);
    MRAStatusEnum getChassisProductName(std::string& v);
    MRAStatusEnum getChassisType(int& v);
    MRAStatusEnum getChassisType(std::string& v);
    MRAStatusEnum getChassisVersion(std::string& v);
    MRAStatusEnum getChassisOEMInformation(uint32_t& v);
    MRAStatusEnum getChassisSKUNumber(std::string& v);
    void _readChassisInfo(const DmiChassis& c);

private:
    Logger _log;
    std::string _manufacturer;
    int _chassisType;
    std::string _chassisTypeString;
    std::string _bladeSerialNumber;
    uint32_t _oemInformation;
    std::string _bladeProductID;
    std::string _bladeProductName;
    unsigned long _instanceID;
    std::string _version;
    std::string _skuNumber;
    // Carried like the computer system record's; nothing sets or reads them.
    std::string _primaryOwnerName, _primaryOwnerContact, _primaryOwnerPager;
    std::string _secondaryOwnerName, _secondaryOwnerContact, _secondaryOwnerPager;
    std::string _systemUUID, _virtSystemUUID, _virtSerialNumber, _systemVersion, _macAddress, _assetTag;
    std::string _correlatableId;
    bool _hwCanBeReset;
    operatingSystemEnum _os;
    std::string _biosVersion, _biosReleaseDate;
    time_t _bootTime;
};

#endif

#ifndef KAV_COBALT_PHYSICAL_DISK_H
#define KAV_COBALT_PHYSICAL_DISK_H
// The value record of one physical drive behind an array controller, and
// the helpers that find new, removed and changed drives between two
// generations.

#include <cstdint>
#include <string>
#include <vector>

#include "CobaltPhysicalDiskEnums.h"
#include "CobaltPhysicalPath.h"
#include "CobaltRecordHelpers.h"
#include "KAVExport.h"
#include "Logger.h"

typedef uint32_t DiskIDType;

// Drive counters; all-ones means the drive does not report the counter.
struct CobaltDiskStats {
    uint64_t AbortedCommands;
    uint64_t BadTargetErrors;
    uint64_t ECCRecoveredReadErrors;
    uint64_t FormatErrors;
    uint64_t HardReadErrors;
    uint64_t HardWriteErrors;
    uint64_t HardwareErrors;
    uint64_t HotPlugCount;
    uint64_t MediaFailures;
    uint64_t NotReadyErrors;
    uint64_t OtherTimeOuts;
    uint64_t SCSIBusFaults;
    uint64_t SectorsRead;
    uint64_t SectorsWritten;
    uint64_t SeekCount;
    uint64_t SeekErrors;
    uint64_t SpinUpErrors;
    uint64_t DRQTimeOuts;
    uint64_t RetryRecoveredReadErrors;
    uint64_t RetryRecoveredWriteErrors;
    uint64_t FailedReadRecovers;
    uint64_t FailedWriteRecovers;
    uint64_t ServiceHours;
};

KAV_EXPORT void initialize_disk_stats(CobaltDiskStats& stats);

class KAV_EXPORT CobaltPhysicalDisk {
public:
    CobaltPhysicalDisk();
    explicit CobaltPhysicalDisk(Logger& log);
    CobaltPhysicalDisk(const CobaltPhysicalDisk& other) = default;
    CobaltPhysicalDisk& operator=(const CobaltPhysicalDisk& other) = default;
    virtual ~CobaltPhysicalDisk();

#define COBALT_PD_ACCESSORS(Name, Type, member)                                                    \
    Type get##Name() const { return member; }                                                      \
    void set##Name(const Type& v) { member = v; }
#define COBALT_PD_FLAG(Name, member)                                                               \
    bool check##Name() const { return member; }                                                    \
    void set##Name(bool v) { member = v; }

    COBALT_PD_ACCESSORS(Box, int, _box)
    COBALT_PD_ACCESSORS(EnclosureBoxNumber, int, _enclosureBoxNumber)
    COBALT_PD_ACCESSORS(Bay, int, _bay)
    COBALT_PD_ACCESSORS(Port, std::string, _port)
    COBALT_PD_ACCESSORS(Paths, std::vector<CobaltPhysicalPath>, _paths)
    COBALT_PD_ACCESSORS(SerialNumber, std::string, _serialNumber)
    COBALT_PD_ACCESSORS(TotalPowerOnHours, uint64_t, _totalPowerOnHours)
    COBALT_PD_ACCESSORS(Status, CobaltPhysicalDiskStatusEnum, _status)
    COBALT_PD_ACCESSORS(Configuration, CobaltPhysicalDiskConfigEnum, _configuration)
    COBALT_PD_ACCESSORS(Interface, CobaltPhysicalDiskInterfaceEnum, _interface)
    COBALT_PD_ACCESSORS(Placement, CobaltPhysicalDiskPlacementEnum, _placement)
    COBALT_PD_ACCESSORS(DriveRotationalSpeed, uint32_t, _driveRotationalSpeed)
    COBALT_PD_ACCESSORS(NegotiatedWidth, CobaltPhysicalDiskNegotiatedDataWidthEnum, _negotiatedDataWidth)
    COBALT_PD_ACCESSORS(NegotiatedSpeed, uint64_t, _negotiatedSpeed)
    COBALT_PD_ACCESSORS(BlockSize, unsigned, _blockSize)
    COBALT_PD_ACCESSORS(TotalBlocks, uint64_t, _totalBlocks)
    COBALT_PD_ACCESSORS(RemainingBlocks, uint64_t, _remainingBlocks)
    COBALT_PD_ACCESSORS(Model, std::string, _model)
    COBALT_PD_ACCESSORS(FirmWareRevision, std::string, _firmwareRevision)
    COBALT_PD_ACCESSORS(Manufacturer, std::string, _manufacturer)
    COBALT_PD_ACCESSORS(IsHotSwappable, bool, _isHotSwappable)
    COBALT_PD_ACCESSORS(DiskStatistics, CobaltDiskStats, _cobaltDiskStats)
    COBALT_PD_ACCESSORS(IsActiveSpare, bool, _isActiveSpare)
    COBALT_PD_ACCESSORS(LastFailureReason, CobaltPhysicalDiskLastFailureReasonEnum, _lastFailureReason)
    COBALT_PD_ACCESSORS(KesloCarrierAppFWRev, int, _kesloCarrierAppFWRev)
    COBALT_PD_ACCESSORS(KesloCarrierBootLoaderFWRev, int, _kesloCarrierBootLoaderFWRev)
    COBALT_PD_ACCESSORS(SupportsGasGauge, bool, _supportsGasGauge)
    COBALT_PD_ACCESSORS(KesloCarrierAuthStatus, CobaltPhysicalDiskAuthStatusEnum, _kesloCarrierAuthStatus)
    COBALT_PD_FLAG(SanitizeEraseSupported, _sanitizeEraseSupported)
    COBALT_PD_FLAG(CryptoScrambleEraseSupported, _cryptoScrambleEraseSupported)
    COBALT_PD_FLAG(BlockEraseSupported, _blockEraseSupported)
    COBALT_PD_FLAG(OverWriteEraseSupported, _overWriteEraseSupported)
#undef COBALT_PD_ACCESSORS
#undef COBALT_PD_FLAG

    DiskIDType getId() const { return diskID; }
    bool hasMNPData() const { return _hasMNPData; }
    void setHasMNPData(bool v) { _hasMNPData = v; }
    void getEncryptionStatus(EncryptionPDStatusEnum& v) const { v = _EncryptionStatus; }
    void setEncryptionStatus(const EncryptionPDStatusEnum& v) { _EncryptionStatus = v; }
    // The drive's endurance figure in hundredths of a percent is stored;
    // the getter gives whole percent (a negative figure, no wear reported,
    // is returned as it is).
    int getPercentEnduranceUsed() const;
    void setPercentEnduranceUsed(int figure) { _percentEnduranceUsed = figure; }
    // Days of life left at the drive's rate of wear; -1 without wear.
    int getLifeRemaining() const;
    CobaltPhysicalDiskSSDWearStatusEnum getSSDWearStatus() const;
    // Whether an endurance figure (hundredths of a percent) marks the drive
    // worn out: all of it used, or no figure (-1). The wear status and the
    // drive's status both ask this, so that they never disagree. The figure
    // is a plain number: none of its bits is a mark of its own (5000, half
    // the endurance, has bit 7 set).
    static bool enduranceWornOut(int figure);
    std::string getKesloCarrierOtherAuthStatus() const { return "Internal Command Failure"; }

    // The provider's last snapshot of the paths, guarded by its own mutex.
    std::vector<CobaltPhysicalPath> getLastAllPhysicalPaths() const;
    void setLastAllPhysicalPaths(std::vector<CobaltPhysicalPath>& paths);

    // Change mask against the matching drive of other (0x1 when none
    // matches; index is then left alone).
    uint32_t compare(std::vector<CobaltPhysicalDisk>& other, unsigned int& index);

    static const char* diskStatusToStr(const CobaltPhysicalDiskStatusEnum& v);
    static const char* SSDWearStatusToStr(const CobaltPhysicalDiskSSDWearStatusEnum& v);
    static const char* diskConfigToStr(const CobaltPhysicalDiskConfigEnum& v);
    // The text lives in thread-local storage until the next call.
    static const char* diskLastFailureReasonToStr(const CobaltPhysicalDiskLastFailureReasonEnum& v);
    static const char* diskInterfaceToStr(const CobaltPhysicalDiskInterfaceEnum& v);
    static const char* diskPlacementToStr(const CobaltPhysicalDiskPlacementEnum& v);
    static const char* EncryptionStatusToStr(const EncryptionPDStatusEnum& v);

    DiskIDType diskID = 0;
    std::vector<DiskIDType> sparePhysicalDiskIDs;

private:
    CobaltRecord::Guarded<std::vector<CobaltPhysicalPath>> _lastPhysicalPaths;
    Logger _log;
    int _box = 0;
    int _enclosureBoxNumber = -1;
    int _bay = 0;
    std::string _port;
    std::vector<CobaltPhysicalPath> _paths;
    std::string _serialNumber = "Undefined";
    uint64_t _totalPowerOnHours = 0;
    CobaltPhysicalDiskStatusEnum _status = CobaltPhysicalDiskStatusUnknown;
    CobaltPhysicalDiskConfigEnum _configuration = CobaltPhysicalDiskConfigUnknown;
    bool _hasMNPData = false;
    CobaltPhysicalDiskInterfaceEnum _interface = CobaltPhysicalDiskInterfaceUnknown;
    CobaltPhysicalDiskPlacementEnum _placement = CobaltPhysicalDiskPlacementUnknown;
    uint32_t _driveRotationalSpeed = 0;
    CobaltPhysicalDiskNegotiatedDataWidthEnum _negotiatedDataWidth = CobaltPhysicalDiskNegotiatedDataWidthUnknown;
    uint64_t _negotiatedSpeed = 0;
    unsigned _blockSize = 0;
    uint64_t _totalBlocks = 0;
    uint64_t _remainingBlocks = 0;
    std::string _model = "Undefined";
    std::string _firmwareRevision = "Undefined";
    std::string _manufacturer = "Undefined";
    bool _isHotSwappable = true;
    CobaltDiskStats _cobaltDiskStats = {};
    bool _isActiveSpare = false;
    CobaltPhysicalDiskLastFailureReasonEnum _lastFailureReason = CobaltPhysicalDiskLastFailureReasonUnknown;
    int _percentEnduranceUsed = 0;
    int _kesloCarrierAppFWRev = -1;
    int _kesloCarrierBootLoaderFWRev = -1;
    bool _supportsGasGauge = false;
    EncryptionPDStatusEnum _EncryptionStatus = EncryptionPDStatusUnknown;
    CobaltPhysicalDiskAuthStatusEnum _kesloCarrierAuthStatus = CobaltPhysicalDiskAuthStatusNotSupported;
    bool _sanitizeEraseSupported = false;
    bool _cryptoScrambleEraseSupported = false;
    bool _blockEraseSupported = false;
    bool _overWriteEraseSupported = false;
};

// A drive is known by its serial number, or by enclosure box and bay when
// it has none. Index of the first match, -1 when none.
KAV_EXPORT long findPhysicalDiskInVector(std::string serialNumber, int enclosureBoxNumber, int bay,
                                         const std::vector<CobaltPhysicalDisk>& disks);
KAV_EXPORT bool physicalCBdiskInVector(const CobaltPhysicalDisk& disk, const std::vector<CobaltPhysicalDisk>& disks);
KAV_EXPORT void findNewCBPhysicalDisks(const std::vector<CobaltPhysicalDisk>& previous,
                                       const std::vector<CobaltPhysicalDisk>& current,
                                       std::vector<CobaltPhysicalDisk>& out);
KAV_EXPORT void findRemovedCBPhysicalDisks(const std::vector<CobaltPhysicalDisk>& previous,
                                           const std::vector<CobaltPhysicalDisk>& current,
                                           std::vector<CobaltPhysicalDisk>& out);

#endif

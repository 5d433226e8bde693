#ifndef KAV_POWERSUPPLYMRA_H
#define KAV_POWERSUPPLYMRA_H
// Power supplies, power redundancy groups and the power subsystem, from the
// management processor's sensor data records, its FRU data and the
// firmware tables. One handle and one discovery serve every adapter of the
// process; status, output power, redundancy state and extended status are
// read live.

#include <string>

#include "KAVExport.h"
#include "Logger.h"
#include "ManagedResourceAdapters/AbstractMRA.h"
#include "ManagedResourceAdapters/MRA.h"
#include "ManagedResourceAdapters/MRAIteration.h"
#include "taplink.h"

enum powerSupplyTypeEnum : uint32_t { Unknown = 0, chassis = 1, SoftwareDefined = 2 };
enum powerSupplyStatusEnum : uint32_t {
    Illegal_Status = 0,
    OK = 1,
    Degraded = 2,
    Failed = 3,
    ACInputLost = 4,
    PredictiveFailure = 5,
    NotPresent = 6
};
enum powerSupplyExtendedStatusEnum : uint32_t {
    None = 0,
    Error = 1,
    OverVoltage = 2,
    OverCurrent = 3,
    OverTemp = 4,
    InputLoss = 5,
    FanFailure = 6,
    VoltageInHigh = 7,
    VoltageInLow = 8,
    VoltageOutHigh = 9,
    VoltageOutLow = 10,
    InletTempHigh = 11,
    InternalTempHigh = 12,
    VauxHigh = 13,
    VauxLow = 14
};
enum powerSupplyStateEnum : uint32_t { PSEnabled = 0, PSDisabled = 1 };
enum powerSupplyRedundancyStateEnum : uint32_t {
    Illegal_State = 0,
    FullyRedundant = 1,
    DegradedRedundancyFailure = 2,
    NonRedundant = 3,
    OverallFailure = 4
};

struct powerSupplyData {
    int id = -1;
    powerSupplyTypeEnum type = Unknown;
    powerSupplyStatusEnum status = Illegal_Status;
    powerSupplyExtendedStatusEnum extendedStatus = None;
    bool canStateBeChanged = false;
    powerSupplyStateEnum enabledState = PSEnabled;
    bool hotPluggable = false;
    uint32_t totalOutputPower = 0;
    bool power_unknown = true;
    int redundancyGroupId = -1;
    std::string partNumber;
    std::string serialNumber;
    bool sdrExtensionExists = false;
    int RecID = -1;
    std::string name;
    std::string EntityID;
    physloc_t physLoc = BMC_physloc_NULL;
    std::string OEM;
    // The discovery the record came from: a live read is made only while
    // the handle of that same discovery is open.
    unsigned long discovery = 0;
};

static_assert(Illegal_State == 0, "a group record starts in the illegal state");
using powerSupplyRedundancyData = KAVMRA::RedundancyGroupData<powerSupplyRedundancyStateEnum>;

struct powerSupplySubsystemData {
    int minRequiredToRun = 0;
    int maxPossible = 0;
    std::string PICFirmwareVersion;
};

class KAV_EXPORT PowerSupplyMRADataObject : public AbstractMRADataObject {
public:
    PowerSupplyMRADataObject() {}
    explicit PowerSupplyMRADataObject(Logger& log);
    void setLog(Logger& log);
    void logData() override {}

    MRAStatusEnum getPowerSupplyID(int& v);
    MRAStatusEnum getPowerSupplyName(std::string& v);
    MRAStatusEnum getPowerSupplyType(powerSupplyTypeEnum& v);
    MRAStatusEnum getPowerSupplyTotalOutputPower(uint32_t& v);
    MRAStatusEnum getPowerSupplyStatus(powerSupplyStatusEnum& v);
    MRAStatusEnum getPowerSupplyExtendedStatus(powerSupplyExtendedStatusEnum& v);
    MRAStatusEnum canPowerSupplyStateBeChanged(bool& v);
    MRAStatusEnum getPowerSupplyEnabledState(powerSupplyStateEnum& v);
    MRAStatusEnum setPowerSupplyEnabledState(powerSupplyStateEnum v);
    MRAStatusEnum powerSupplyHotPluggable(bool& v);
    MRAStatusEnum getPhysLocStr(std::string& v);
    MRAStatusEnum getPhysLoc(physloc_t& v);
    MRAStatusEnum getPhysLoc(std::string& v);
    MRAStatusEnum getPowerSupplyRedundancyGroupId(int& v);
    MRAStatusEnum getPowerSupplyPartNumber(std::string& v);
    MRAStatusEnum getPowerSupplySerialNumber(std::string& v);

    Logger _log;
    powerSupplyData _powerSupply;

private:
    void _read_sensor();
    void _get_extendedstatus();
};

class KAV_EXPORT PowerSupplyMRARedundancyDataObject : public AbstractMRADataObject {
public:
    PowerSupplyMRARedundancyDataObject() {}
    explicit PowerSupplyMRARedundancyDataObject(Logger& log);
    void setLog(Logger& log);
    void logData() override {}

    MRAStatusEnum getPowerSupplyRedundancyGroupId(int& v);
    MRAStatusEnum getPowerSupplyMinRequiredForRedundancy(int& v);
    MRAStatusEnum getPowerSupplyMaxSupportedForRedundancy(int& v);
    MRAStatusEnum getPowerSupplyMinRequiredForRedundancyToRun(int& v);
    MRAStatusEnum getPowerSupplyRedundancyState(powerSupplyRedundancyStateEnum& v);

    Logger _log;
    powerSupplyRedundancyData _powerSupplyRedundancy;

private:
    void _read_sensor();
};

class KAV_EXPORT PowerSupplyMRASubsystemDataObject : public AbstractMRADataObject {
public:
    PowerSupplyMRASubsystemDataObject() {}
    explicit PowerSupplyMRASubsystemDataObject(Logger& log);
    void setLog(Logger& log);
    void logData() override {}

    MRAStatusEnum getPowerSupplyMinRequiredToRun(int& v);
    MRAStatusEnum getPowerSupplyMaxPossible(int& v);
    MRAStatusEnum getPowerControllerPICFirmwareVersion(std::string& v);

    Logger _log;
    powerSupplySubsystemData _powerSupplySubsystem;
};

// The adapters' interfaces and their implementations over the one discovery.
class KAV_EXPORT PowerSupplyMRA : public KAVMRA::RecordAdapter<PowerSupplyMRADataObject> {};
class KAV_EXPORT PowerSupplySubsystemMRA : public KAVMRA::RecordAdapter<PowerSupplyMRASubsystemDataObject> {};
class KAV_EXPORT PowerSupplyRedundancyMRA : public KAVMRA::RecordAdapter<PowerSupplyMRARedundancyDataObject> {};

KAVMRA_TAPLINK_ADAPTER(PowerSupplyMRATaplink, PowerSupplyMRA, PowerSupplyMRADataObject)
KAVMRA_TAPLINK_ADAPTER(PowerSupplySubsystemMRATaplink, PowerSupplySubsystemMRA, PowerSupplyMRASubsystemDataObject)
KAVMRA_TAPLINK_ADAPTER(PowerSupplyRedundancyMRATaplink, PowerSupplyRedundancyMRA, PowerSupplyMRARedundancyDataObject)

KAV_EXPORT PowerSupplyMRA* powerSupplyMRAFactory(Logger& log);
KAV_EXPORT PowerSupplyRedundancyMRA* powerSupplyRedundancyMRAFactory(Logger& log);
KAV_EXPORT PowerSupplySubsystemMRA* powerSupplySubsystemMRAFactory(Logger& log);

#endif

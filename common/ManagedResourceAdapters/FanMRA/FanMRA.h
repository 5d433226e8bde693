/*
 * Declares the fan, redundancy group and subsystem records, the data objects that wrap them, and
 * the adapters that iterate over them. A caller gets an adapter from a factory, passes its own
 * data object to getFirstData() and getNextData(), and then queries that object. Getters return a
 * status and put the value in their argument. A data object may outlive its adapter: its stored
 * fields stay readable, while live reads depend on the discovery number in the record.
 */
#ifndef KAV_FANMRA_H
#define KAV_FANMRA_H
// Fans, cooling redundancy groups and the cooling subsystem, from the
// management processor's sensor data records. One handle and one discovery
// serve every adapter of the process; speeds and states are read live.

#include <string>

#include "KAVExport.h"
#include "Logger.h"
#include "ManagedResourceAdapters/AbstractMRA.h"
#include "ManagedResourceAdapters/MRA.h"
#include "ManagedResourceAdapters/MRAIteration.h"
#include "taplink.h"

enum fanTypeEnum : uint32_t {
    fanUnknown = 0,
    fanCPU = 1,
    fanChassis = 2,
    fanPowerSupply = 3,
    fanMemoryBoard = 4,
    fanSoftwareDefined = 5
};
// Zero means that no valid status could be read. fanNotPresent is a real answer, so getFanStatus()
// returns it with success.
enum fanStatusEnum : uint32_t { fanIllegal_Status = 0, fanOK = 1, fanDegraded = 2, fanFailed = 3, fanNotPresent = 4 };
enum fanStateEnum : uint32_t { fanEnabled = 0, fanDisabled = 1 };
enum fanRedundancyStateEnum : uint32_t {
    fanIllegal_State = 0,
    fanFullyRedundant = 1,
    fanDegradedRedundancyFailure = 2,
    fanNonRedundant = 3,
    fanOverallFailure = 4
};

// One discovered fan. The defaults describe a fan about which nothing is known, so discovery fills
// in only what the sensor records tell.
struct fanData {
    int id = -1;
    fanTypeEnum type = fanUnknown;
    int speed = 0;
    float percent_speed = 0;
    // Speed and percentage carry separate flags because a sensor reports in one unit at most; a
    // stored 0 is a reading only when its flag is false.
    bool speed_unknown = true;
    bool percent_speed_unknown = true;
    fanStatusEnum status = fanIllegal_Status;
    bool canStateBeChanged = false;
    fanStateEnum enabledState = fanEnabled;
    bool supportsVariableSpeed = true;
    bool hotPluggable = false;
    // The value -1 means the fan is in no group; group numbers made from associations start at 0,
    // so 0 is a valid group.
    int redundancyGroupId = -1;
    // Tells whether hotPluggable was decoded from an extension. Without one, fanHotPluggable()
    // reports not available instead of a plain false.
    bool sdrExtensionExists = false;
    std::string name;
    physloc_t physLoc = BMC_physloc_NULL;
    // Index into the handle's sensor table, with -1 for none. It has meaning only together with
    // the discovery number, since a new discovery may order the sensors differently.
    int RecID = -1;
    int SpeedRecID = -1;
    std::string EntityID;
    // The discovery the record came from: a live read is made only while
    // the handle of that same discovery is open.
    unsigned long discovery = 0;
};

static_assert(fanIllegal_State == 0, "a group record starts in the illegal state");
using fanRedundancyData = KAVMRA::RedundancyGroupData<fanRedundancyStateEnum>;

struct fanSubsystemData {
    // The sum of ungrouped fans and each group's to-run number, not a count of fans present.
    int minRequiredToRun = 0;
    int maxPossible = 0;
};

// Holds its own copy of a fan record, so objects can be copied and kept in containers. Status and
// speed calls update that copy from the sensor; two copies of one fan do not see each other's
// readings.
class KAV_EXPORT FanMRADataObject : public AbstractMRADataObject {
public:
    FanMRADataObject() {}
    explicit FanMRADataObject(Logger& log);
    void setLog(Logger& log);
    void logData() override {}

    MRAStatusEnum getFanID(int& v);
    MRAStatusEnum getFanName(std::string& v);
    MRAStatusEnum getFanType(fanTypeEnum& v);
    MRAStatusEnum getFanSpeed(int& v);
    MRAStatusEnum getFanPercentSpeed(float& v);
    MRAStatusEnum getFanStatus(fanStatusEnum& v);
    MRAStatusEnum canFanStateBeChanged(bool& v);
    MRAStatusEnum getFanEnabledState(fanStateEnum& v);
    MRAStatusEnum setFanEnabledState(fanStateEnum v);
    MRAStatusEnum fanSupportsVariableSpeed(bool& v);
    MRAStatusEnum fanHotPluggable(bool& v);
    MRAStatusEnum getPhysLocStr(std::string& v);
    MRAStatusEnum getPhysLoc(physloc_t& v);
    MRAStatusEnum getFanRedundancyGroupId(int& v);

    Logger _log;
    // Public so that the list iteration, which is given this member's name, can fill it.
    fanData _fan;

private:
    void _read_sensor();
};

class KAV_EXPORT FanMRARedundancyDataObject : public AbstractMRADataObject {
public:
    FanMRARedundancyDataObject() {}
    explicit FanMRARedundancyDataObject(Logger& log);
    void setLog(Logger& log);
    void logData() override {}

    MRAStatusEnum getFanRedundancyGroupId(int& v);
    MRAStatusEnum getFanMinRequiredForRedundancy(int& v);
    MRAStatusEnum getFanMaxSupportedForRedundancy(int& v);
    MRAStatusEnum getFanMinRequiredForRedundancyToRun(int& v);
    // The one getter here that reads a sensor; the group's numbers are fixed at discovery.
    MRAStatusEnum getFanRedundancyState(fanRedundancyStateEnum& v);

    Logger _log;
    fanRedundancyData _fanRedundancy;

private:
    void _read_sensor();
};

class KAV_EXPORT FanMRASubsystemDataObject : public AbstractMRADataObject {
public:
    FanMRASubsystemDataObject() {}
    explicit FanMRASubsystemDataObject(Logger& log);
    void setLog(Logger& log);
    void logData() override {}

    MRAStatusEnum getFanMinRequiredToRun(int& v);
    MRAStatusEnum getFanMaxPossible(int& v);

    Logger _log;
    // A copy of the totals, unaffected by a later discovery.
    fanSubsystemData _fanSubsystem;
};

// The adapters' interfaces and their implementations over the one discovery.
class KAV_EXPORT FanMRA : public KAVMRA::RecordAdapter<FanMRADataObject> {};
class KAV_EXPORT FanRedundancyMRA : public KAVMRA::RecordAdapter<FanMRARedundancyDataObject> {};
class KAV_EXPORT FanSubsystemMRA : public KAVMRA::RecordAdapter<FanMRASubsystemDataObject> {};

// Each implementation adds an _initialize() that resets its iteration and joins the shared handle;
// its constructor calls it.
KAVMRA_TAPLINK_ADAPTER(FanMRATaplink, FanMRA, FanMRADataObject, void _initialize();)
KAVMRA_TAPLINK_ADAPTER(FanRedundancyMRATaplink, FanRedundancyMRA, FanMRARedundancyDataObject, void _initialize();)
KAVMRA_TAPLINK_ADAPTER(FanSubsystemMRATaplink, FanSubsystemMRA, FanMRASubsystemDataObject, void _initialize();)

KAV_EXPORT FanMRA* fanMRAFactory(Logger& log);
KAV_EXPORT FanRedundancyMRA* fanRedundancyMRAFactory(Logger& log);
KAV_EXPORT FanSubsystemMRA* fanSubsystemMRAFactory(Logger& log);

#endif

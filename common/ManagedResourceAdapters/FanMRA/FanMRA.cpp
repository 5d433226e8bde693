/*
 * Builds the process's list of fans, redundancy groups and cooling totals from the management
 * processor's sensor records, and reads fan state live afterwards. The first adapter constructed
 * opens the handle and runs discover(); later ones only raise the reference count, and destruction
 * passes through _common_destructor(). Iteration fills data objects from the shared lists, and
 * each object then keeps its own record. The status, speed and redundancy state getters go back to
 * the sensor through _read_sensor(), under _initializeMutex and only for a record of the current
 * discovery. The other getters answer from the stored record.
 */
#include "FanMRA.h"

#include <cstring>
#include <pthread.h>
#include <vector>

#include "AutoMutex.h"
#include "ManagedResourceAdapters/MRAIteration.h"
#include "ManagedResourceAdapters/SensorDiscovery.h"

namespace {

// One handle and one discovery per process, shared by every adapter.
BMC_t _bmc_structure;
// Null while no handle is open; otherwise it points at _bmc_structure. _common_initialize() uses
// it to decide between opening and merely counting.
BMC_t* _bmc = nullptr;
int _bmc_refcount = 0;
std::vector<fanData> _fans;
std::vector<fanRedundancyData> _fansRedundancy;
fanSubsystemData _fansSubsystem;
pthread_mutex_t _initializeMutex = PTHREAD_MUTEX_INITIALIZER;
// Counts discoveries; a record is read live only against its own.
unsigned long _discovery = 0;

// Classifies by the raw first byte of the location before looking at its source field. Bytes from
// 0xA0 upwards give fanUnknown whatever the source field holds.
fanTypeEnum typeFromLocation(const physloc_t& l)
{
    uint8_t first = *reinterpret_cast<const uint8_t*>(&l);
    if (first >= 0xA0)
        return fanUnknown;
    switch (l.source) {
    case 1: case 2: return fanCPU;   // processor, processor cache
    case 4: return fanPowerSupply;   // power
    case 6: return fanChassis;       // platform
    case 7: case 9: return fanMemoryBoard; // memory, cell
    default: return fanUnknown;
    }
}

// Returns the first record with this id. The pointer goes into _fans, so it holds only until the
// next push_back; discover() looks it up anew for each sensor.
fanData* findFan(int id)
{
    for (fanData& f : _fans)
        if (f.id == id)
            return &f;
    return nullptr;
}

// Appends one record for sensor index i. kindA allows the id, group and hot-plug bit to come from
// the extension; without an extension the entity instance serves as id, even if kindA is set.
void addFan(const SDR_entry_t& sdr, int i, bool kindA)
{
    fanData f;
    ++_fansSubsystem.maxPossible;
    // The length is bounded because a name that fills its field need not end in a NUL.
    f.name = std::string(sdr.Name, strnlen(sdr.Name, sizeof sdr.Name));
    f.physLoc = sdr.physloc;
    // Both indexes start at the sensor that created the record; discover() can later point one of
    // them at another sensor of the same fan.
    f.RecID = f.SpeedRecID = i;
    f.discovery = _discovery;
    if (kindA && sdr.pSDRX != nullptr) {
        f.sdrExtensionExists = true;
        // The id sits in the upper six bits of the byte: 0x04 gives 4 >> 2 = 1.
        f.id = sdr.pSDRX->FeatureDescriptor[6] >> 2;
        // A fan with no group (-1) counts itself as required to run. A grouped fan is left out
        // here, because its group adds its own to-run number in discover().
        f.redundancyGroupId = KAVMRA::memberGroup(*sdr.pSDRX);
        if (f.redundancyGroupId == -1)
            ++_fansSubsystem.minRequiredToRun;
        f.hotPluggable = (sdr.pSDRX->FeatureDescriptor[1] & 0x04) != 0;
    } else {
        f.sdrExtensionExists = false;
        f.id = sdr.EntityInst;
        f.redundancyGroupId = -1;
        ++_fansSubsystem.minRequiredToRun;
        f.hotPluggable = false;
    }
    // A virtual name overrides both the location type and the hot-plug bit, so this check has to
    // come after the extension is decoded.
    if (KAVMRA::nameIsVirtual(f.name)) {
        f.type = fanSoftwareDefined;
        f.hotPluggable = false;
    } else {
        f.type = typeFromLocation(f.physLoc);
    }
    _fans.push_back(f);
}

// Rebuilds the lists in two passes; the caller holds _initializeMutex and has set _bmc. The first
// pass collects fans and descriptor groups. The second matches associations to fans, so it needs
// the complete fan list.
void discover()
{
    // Without this reset findFan() would match records of the previous discovery and the totals
    // would add up across discoveries.
    _fans.clear();
    _fansRedundancy.clear();
    _fansSubsystem = fanSubsystemData();
    // Raised before any record is stamped, so the first discovery is number 1 and differs from the
    // 0 of a default-constructed record.
    ++_discovery;
    int n = _bmc->Sensors != nullptr ? _bmc->nSensors : 0;
    for (int i = 0; i < n; ++i) {
        const SDR_entry_t& s = _bmc->Sensors[i];
        // Leaves out sensors whose descriptor starts with 0x10 and has a nonzero byte 6, such as
        // "10 00 00 00 00 00 01 00". They neither become a fan nor count in the totals.
        if (s.pSDRX != nullptr && s.pSDRX->FeatureDescriptor[0] == 0x10 && s.pSDRX->FeatureDescriptor[6] != 0)
            continue;
        if ((s.RecType != SDR_RECTYPE_FULL && s.RecType != SDR_RECTYPE_COMPACT) || s.s.SensorType != 4)
            continue;
        // Matches the entity instance against ids already recorded. A fan added from its extension
        // is therefore joined by a later sensor only if that sensor's instance equals the
        // extension's id.
        fanData* f = findFan(s.EntityInst);
        switch (s.s.EvRdType) {
        case 0x0A: addFan(s, i, true); break;
        // A threshold sensor of a known fan only supplies SpeedRecID; on its own it becomes a fan,
        // and RecID then points at it as well.
        case 0x01:
            if (f != nullptr)
                f->SpeedRecID = i;
            else
                addFan(s, i, false);
            break;
        // A known fan keeps its record unchanged; the sensor matters only when it is the first one
        // seen for that instance.
        case 0x05:
            if (f == nullptr)
                addFan(s, i, false);
            break;
        case 0x06: case 0x00: case 0x07:
            if (f != nullptr)
                f->RecID = i;
            else
                addFan(s, i, false);
            break;
        case 0x0B: {
            fanRedundancyData g;
            // Only a descriptor accepted as a group is stored, and its to-run number stands in for
            // the member fans that addFan() did not count.
            if (KAVMRA::descriptorGroup(s, i, g)) {
                g.discovery = _discovery;
                _fansSubsystem.minRequiredToRun += g.minRequiredForRedundancyToRun;
                _fansRedundancy.push_back(g);
            }
            break;
        }
        default: break;
        }
    }
    // Cooling-device redundancy sensors and the association records that
    // name their fans.
    int g = 0;
    // A null SDR table counts as empty, so the association loop finds nothing and the fans stay as
    // the first pass left them.
    int nsdr = _bmc->SDR != nullptr ? _bmc->nSDRs : 0;
    for (int i = 0; i < n; ++i) {
        const SDR_entry_t& s = _bmc->Sensors[i];
        if ((s.RecType != SDR_RECTYPE_FULL && s.RecType != SDR_RECTYPE_COMPACT) || s.s.SensorType != 0x0A ||
            (s.s.EvRdType != 0x0B && s.s.EvRdType != 0x07))
            continue;
        for (int k = 0; k < nsdr; ++k) {
            const SDR_entry_t& ea = _bmc->SDR[k];
            // The top bit of the sensor's instance is masked off before the comparison: instance
            // 129 is 0x81, and 0x81 & 0x7F = 1, which matches an association for instance 1.
            if (ea.RecType != SDR_RECTYPE_ENTITY_ASSOC || ea.EntityID != s.EntityID ||
                ea.EntityInst != (s.EntityInst & 0x7F))
                continue;
            int t = KAVMRA::claimMembers(ea, _bmc->Sensors, _fans, g);
            // Claimed fans were counted singly as required, so they are taken out before the
            // group's number goes in. Three ungrouped fans with two claimed give 3 - 2 + 1 = 2.
            _fansSubsystem.minRequiredToRun -= t;
            if (t > 0) {
                fanRedundancyData grp;
                grp.redundancyGroupId = g;
                // A group can lose one fan, but at least one must run: t = 3 gives 2, t = 2 gives
                // 1 and t = 1 also gives 1.
                grp.minRequiredForRedundancy = grp.minRequiredForRedundancyToRun = t > 1 ? t - 1 : 1;
                grp.maxSupportedForRedundancy = t;
                grp.RecID = i;
                grp.discovery = _discovery;
                _fansSubsystem.minRequiredToRun += grp.minRequiredForRedundancyToRun;
                _fansRedundancy.push_back(grp);
                // The number advances only when fans were claimed, so an association that matches
                // no fan leaves no gap in the group ids.
                ++g;
            }
        }
    }
    // Runs last because it takes both finished lists, with the groups of either pass in place.
    KAVMRA::countMembers(_fans, _fansRedundancy);
}

// Opens the handle for the first adapter and counts a share for later ones. The mutex is held
// through discovery, so a second adapter cannot see half-filled lists. After a failed open _bmc
// stays null, and the next adapter tries again.
void _common_initialize(Logger& log)
{
    log.info("_common_initialize()");
    pthread_mutex_lock(&_initializeMutex);
    if (_bmc != nullptr) {
        ++_bmc_refcount;
        pthread_mutex_unlock(&_initializeMutex);
        return;
    }
    if (BMC_open(&_bmc_structure, 0, 98) != 0) {
        // Records of an earlier discovery belong to a handle that is gone:
        // without a processor there are no fans.
        if (_bmc_refcount == 0) {
            _fans.clear();
            _fansRedundancy.clear();
            _fansSubsystem = fanSubsystemData();
        }
        pthread_mutex_unlock(&_initializeMutex);
        return;
    }
    ++_bmc_refcount;
    // Must be set before discover(), which reads the sensor tables through _bmc.
    _bmc = &_bmc_structure;
    discover();
    pthread_mutex_unlock(&_initializeMutex);
}

void _common_destructor() { KAVMRA::releaseHandle(_initializeMutex, _bmc_refcount, _bmc); }

// Called with the library mutex held.
const SDR_entry_t* liveSensor(int rec, unsigned long d) { return KAVMRA::liveSensor(_bmc, _discovery, rec, d); }

} // namespace

// ---- data objects -------------------------------------------------------------

KAVMRA_DATA_OBJECT_LOG(FanMRADataObject)

void FanMRADataObject::_read_sensor()
{
    IPMI_sensor_values_t v;
    // Starts as a failure, so a record without a sensor or from another discovery takes the same
    // error path as a failed read.
    int rc = -22;
    uint8_t evrd = 0, unitsBase = 0, unitsFlags = 0, num = 0;
    if (_fan.RecID != -1) {
        // The lock spans both the check and the read, so the handle cannot be released in between.
        // The sensor's fields are copied out because s is not used once the lock is gone.
        KAV::AutoMutex lock(&_initializeMutex);
        const SDR_entry_t* s = liveSensor(_fan.RecID, _fan.discovery);
        if (s != nullptr) {
            rc = BMC_sensor_read(_bmc, s, &v);
            evrd = s->s.EvRdType;
            unitsBase = s->s.UnitsBase;
            unitsFlags = s->s.UnitsFlags;
            num = s->s.SensorNum;
        }
    }
    if (rc != 0) {
        _log.error("_read_sensor: BMC_sensor_read() return %d\n", rc);
        // A return of -11 is a valid answer, fanNotPresent, which getFanStatus() reports with
        // success. Other failures give the illegal status, which it reports as not available.
        _fan.status = rc == -11 ? fanNotPresent : fanIllegal_Status;
        _fan.percent_speed = 0;
        _fan.percent_speed_unknown = true;
        return;
    }
    uint16_t m = v.MaskedStates;
    // Logs the raw bits and yields the illegal status, so it can stand as the last arm of the
    // conditional chains below.
    auto unexpected = [&]() {
        _log.warn("Unexpected MaskedStates value 0x%X for sensor # 0x%02X, at %s:%d\n", m, num, __FILE__, __LINE__);
        return fanIllegal_Status;
    };
    switch (evrd) {
    case 0x05:
        _fan.status = (m & 0x01) ? fanOK : (m & 0x02) ? fanFailed : unexpected();
        break;
    case 0x0A:
        // The order sets the priority when several bits are set: 0x110 is not present rather than
        // failed, and 0x41 is degraded rather than OK.
        _fan.status = (m & 0x100)  ? fanNotPresent
                      : (m & 0x10) ? fanFailed
                      : (m & 0x40) ? fanDegraded
                      : (m & 0x09) ? fanOK
                                   : unexpected();
        break;
    case 0x01:
        // Threshold bits: 0xFB8 covers bits 3 to 5 and 7 to 11, 0x45 covers bits 0, 2 and 6. A
        // mask of 8 is failed, 4 is degraded and 0 is OK; bit 1 alone gives the illegal status
        // without a warning.
        _fan.status = (m & 0xFB8) ? fanFailed : (m & 0x45) ? fanDegraded : m == 0 ? fanOK : fanIllegal_Status;
        break;
    default: _fan.status = unexpected(); break;
    }
    // The unit decides which of the two speeds this reading supplies. Base unit 18 is checked
    // first and is stored as whole revolutions per minute; otherwise the low flag bit marks a
    // percentage, kept unrounded.
    if (unitsBase == 18) {
        _fan.speed = static_cast<int>(v.Converted + 0.5f);
        _fan.speed_unknown = false;
    } else if (unitsFlags & 0x01) {
        _fan.percent_speed = v.Converted;
        _fan.percent_speed_unknown = false;
    } else {
        // A sensor with neither unit has no speed to offer. The status set above still stands, so
        // such a fan can be OK with its speed unavailable.
        _fan.speed = 0;
        _fan.percent_speed = 0;
        _fan.speed_unknown = _fan.percent_speed_unknown = true;
    }
}

// The last argument is the condition, written on the value v or the record, under which the getter
// reports the data as not available.
#define FAN_GET(Name, expr, Type, unavailable) KAVMRA_GETTER(FanMRADataObject, Name, Type, expr, unavailable)
FAN_GET(getFanID, _fan.id, int, v == -1 || v == 0)
FAN_GET(getFanName, _fan.name, std::string, v.empty())
FAN_GET(getFanType, _fan.type, fanTypeEnum, v == fanUnknown)
FAN_GET(canFanStateBeChanged, _fan.canStateBeChanged, bool, false)
FAN_GET(getFanEnabledState, _fan.enabledState, fanStateEnum, false)
FAN_GET(fanSupportsVariableSpeed, _fan.supportsVariableSpeed, bool, false)
FAN_GET(fanHotPluggable, _fan.hotPluggable, bool, !_fan.sdrExtensionExists)
FAN_GET(getPhysLoc, _fan.physLoc, physloc_t, false)
FAN_GET(getFanRedundancyGroupId, _fan.redundancyGroupId, int, v == -1)
#undef FAN_GET

MRAStatusEnum FanMRADataObject::getFanSpeed(int& v)
{
    // Reads the sensor on every call, so the speed is current. v is assigned even when the status
    // says not available, so callers must check the status.
    _read_sensor();
    v = _fan.speed;
    return _fan.speed_unknown ? MRA_STATUS_DATA_NOT_AVAILABLE : MRA_STATUS_SUCCESS;
}

MRAStatusEnum FanMRADataObject::getFanPercentSpeed(float& v)
{
    _read_sensor();
    v = _fan.percent_speed;
    return _fan.percent_speed_unknown ? MRA_STATUS_DATA_NOT_AVAILABLE : MRA_STATUS_SUCCESS;
}

MRAStatusEnum FanMRADataObject::getFanStatus(fanStatusEnum& v)
{
    _read_sensor();
    v = _fan.status;
    return v == fanIllegal_Status ? MRA_STATUS_DATA_NOT_AVAILABLE : MRA_STATUS_SUCCESS;
}

KAVMRA_SETTER(FanMRADataObject, setFanEnabledState, fanStateEnum, _fan.enabledState)

MRAStatusEnum FanMRADataObject::getPhysLocStr(std::string& v)
{
    char buf[BMC_PHYSLOC_STRLEN] = {0};
    BMC_physloc_to_str(&_fan.physLoc, buf);
    v = std::string(buf, strnlen(buf, sizeof buf));
    return MRA_STATUS_SUCCESS;
}


KAVMRA_DATA_OBJECT_LOG(FanMRARedundancyDataObject)

void FanMRARedundancyDataObject::_read_sensor()
{
    IPMI_sensor_values_t v;
    // As for a fan, the failing start value covers a group whose handle is closed or whose
    // discovery is over.
    int rc = -22;
    uint8_t evrd = 0, num = 0;
    {
        KAV::AutoMutex lock(&_initializeMutex);
        const SDR_entry_t* s = liveSensor(_fanRedundancy.RecID, _fanRedundancy.discovery);
        if (s != nullptr) {
            rc = BMC_sensor_read(_bmc, s, &v);
            evrd = s->s.EvRdType;
            num = s->s.SensorNum;
        }
    }
    if (rc != 0) {
        _log.error("_read_sensor: BMC_sensor_read() return %d\n", rc);
        _fanRedundancy.redundancyState = fanIllegal_State;
        return;
    }
    uint16_t m = v.MaskedStates;
    fanRedundancyStateEnum st = fanIllegal_State;
    if (evrd == 0x0B) {
        // Full redundancy needs bit 0 alone. With other bits the failure masks decide in order:
        // 0x21 is an overall failure, 0x02 non-redundant and 0x04 degraded.
        st = m == 1 ? fanFullyRedundant
             : (m & 0x20) ? fanOverallFailure
             : (m & 0x1A) ? fanNonRedundant
             : (m & 0xC4) ? fanDegradedRedundancyFailure
                          : fanIllegal_State;
    } else if (evrd == 0x07) {
        // The same states are coded by severity here, so the masks differ: 4 falls in 0x24 and is
        // non-redundant, 2 falls in 0x12 and is degraded.
        st = m == 1 ? fanFullyRedundant
             : (m & 0x48) ? fanOverallFailure
             : (m & 0x24) ? fanNonRedundant
             : (m & 0x12) ? fanDegradedRedundancyFailure
                          : fanIllegal_State;
    } else {
        _log.warn("Unexpected Event Reading Type 0x%X: MaskedStates=0x%X, at %s:%d\n", evrd, m, __FILE__, __LINE__);
        _fanRedundancy.redundancyState = fanIllegal_State;
        return;
    }
    if (st == fanIllegal_State)
        _log.warn("Unexpected MaskedStates value 0x%X for sensor # 0x%02X, at %s:%d\n", m, num, __FILE__, __LINE__);
    _fanRedundancy.redundancyState = st;
}

#define FAN_GROUP_GET(Name, field) KAVMRA_GETTER(FanMRARedundancyDataObject, Name, int, _fanRedundancy.field, false)
FAN_GROUP_GET(getFanRedundancyGroupId, redundancyGroupId)
FAN_GROUP_GET(getFanMinRequiredForRedundancy, minRequiredForRedundancy)
FAN_GROUP_GET(getFanMaxSupportedForRedundancy, maxSupportedForRedundancy)
FAN_GROUP_GET(getFanMinRequiredForRedundancyToRun, minRequiredForRedundancyToRun)
#undef FAN_GROUP_GET

MRAStatusEnum FanMRARedundancyDataObject::getFanRedundancyState(fanRedundancyStateEnum& v)
{
    _read_sensor();
    v = _fanRedundancy.redundancyState;
    return v == fanIllegal_State ? MRA_STATUS_DATA_NOT_AVAILABLE : MRA_STATUS_SUCCESS;
}

// The subsystem object carries only the totals and makes no sensor read. A total of 0, as when no
// processor answered, is reported as not available.
KAVMRA_DATA_OBJECT_LOG(FanMRASubsystemDataObject)

KAVMRA_GETTER(FanMRASubsystemDataObject, getFanMinRequiredToRun, int, _fanSubsystem.minRequiredToRun, v == 0)
KAVMRA_GETTER(FanMRASubsystemDataObject, getFanMaxPossible, int, _fanSubsystem.maxPossible, v == 0)

// ---- adapters -------------------------------------------------------------------

#define FAN_ADAPTER_LIFECYCLE(Class)                                                                             \
    Class::Class(Logger& log) : _log(log), _iterationNumber(0)                                                   \
    {                                                                                                            \
        _log.appendLogSource(":" #Class);                                                                        \
        _log.info("cxtor()");                                                                                    \
        _initialize();                                                                                           \
    }                                                                                                            \
    Class::~Class() { _common_destructor(); }                                                                    \
    void Class::_initialize()                                                                                    \
    {                                                                                                            \
        _iterationNumber = 0;                                                                                    \
        _log.info("_initialize()");                                                                              \
        _common_initialize(_log);                                                                                \
    }

FAN_ADAPTER_LIFECYCLE(FanMRATaplink)
FAN_ADAPTER_LIFECYCLE(FanRedundancyMRATaplink)
FAN_ADAPTER_LIFECYCLE(FanSubsystemMRATaplink)
#undef FAN_ADAPTER_LIFECYCLE

KAVMRA_LIST_ITERATION(FanMRATaplink, FanMRADataObject, _fans, _fan)
KAVMRA_LIST_ITERATION(FanRedundancyMRATaplink, FanMRARedundancyDataObject, _fansRedundancy, _fanRedundancy)
KAVMRA_SINGLE_ITERATION(FanSubsystemMRATaplink, FanMRASubsystemDataObject, _fansSubsystem, _fanSubsystem)

FanMRA* fanMRAFactory(Logger& log) { return new FanMRATaplink(log); }
// The caller owns the new adapter. Its constructor joins or opens the shared handle, and deleting
// it gives that share back.
FanRedundancyMRA* fanRedundancyMRAFactory(Logger& log) { return new FanRedundancyMRATaplink(log); }
FanSubsystemMRA* fanSubsystemMRAFactory(Logger& log) { return new FanSubsystemMRATaplink(log); }

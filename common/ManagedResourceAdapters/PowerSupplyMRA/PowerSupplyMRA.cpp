#include "PowerSupplyMRA.h"

#include <cstdio>
#include <cstring>
#include <pthread.h>
#include <vector>

#include "AutoMutex.h"
#include "KAVModelIds.h"
#include "ManagedResourceAdapters/EntityAssociation.h"
#include "ManagedResourceAdapters/MRAIteration.h"
#include "ManagedResourceAdapters/SensorDiscovery.h"
#include "PowerSupplySmBios.h"
#include "PowerMeterSMIF.h"

namespace {

// One handle and one discovery per process, shared by every adapter.
BMC_t _bmc_structure;
BMC_t* _bmc = nullptr;
int _bmc_refcount = 0;
std::vector<powerSupplyData> _powerSupply;
std::vector<powerSupplyRedundancyData> _powerSupplyRedundancy;
powerSupplySubsystemData _powerSupplySubsystem;
pthread_mutex_t _initializeMutex = PTHREAD_MUTEX_INITIALIZER;
// Counts discoveries; a record is read live only against its own.
unsigned long _discovery = 0;

std::string sdrName(const SDR_entry_t& s)
{
    return std::string(s.Name, strnlen(s.Name, sizeof s.Name));
}

std::string fruText(const FRU_item_t& it)
{
    size_t n = it.TL & 0x3F;
    if (n > sizeof it.text)
        n = sizeof it.text;
    return std::string(it.text, strnlen(it.text, n));
}

// Reads the supply's FRU; true when the read succeeded. Part and serial
// number are handed back when asked for.
bool readFru(Logger& log, const SDR_entry_t& s, std::string* part, std::string* serial)
{
    FRU_entry_t fru;
    memset(&fru, 0, sizeof fru);
    int id = BMC_FRU_match(_bmc, s.EntityID, s.EntityInst, 16, 0);
    int rc = BMC_FRU_read(&_bmc_structure, id, 255, &fru);
    if (rc != 0) {
        log.info("BMC_FRU_read returned error code %x: %s\n", static_cast<unsigned>(rc), BMC_strerror(rc));
    } else if (part != nullptr) {
        if ((fru.ipmi.BoardPartNumber.TL & 0x3F) != 0)
            *part = fruText(fru.ipmi.BoardPartNumber);
        if ((fru.ipmi.BoardSerialNumber.TL & 0x3F) != 0)
            *serial = fruText(fru.ipmi.BoardSerialNumber);
    }
    BMC_FRU_free(&fru);
    return rc == 0;
}

void addSupply(Logger& log, const SDR_entry_t& s, int i, const std::vector<PowerSupplySmBiosEntry>& smb)
{
    powerSupplyData p;
    p.name = sdrName(s);
    for (const PowerSupplySmBiosEntry& d : smb) {
        if (!d.deviceName.empty() && d.deviceName == p.name) {
            if (!d.partNumber.empty())
                p.partNumber = d.partNumber;
            if (!d.serialNumber.empty())
                p.serialNumber = d.serialNumber;
            break;
        }
    }
    ++_powerSupplySubsystem.maxPossible;
    p.type = KAVMRA::nameIsVirtual(p.name) ? SoftwareDefined : chassis;
    p.physLoc = s.physloc;
    char oem[8];
    snprintf(oem, sizeof oem, "%X", s.s.OEM);
    p.OEM = oem;
    if (s.pSDRX != nullptr) {
        p.sdrExtensionExists = true;
        p.id = s.pSDRX->FeatureDescriptor[6] >> 2;
        p.redundancyGroupId = KAVMRA::memberGroup(*s.pSDRX);
        if (p.redundancyGroupId == -1)
            ++_powerSupplySubsystem.minRequiredToRun;
        p.hotPluggable = p.type != SoftwareDefined && (s.pSDRX->FeatureDescriptor[1] & 0x01) != 0;
        p.status = Illegal_Status;
    } else {
        p.id = s.EntityInst;
        p.status = readFru(log, s, &p.partNumber, &p.serialNumber) ? OK : NotPresent;
        p.sdrExtensionExists = false;
        p.redundancyGroupId = -1;
        ++_powerSupplySubsystem.minRequiredToRun;
        p.hotPluggable = false;
    }
    p.RecID = i;
    p.totalOutputPower = 0;
    p.power_unknown = true;
    p.extendedStatus = None;
    p.enabledState = PSEnabled;
    p.canStateBeChanged = false;
    p.discovery = _discovery;
    _powerSupply.push_back(p);
}

void _createPwrUnitRedundancyGroup(const SDR_entry_t& sensor, int i)
{
    uint8_t E = sensor.EntityID, I = static_cast<uint8_t>(sensor.EntityInst & 0x7F);
    int nsdr = _bmc->SDR != nullptr ? _bmc->nSDRs : 0;
    for (int k = 0; k < nsdr; ++k) {
        const SDR_entry_t& ea = _bmc->SDR[k];
        if (ea.RecType != SDR_RECTYPE_ENTITY_ASSOC || ea.EntityID != E)
            continue;
        if (ea.EntityInst != I && !KAVEA::containsEntity(ea, E, I))
            continue;
        int groupId = static_cast<int>(_powerSupplyRedundancy.size());
        int t = KAVMRA::claimMembers(ea, _bmc->Sensors, _powerSupply, groupId);
        _powerSupplySubsystem.minRequiredToRun -= t;
        if (t > 0) {
            powerSupplyRedundancyData g;
            g.redundancyGroupId = groupId;
            g.minRequiredForRedundancy = g.maxSupportedForRedundancy = t;
            g.minRequiredForRedundancyToRun = t > 1 ? t - 1 : 1;
            g.RecID = i;
            g.discovery = _discovery;
            _powerSupplySubsystem.minRequiredToRun += g.minRequiredForRedundancyToRun;
            _powerSupplyRedundancy.push_back(g);
        }
    }
}

void addGroups(const SDR_entry_t& s, int i)
{
    powerSupplyRedundancyData g;
    if (KAVMRA::descriptorGroup(s, i, g)) {
        g.discovery = _discovery;
        _powerSupplySubsystem.minRequiredToRun += g.minRequiredForRedundancyToRun;
        _powerSupplyRedundancy.push_back(g);
    } else if (s.pSDRX != nullptr || s.EntityID == 19) {
        _createPwrUnitRedundancyGroup(s, i);
    }
}

void discover(Logger& log)
{
    _powerSupply.clear();
    _powerSupplyRedundancy.clear();
    _powerSupplySubsystem.minRequiredToRun = 0;
    _powerSupplySubsystem.maxPossible = 0;
    ++_discovery;
    std::vector<PowerSupplySmBiosEntry> smbSupplies;
    powerSupplySmBiosEntries(log, smbSupplies);
    int n = _bmc->Sensors != nullptr ? _bmc->nSensors : 0;
    for (int i = 0; i < n; ++i) {
        const SDR_entry_t& s = _bmc->Sensors[i];
        if (s.s.SensorType != 8 && s.s.SensorType != 9)
            continue;
        if (s.EntityID == 10 && s.s.EvRdType == 0x6F)
            addSupply(log, s, i, smbSupplies);
        if (s.s.EvRdType == 0x0B)
            addGroups(s, i);
    }
    KAVMRA::countMembers(_powerSupply, _powerSupplyRedundancy);

    // Power controller firmware.
    std::string version = powerControllerSmBiosVersion(log);
    if (version.empty() || version == "0.0") {
        get_pic_version(log, _powerSupplySubsystem.PICFirmwareVersion);
        log.info("SMIF read firmware Version Used");
    } else {
        _powerSupplySubsystem.PICFirmwareVersion = version;
        log.info("SmBios read firmware Version Used");
    }
}

void _common_initialize(Logger& log)
{
    pthread_mutex_lock(&_initializeMutex);
    ++_bmc_refcount;
    if (_bmc != nullptr) {
        pthread_mutex_unlock(&_initializeMutex);
        return;
    }
    if (BMC_open(&_bmc_structure, 0, 98) != 0) {
        // Records of an earlier discovery belong to a handle that is gone:
        // without a processor there are no supplies.
        if (_bmc_refcount == 1) {
            _powerSupply.clear();
            _powerSupplyRedundancy.clear();
            _powerSupplySubsystem = powerSupplySubsystemData();
        }
        pthread_mutex_unlock(&_initializeMutex);
        return;
    }
    _bmc = &_bmc_structure;
    discover(log);
    pthread_mutex_unlock(&_initializeMutex);
}

void _common_destructor() { KAVMRA::releaseHandle(_initializeMutex, _bmc_refcount, _bmc); }

// Called with the library mutex held.
const SDR_entry_t* liveSensor(int rec, unsigned long d) { return KAVMRA::liveSensor(_bmc, _discovery, rec, d); }

} // namespace

// ---- supply records -----------------------------------------------------------------

KAVMRA_DATA_OBJECT_LOG(PowerSupplyMRADataObject)

void PowerSupplyMRADataObject::_read_sensor()
{
    KAV::AutoMutex lock(&_initializeMutex);
    powerSupplyData& p = _powerSupply;
    const SDR_entry_t* s = liveSensor(p.RecID, p.discovery);
    if (s == nullptr) {
        // The adapters are gone and with them the handle: nothing to read.
        p.status = Illegal_Status;
        p.power_unknown = true;
        p.totalOutputPower = 0;
        return;
    }
    bool present = false;
    if (_bmc->Cap.IANA == KAV::ModelIds::MakerIANA && _bmc->Cap.DeviceID >= 0x30 && _bmc->Cap.DeviceID <= 0x33)
        present = readFru(_log, *s, nullptr, nullptr);
    IPMI_sensor_values_t v;
    int rc = BMC_sensor_read(_bmc, s, &v);
    if (rc != 0) {
        _log.error("_read_sensor: BMC_sensor_read() return %d\n", rc);
        p.status = rc == -11 ? (present ? OK : NotPresent) : Illegal_Status;
        p.power_unknown = true;
        p.totalOutputPower = 0;
        return;
    }
    uint16_t m = v.MaskedStates;
    if (!present && !(m & 0x01))
        p.status = NotPresent;
    else if (m & 0x04)
        p.status = PredictiveFailure;
    else if (m & 0x08)
        p.status = ACInputLost;
    else if (m & 0x72)
        p.status = Failed;
    else if (present || m == 1)
        p.status = OK;
    else {
        _log.warn("Unexpected MaskedStates value 0x%X for sensor # 0x%02X, at %s:%d\n", m, s->s.SensorNum, __FILE__,
                  __LINE__);
        p.status = Illegal_Status;
    }
    bool analog = ((s->s.UnitsFlags >> 6) & 3) != 3;
    if ((s->RecType == SDR_RECTYPE_FULL || s->RecType == SDR_RECTYPE_COMPACT) && analog &&
        (s->s.EvRdType == 1 || (s->RecType == SDR_RECTYPE_FULL && (s->s.M != 0 || s->s.B != 0)))) {
        p.power_unknown = false;
        p.totalOutputPower = static_cast<uint32_t>(static_cast<int64_t>(v.Converted));
    }
}

void PowerSupplyMRADataObject::_get_extendedstatus()
{
    // Without the library mutex: each register read opens its own channel.
    SDR_Extension_entry_t copy;
    const SDR_Extension_entry_t* x = nullptr;
    uint32_t iana = 0;
    uint8_t dev = 0;
    {
        KAV::AutoMutex lock(&_initializeMutex);
        const SDR_entry_t* s = liveSensor(_powerSupply.RecID, _powerSupply.discovery);
        if (s == nullptr)
            return;
        iana = _bmc->Cap.IANA;
        dev = _bmc->Cap.DeviceID;
        if (s->pSDRX != nullptr) {
            copy = *s->pSDRX;
            x = &copy;
        }
    }
    bool supported = iana == KAV::ModelIds::MakerIANA && dev >= 0x11 && dev <= 0x13 && x != nullptr &&
                     (x->FeatureDescriptor[4] & 0x1F) != 0 && (x->FeatureDescriptor[1] & 0x02) != 0;
    if (!supported) {
        _log.info("Power supply %s doesn't support extended status", _powerSupply.name.c_str());
        if (x != nullptr) {
            _log.info("FeatureDescriptor[4] ps type = 0x%x", x->FeatureDescriptor[4] & 0x1F);
            _log.info("FeatureDescriptor[1] power meter = 0x%x", x->FeatureDescriptor[1] & 0x02);
        }
        return;
    }
    _log.info("Getting extended status for power supply %s", _powerSupply.name.c_str());
    int pstype = x->FeatureDescriptor[4] & 0x1F;
    uint8_t shutdownOff = x->FeatureDescriptor[2], warningOff = x->FeatureDescriptor[3];
    uint16_t addr = x->Interrogate[1];
    uint8_t engine = static_cast<uint8_t>(x->Interrogate[0] >> 6), primitive = x->Interrogate[0] & 0x3F;
    _log.info("pstype = %d shutdownoff = %d warningoff = %d addr = 0x%x engine = 0x%x, primitive = 0x%x", pstype,
              shutdownOff, warningOff, addr, engine, primitive);
    if (primitive == 0x18)
        engine = static_cast<uint8_t>(engine + 4);
    _log.info("ADJUST: addr = 0x%x engine = 0x%x", addr, engine);
    uint16_t S = 0, W = 0;
    if (pstype == 1 || pstype == 2) {
        bool (*rd)(Logger&, uint16_t, uint8_t, uint8_t, uint16_t&) = pstype == 1 ? rd_cacophon_reg : rd_groves_reg;
        if (!rd(_log, addr, engine, shutdownOff, S) || !rd(_log, addr, engine, warningOff, W))
            return;
    } else {
        _log.info("unrecognized power supply type %d, cannot read extended status", pstype);
    }
    struct Rule {
        bool shutdown;
        uint16_t mask;
        powerSupplyExtendedStatusEnum status;
    };
    static const Rule rules[] = {{true, 0x10, InputLoss},       {true, 0x01, Error},          {true, 0xC0, FanFailure},
                                 {true, 0x02, OverVoltage},     {true, 0x04, OverCurrent},    {true, 0x08, OverTemp},
                                 {false, 0x01, VoltageInHigh},  {false, 0x02, VoltageInLow},  {false, 0x04, VoltageOutHigh},
                                 {false, 0x08, VoltageOutLow},  {false, 0x10, InletTempHigh}, {false, 0x20, InternalTempHigh},
                                 {false, 0x40, VauxHigh},       {false, 0x80, VauxLow}};
    for (const Rule& r : rules) {
        if (((r.shutdown ? S : W) & r.mask) != 0) {
            _powerSupply.extendedStatus = r.status;
            return;
        }
    }
}

#define KAV_PSU_GET(Name, expr, Type, unavailable)                                                                 \
    KAVMRA_GETTER(PowerSupplyMRADataObject, Name, Type, expr, unavailable)
KAV_PSU_GET(getPowerSupplyID, _powerSupply.id, int, v == -1)
KAV_PSU_GET(getPowerSupplyName, _powerSupply.name, std::string, v.empty())
KAV_PSU_GET(getPowerSupplyType, _powerSupply.type, powerSupplyTypeEnum, v == Unknown)
KAV_PSU_GET(canPowerSupplyStateBeChanged, _powerSupply.canStateBeChanged, bool, false)
KAV_PSU_GET(getPowerSupplyEnabledState, _powerSupply.enabledState, powerSupplyStateEnum, false)
KAV_PSU_GET(powerSupplyHotPluggable, _powerSupply.hotPluggable, bool, !_powerSupply.sdrExtensionExists)
KAV_PSU_GET(getPhysLoc, _powerSupply.physLoc, physloc_t, false)
KAV_PSU_GET(getPhysLoc, _powerSupply.OEM, std::string, v.empty())
KAV_PSU_GET(getPowerSupplyRedundancyGroupId, _powerSupply.redundancyGroupId, int, v == -1)
KAV_PSU_GET(getPowerSupplyPartNumber, _powerSupply.partNumber, std::string, v.empty())
KAV_PSU_GET(getPowerSupplySerialNumber, _powerSupply.serialNumber, std::string, v.empty())
#undef KAV_PSU_GET

MRAStatusEnum PowerSupplyMRADataObject::getPowerSupplyTotalOutputPower(uint32_t& v)
{
    _read_sensor();
    v = _powerSupply.totalOutputPower;
    return _powerSupply.power_unknown ? MRA_STATUS_DATA_NOT_AVAILABLE : MRA_STATUS_SUCCESS;
}

MRAStatusEnum PowerSupplyMRADataObject::getPowerSupplyStatus(powerSupplyStatusEnum& v)
{
    _read_sensor();
    v = _powerSupply.status;
    return v == Illegal_Status ? MRA_STATUS_DATA_NOT_AVAILABLE : MRA_STATUS_SUCCESS;
}

MRAStatusEnum PowerSupplyMRADataObject::getPowerSupplyExtendedStatus(powerSupplyExtendedStatusEnum& v)
{
    _get_extendedstatus();
    v = _powerSupply.extendedStatus;
    return MRA_STATUS_SUCCESS;
}

KAVMRA_SETTER(PowerSupplyMRADataObject, setPowerSupplyEnabledState, powerSupplyStateEnum, _powerSupply.enabledState)

MRAStatusEnum PowerSupplyMRADataObject::getPhysLocStr(std::string& v)
{
    const physloc_t& l = _powerSupply.physLoc;
    char buf[32];
    snprintf(buf, sizeof buf, "%02X-%02X-%02X-%02X-%02X-%02X-%02X-%02X", l.cab, l.bay, l.ioc, l.cell, l.ext, l.slot,
             l.subslot, static_cast<unsigned>((l.source << 4) | l.detail));
    v = buf;
    return MRA_STATUS_SUCCESS;
}

// ---- group records --------------------------------------------------------------------

KAVMRA_DATA_OBJECT_LOG(PowerSupplyMRARedundancyDataObject)

void PowerSupplyMRARedundancyDataObject::_read_sensor()
{
    KAV::AutoMutex lock(&_initializeMutex);
    powerSupplyRedundancyData& g = _powerSupplyRedundancy;
    const SDR_entry_t* s = liveSensor(g.RecID, g.discovery);
    IPMI_sensor_values_t v;
    int rc = s != nullptr ? BMC_sensor_read(_bmc, s, &v) : -22;
    if (rc != 0) {
        _log.error("_read_sensor: BMC_sensor_read() return %d\n", rc);
        g.redundancyState = Illegal_State;
        return;
    }
    uint16_t m = v.MaskedStates;
    if (s->s.EvRdType != 0x0B) {
        _log.warn("Unexpected Event Reading Type 0x%X: MaskedStates=0x%X, at %s:%d\n", s->s.EvRdType, m, __FILE__,
                  __LINE__);
        g.redundancyState = Illegal_State;
        return;
    }
    if (m == 1)
        g.redundancyState = FullyRedundant;
    else if (m & 0x20)
        g.redundancyState = OverallFailure;
    else if (m & 0x1A)
        g.redundancyState = NonRedundant;
    else if (m & 0xC4)
        g.redundancyState = DegradedRedundancyFailure;
    else {
        _log.warn("Unexpected MaskedStates value 0x%X for sensor # 0x%02X, at %s:%d\n", m, s->s.SensorNum, __FILE__,
                  __LINE__);
        g.redundancyState = Illegal_State;
    }
}

#define KAV_PSR_GET(Name, field)                                                                                   \
    KAVMRA_GETTER(PowerSupplyMRARedundancyDataObject, Name, int, _powerSupplyRedundancy.field, false)
KAV_PSR_GET(getPowerSupplyRedundancyGroupId, redundancyGroupId)
KAV_PSR_GET(getPowerSupplyMinRequiredForRedundancy, minRequiredForRedundancy)
KAV_PSR_GET(getPowerSupplyMaxSupportedForRedundancy, maxSupportedForRedundancy)
KAV_PSR_GET(getPowerSupplyMinRequiredForRedundancyToRun, minRequiredForRedundancyToRun)
#undef KAV_PSR_GET

MRAStatusEnum PowerSupplyMRARedundancyDataObject::getPowerSupplyRedundancyState(powerSupplyRedundancyStateEnum& v)
{
    _read_sensor();
    v = _powerSupplyRedundancy.redundancyState;
    return v == Illegal_State ? MRA_STATUS_DATA_NOT_AVAILABLE : MRA_STATUS_SUCCESS;
}

// ---- subsystem record ---------------------------------------------------------------------

KAVMRA_DATA_OBJECT_LOG(PowerSupplyMRASubsystemDataObject)

#define KAV_PSS_GET(Name, expr, Type, unavailable)                                                                 \
    KAVMRA_GETTER(PowerSupplyMRASubsystemDataObject, Name, Type, expr, unavailable)
KAV_PSS_GET(getPowerSupplyMinRequiredToRun, _powerSupplySubsystem.minRequiredToRun, int, v == 0)
KAV_PSS_GET(getPowerSupplyMaxPossible, _powerSupplySubsystem.maxPossible, int, v == 0)
KAV_PSS_GET(getPowerControllerPICFirmwareVersion, _powerSupplySubsystem.PICFirmwareVersion, std::string, v.empty())
#undef KAV_PSS_GET

// ---- adapters -------------------------------------------------------------------------------

#define KAV_PSU_LIFECYCLE(Class, Source)                                                                           \
    Class::Class(Logger& log) : _log(log), _iterationNumber(0)                                                     \
    {                                                                                                              \
        _log.appendLogSource(":" Source);                                                                          \
        _log.info("cxtor()");                                                                                      \
        _common_initialize(_log);                                                                                  \
    }                                                                                                              \
    Class::~Class() { _common_destructor(); }
KAV_PSU_LIFECYCLE(PowerSupplyMRATaplink, "PowerSupplyMRA")
KAV_PSU_LIFECYCLE(PowerSupplySubsystemMRATaplink, "PowerSupplySubsystemMRA")
KAV_PSU_LIFECYCLE(PowerSupplyRedundancyMRATaplink, "PowerSupplyRedundancyMRA")
#undef KAV_PSU_LIFECYCLE

KAVMRA_LIST_ITERATION(PowerSupplyMRATaplink, PowerSupplyMRADataObject, _powerSupply, _powerSupply)
KAVMRA_LIST_ITERATION(PowerSupplyRedundancyMRATaplink, PowerSupplyMRARedundancyDataObject, _powerSupplyRedundancy,
                      _powerSupplyRedundancy)
KAVMRA_SINGLE_ITERATION(PowerSupplySubsystemMRATaplink, PowerSupplyMRASubsystemDataObject, _powerSupplySubsystem,
                        _powerSupplySubsystem)

PowerSupplyMRA* powerSupplyMRAFactory(Logger& log) { return new PowerSupplyMRATaplink(log); }
PowerSupplyRedundancyMRA* powerSupplyRedundancyMRAFactory(Logger& log)
{
    return new PowerSupplyRedundancyMRATaplink(log);
}
PowerSupplySubsystemMRA* powerSupplySubsystemMRAFactory(Logger& log) { return new PowerSupplySubsystemMRATaplink(log); }

#include "KAV_PowerSupply.h"

#include <cstdlib>
#include <vector>

#include "KAVPhysloc.h"
#include "KAVUtil.h"
#include "KAV_PowerSupplyIndication.h"
#include "ProviderClass.h"
#include "taplink.h"

using namespace CmpiCpp;

namespace KAV {

bool powerSupplyIsMk9Server = false;

const std::string KAV_PowerSupply::_name = "KAV_PowerSupply";
const std::string KAV_PowerSupplyModule::_name = "KAV_PowerSupplyModule";
const std::string KAV_PowerSupplySlot::_name = "KAV_PowerSupplySlot";
const std::string KAV_PowerSupplyLocation::_name = "KAV_PowerSupplyLocation";
const std::string KAV_PowerMeter::_name = "KAV_PowerMeter";
const std::string KAV_PowerControllerFirmware::_name = "KAV_PowerControllerFirmware";

namespace {

CmpiBroker broker()
{
    return CmpiBroker(KAVUtil::getBroker());
}

struct StatusRow {
    CMPIUint16 operational;
    const char* description;
    CMPIUint16 health;
    const char* status;
};

// The status of a supply and of its module, from the cached status.
StatusRow statusRow(powerSupplyStatusEnum s)
{
    switch (s) {
    case OK: return {2, "Power Supply is operating properly", 5, "OK"};
    case Degraded: return {3, "Power Supply is degraded", 10, "Degraded"};
    case Failed:
    case ACInputLost: return {6, "Power Supply has failed", 20, "Error"};
    case PredictiveFailure: return {3, "Power Supply is degraded, it is predicted to fail", 10, "Degraded"};
    default: return {0, "Power Supply status is unknown", 0, "Unknown"};
    }
}

const char* placement(PowerSupplyMRADataObject& rec)
{
    powerSupplyTypeEnum t = Unknown;
    if (rec.getPowerSupplyType(t) != MRA_STATUS_SUCCESS)
        return "Unknown. ";
    return t == chassis ? "Chassis. " : t == SoftwareDefined ? "Software Defined. " : "Unknown. ";
}

CmpiArray uint16Array(std::initializer_list<CMPIUint16> values)
{
    CmpiArray a = makeCmpiArray(broker(), static_cast<unsigned>(values.size()), CMPI_uint16);
    unsigned i = 0;
    for (CMPIUint16 v : values)
        a.setElementAt(i++, v);
    return a;
}

CmpiArray stringArray(std::initializer_list<std::string> values)
{
    CmpiArray a = makeCmpiArray(broker(), static_cast<unsigned>(values.size()), CMPI_string);
    unsigned i = 0;
    for (const std::string& v : values)
        a.setElementAt(i++, v);
    return a;
}

void addNames(CmpiInstance& inst, const std::string& text)
{
    inst.addProperty("Name", text);
    inst.addProperty("Caption", text);
    inst.addProperty("ElementName", text);
}

void addConstantStatus(CmpiInstance& inst, const std::string& description)
{
    inst.addProperty("HealthState", static_cast<CMPIUint16>(5));
    inst.addProperty("Status", "OK");
    inst.addProperty("OperationalStatus", uint16Array({2}));
    inst.addProperty("StatusDescriptions", stringArray({description}));
}

void addEnabledStates(CmpiInstance& inst)
{
    inst.addProperty("EnabledState", static_cast<CMPIUint16>(5));
    inst.addProperty("RequestedState", static_cast<CMPIUint16>(12));
    inst.addProperty("EnabledDefault", static_cast<CMPIUint16>(2));
}

const char* const extendedNames[] = {"Error",         "OverVoltage",   "OverCurrent",    "OverTemp",
                                     "InputLoss",     "FanFailure",    "VoltageInHigh",  "VoltageInLow",
                                     "VoltageOutHigh", "VoltageOutLow", "InletTempHigh", "InternalTempHigh",
                                     "VauxHigh",      "VauxLow"};

} // namespace

// ---- shared -------------------------------------------------------------------

PowerRecordElement::PowerRecordElement(const std::string& className, Logger& log, const std::string& nameSpace,
                                       int id, const PowerSupplyMRADataObject& rec)
    : _className(className), _nameSpace(nameSpace), _log(classLogger(log, className)), _id(id),
      _powerSupplyMRADataObject(rec), _identityKnown(false)
{
    _log.info("cxtor()");
}

PowerRecordElement::~PowerRecordElement()
{
    _log.info("dxtor()");
}

CmpiObjectPath PowerRecordElement::newPath()
{
    return classPath(_nameSpace, _className);
}

void PowerRecordElement::addDeviceKeys(CmpiObjectPath& path)
{
    path.addKey("CreationClassName", _className);
    path.addKey("SystemCreationClassName", ScopedCentralClassName);
    path.addKey("SystemName", KAVUtil::getHostName());
    path.addKey("DeviceID", identity().identifier);
}

const PowerRecordElement::Identity& PowerRecordElement::identity()
{
    if (_identityKnown)
        return _identity;
    Identity& id = _identity;
    std::string oem;
    if (powerSupplyIsMk9Server && _powerSupplyMRADataObject.getPhysLoc(oem) == MRA_STATUS_SUCCESS && !oem.empty()) {
        id.oemText = true;
        id.oem = oem;
        id.identifier = "QNZ:" + _className + ":" + oem;
        id.position = "PowerSupplySlot=" + oem;
        id.physicalPosition = oem;
        _identityKnown = true;
        return id;
    }
    id.oemText = false;
    _powerSupplyMRADataObject.getPhysLoc(id.loc);
    std::vector<std::string> levels;
    std::vector<unsigned short> codes;
    // 2: the location library cannot reach the management processor now;
    // the texts made meanwhile are the fallback ones and not kept.
    bool reachable = KAVPhysloc::createLocationInfoVectors(id.loc, &levels, &codes, false) != 2;
    id.identifier = KAVPhysloc::physlocToUniqueID(_className, id.loc, _id);
    id.position = KAVPhysloc::physlocToHWLocation(id.loc);
    char buf[24] = {0};
    BMC_physloc_to_str(&id.loc, buf);
    buf[sizeof buf - 1] = '\0';
    id.physicalPosition = buf;
    _identityKnown = reachable;
    return id;
}

std::string PowerRecordElement::supplyName()
{
    std::string name;
    if (_powerSupplyMRADataObject.getPowerSupplyName(name) != MRA_STATUS_SUCCESS)
        name.clear();
    return name;
}

// ---- KAV_PowerSupply ----------------------------------------------------------

KAV_PowerSupply::KAV_PowerSupply(Logger& log, const std::string& nameSpace, int id,
                                 const PowerSupplyMRADataObject& rec, int& groupId)
    : PowerRecordElement(_name, log, nameSpace, id, rec), _included(true), _firstStatus(true), _status(OK),
      _removedFromFailed(false), _lastStateChange(0)
{
    int g = -1;
    groupId = _powerSupplyMRADataObject.getPowerSupplyRedundancyGroupId(g) == MRA_STATUS_SUCCESS ? g : -1;
    if (_powerSupplyMRADataObject.getPowerSupplySerialNumber(_serialNumber) != MRA_STATUS_SUCCESS)
        _serialNumber.clear();
    if (_powerSupplyMRADataObject.getPowerSupplyPartNumber(_partNumber) != MRA_STATUS_SUCCESS)
        _partNumber.clear();
}

int KAV_PowerSupply::getPowerSupplyRedundancyGroupId()
{
    int g = -1;
    return _powerSupplyMRADataObject.getPowerSupplyRedundancyGroupId(g) == MRA_STATUS_SUCCESS ? g : 0;
}

CmpiObjectPath KAV_PowerSupply::getPath()
{
    CmpiObjectPath path = newPath();
    addDeviceKeys(path);
    return path;
}

CmpiInstance KAV_PowerSupply::getInstance()
{
    CmpiInstance inst = makeCmpiInstance(broker(), getPath());
    inst.addProperty("CreationClassName", _name);
    inst.addProperty("SystemCreationClassName", ScopedCentralClassName);
    inst.addProperty("SystemName", KAVUtil::getHostName());
    inst.addProperty("DeviceID", identity().identifier);
    std::string l = label();
    addNames(inst, l);
    addEnabledStates(inst);
    powerSupplyTypeEnum type = Unknown;
    CMPIUint16 supplyType = 0;
    if (_powerSupplyMRADataObject.getPowerSupplyType(type) == MRA_STATUS_SUCCESS)
        supplyType = type == chassis ? 11 : type == SoftwareDefined ? 29 : 0;
    inst.addProperty("PowerSupplyType", supplyType);
    StatusRow st = statusRow(_status);
    inst.addProperty("HealthState", st.health);
    inst.addProperty("Status", st.status);
    powerSupplyExtendedStatusEnum ext = None;
    if (_powerSupplyMRADataObject.getPowerSupplyExtendedStatus(ext) != MRA_STATUS_SUCCESS)
        ext = None;
    CMPIUint16 second = 2;
    std::string secondText = "No Extended Status";
    if (ext >= Error && ext <= VauxLow) {
        second = static_cast<CMPIUint16>(32768 + ext - 1);
        secondText = std::string("Extended Status ") + extendedNames[ext - 1];
    } else if (_status == PredictiveFailure) {
        second = 5;
        secondText = "Extended Status predictive failure detected";
    } else if (_status == ACInputLost) {
        second = 32772;
        secondText = "Extended Status InputLoss";
    }
    inst.addProperty("OperationalStatus", uint16Array({st.operational, second}));
    inst.addProperty("StatusDescriptions", stringArray({st.description, secondText}));
    inst.addProperty("Description", l + " provides power for " + placement(_powerSupplyMRADataObject) + st.description);
    if (_lastStateChange != 0)
        inst.addProperty("TimeOfLastStateChange", makeCmpiDateTime(broker(), _lastStateChange));
    else
        inst.addProperty("TimeOfLastStateChange", makeCmpiDateTime(broker(), static_cast<CMPIUint64>(0), true));
    uint32_t watts = 0;
    if (_powerSupplyMRADataObject.getPowerSupplyTotalOutputPower(watts) != MRA_STATUS_SUCCESS)
        watts = 0;
    inst.addProperty("TotalOutputPower", static_cast<CMPIUint32>(watts * 1000u));
    return inst;
}

void KAV_PowerSupply::manageDynamic(bool& visible, bool indicationsEnabled, const CmpiContext& context)
{
    _log.info("manageDynamic()");
    _log.info("indicationsEnabled: %d", static_cast<int>(indicationsEnabled));
    powerSupplyStatusEnum now = Illegal_Status;
    // A failed read changes nothing, the visibility included.
    if (_powerSupplyMRADataObject.getPowerSupplyStatus(now) != MRA_STATUS_SUCCESS)
        return;
    visible = true;
    _log.info("old status: %d", static_cast<int>(_status));
    _log.info("new status: %d", static_cast<int>(now));
    if (now == NotPresent) {
        visible = false;
        if (_status == Failed)
            _removedFromFailed = true;
        if (_status != now)
            _log.info("%s now invisible", getPath().str().c_str());
    } else {
        _removedFromFailed = false;
    }
    if (now != _status) {
        if (_included) {
            _log.info("Creating PowerSupplyIndication object");
            KAV_PowerSupplyIndication sender(_log, _nameSpace);
            _log.info("Done creating PowerSupplyIndication object");
            std::string text = getPath().str();
            auto send = [&](int event, const char* what) {
                if (!indicationsEnabled)
                    return;
                _log.info("%s", what);
                sender.sendIndication(event, _id, text, context, this);
            };
            if (!_firstStatus && now == NotPresent)
                send(KAV_PowerSupplyIndication::PowerSupplyRemoved, "Send power supply removed indication");
            if (_status == NotPresent)
                send(KAV_PowerSupplyIndication::PowerSupplyInserted, "Send power supply inserted indication");
            if (now == Failed) {
                powerSupplyExtendedStatusEnum ext = None;
                if (_powerSupplyMRADataObject.getPowerSupplyExtendedStatus(ext) != MRA_STATUS_SUCCESS)
                    ext = None;
                if (ext == InputLoss)
                    send(KAV_PowerSupplyIndication::PowerSupplyACInputLost,
                         "Send power supply ac input lost indication");
                else
                    send(KAV_PowerSupplyIndication::PowerSupplyFailed, "Send power supply failed indication");
            }
            if (now == ACInputLost)
                send(KAV_PowerSupplyIndication::PowerSupplyACInputLost, "Send power supply ac input lost indication");
            if (now == Degraded)
                send(KAV_PowerSupplyIndication::PowerSupplyDegraded, "Send power supply degraded indication");
            if (now == OK && _status != NotPresent)
                send(KAV_PowerSupplyIndication::PowerSupplyRepaired, "Send power supply repaired indication");
        } else {
            _log.info("PowerSupply Status filter Included prop is false. No Indications sent.");
        }
        _status = now;
        _lastStateChange = time(nullptr);
    }
    _firstStatus = false;
}

// ---- KAV_PowerSupplyModule ----------------------------------------------------

KAV_PowerSupplyModule::KAV_PowerSupplyModule(Logger& log, const std::string& nameSpace, int id,
                                             const PowerSupplyMRADataObject& rec)
    : PowerRecordElement(_name, log, nameSpace, id, rec), _firstStatus(true), _status(OK)
{
}

CmpiObjectPath KAV_PowerSupplyModule::getPath()
{
    CmpiObjectPath path = newPath();
    path.addKey("CreationClassName", _name);
    path.addKey("Tag", identity().identifier);
    return path;
}

CmpiInstance KAV_PowerSupplyModule::getInstance()
{
    CmpiInstance inst = makeCmpiInstance(broker(), getPath());
    inst.addProperty("CreationClassName", _name);
    inst.addProperty("Tag", identity().identifier);
    std::string l = label();
    addNames(inst, l);
    StatusRow st = statusRow(_status);
    inst.addProperty("HealthState", st.health);
    inst.addProperty("Status", st.status);
    inst.addProperty("Description", l + " provides power for " + placement(_powerSupplyMRADataObject) + st.description);
    inst.addProperty("OperationalStatus", uint16Array({st.operational}));
    inst.addProperty("StatusDescriptions", stringArray({st.description}));
    std::string text;
    if (_powerSupplyMRADataObject.getPowerSupplyPartNumber(text) == MRA_STATUS_SUCCESS && !text.empty())
        inst.addProperty("PartNumber", text);
    text.clear();
    if (_powerSupplyMRADataObject.getPowerSupplySerialNumber(text) == MRA_STATUS_SUCCESS && !text.empty())
        inst.addProperty("SerialNumber", text);
    inst.addProperty("PackageType", static_cast<CMPIUint16>(6));
    bool hot = false;
    CMPIUint16 removal = 0;
    if (_powerSupplyMRADataObject.powerSupplyHotPluggable(hot) == MRA_STATUS_SUCCESS)
        removal = hot ? 4 : 3;
    inst.addProperty("RemovalConditions", removal);
    return inst;
}

void KAV_PowerSupplyModule::manageDynamic(bool& visible)
{
    _log.info("manageDynamic()");
    powerSupplyStatusEnum now = Illegal_Status;
    if (_powerSupplyMRADataObject.getPowerSupplyStatus(now) != MRA_STATUS_SUCCESS)
        return;
    _log.info("old status: %d", static_cast<int>(_status));
    _log.info("new status: %d", static_cast<int>(now));
    visible = now != NotPresent;
    _status = now;
    _firstStatus = false;
}

// ---- KAV_PowerSupplySlot ------------------------------------------------------

KAV_PowerSupplySlot::KAV_PowerSupplySlot(Logger& log, const std::string& nameSpace, int id,
                                         const PowerSupplyMRADataObject& rec)
    : PowerRecordElement(_name, log, nameSpace, id, rec)
{
}

CmpiObjectPath KAV_PowerSupplySlot::getPath()
{
    CmpiObjectPath path = newPath();
    path.addKey("CreationClassName", _name);
    path.addKey("Tag", identity().identifier);
    return path;
}

CmpiInstance KAV_PowerSupplySlot::getInstance()
{
    CmpiInstance inst = makeCmpiInstance(broker(), getPath());
    const Identity& id = identity();
    inst.addProperty("CreationClassName", _name);
    CMPIUint16 number = id.loc.slot;
    if (id.oemText)
        number = static_cast<CMPIUint16>(std::strtoul(id.oem.c_str(), nullptr, 10) & 0xFFFF);
    inst.addProperty("Number", number);
    inst.addProperty("Tag", id.identifier);
    inst.addProperty("Name", id.position);
    inst.addProperty("Description", id.position);
    inst.addProperty("Caption", id.position);
    inst.addProperty("ElementName", id.position);
    addConstantStatus(inst, "Power supply slot is operating properly");
    inst.addProperty("ConnectorLayout", ConnectorLayoutSlot);
    return inst;
}

// ---- KAV_PowerSupplyLocation --------------------------------------------------

KAV_PowerSupplyLocation::KAV_PowerSupplyLocation(Logger& log, const std::string& nameSpace, int id,
                                                 const PowerSupplyMRADataObject& rec)
    : PowerRecordElement(_name, log, nameSpace, id, rec)
{
}

CmpiObjectPath KAV_PowerSupplyLocation::getPath()
{
    CmpiObjectPath path = newPath();
    path.addKey("PhysicalPosition", identity().physicalPosition);
    path.addKey("Name", identity().identifier);
    return path;
}

CmpiInstance KAV_PowerSupplyLocation::getInstance()
{
    CmpiInstance inst = makeCmpiInstance(broker(), getPath());
    const Identity& id = identity();
    inst.addProperty("Name", id.identifier);
    inst.addProperty("PhysicalPosition", id.physicalPosition);
    std::vector<std::string> texts;
    std::vector<unsigned short> codes;
    if (id.oemText) {
        texts.push_back(id.oem);
        codes.push_back(0);
    } else if (KAVPhysloc::createLocationInfoVectors(id.loc, &texts, &codes, false) != 0) {
        _log.error("lengths do not match for indexed arrays LocationInfo and LocationInfoDesc.");
        throw CmpiStatus(CMPI_RC_ERROR_SYSTEM, "lengths do not match for index arrays LocationInfo and LocationInfoDesc.");
    }
    CmpiArray info = makeCmpiArray(broker(), static_cast<unsigned>(texts.size()), CMPI_string);
    CmpiArray desc = makeCmpiArray(broker(), static_cast<unsigned>(codes.size()), CMPI_uint16);
    for (unsigned i = 0; i < texts.size(); ++i) {
        info.setElementAt(i, texts[i]);
        desc.setElementAt(i, static_cast<CMPIUint16>(codes[i]));
    }
    inst.addProperty("LocationInformation", info);
    inst.addProperty("LocationInfoDesc", desc);
    inst.addProperty("ElementLocationTag", id.position);
    inst.addProperty("ElementLocationTagDesc", static_cast<CMPIUint16>(0));
    std::string l = label();
    inst.addProperty("Caption", l);
    inst.addProperty("ElementName", l);
    inst.addProperty("Description", "The location of the power supply " + supplyName() +
                                        ". Please refer to power supply position " + id.position +
                                        " printed on the system.");
    return inst;
}

void KAV_PowerSupplyLocation::manageDynamic(bool& visible)
{
    _log.info("manageDynamic()");
    powerSupplyStatusEnum now = Illegal_Status;
    if (_powerSupplyMRADataObject.getPowerSupplyStatus(now) != MRA_STATUS_SUCCESS)
        return;
    visible = now != NotPresent;
}

// ---- KAV_PowerMeter -----------------------------------------------------------

KAV_PowerMeter::KAV_PowerMeter(Logger& log, const std::string& nameSpace, int id, const PowerSupplyMRADataObject& rec)
    : PowerRecordElement(_name, log, nameSpace, id, rec)
{
}

CmpiObjectPath KAV_PowerMeter::getPath()
{
    CmpiObjectPath path = newPath();
    addDeviceKeys(path);
    return path;
}

CmpiInstance KAV_PowerMeter::getInstance()
{
    CmpiInstance inst = makeCmpiInstance(broker(), getPath());
    inst.addProperty("CreationClassName", _name);
    inst.addProperty("SystemCreationClassName", ScopedCentralClassName);
    inst.addProperty("SystemName", KAVUtil::getHostName());
    inst.addProperty("DeviceID", identity().identifier);
    std::string m = "Power utilization sensor for " + supplyName() + " at " + identity().position;
    addNames(inst, m);
    inst.addProperty("Description", m + ". Power utilization sensor is operating properly");
    addEnabledStates(inst);
    addConstantStatus(inst, "Power utilization sensor is operating properly");
    inst.addProperty("PossibleStates", stringArray({"Normal"}));
    inst.addProperty("CurrentState", "Normal");
    inst.addProperty("SensorType", PowerMeterTypePowerConsumption);
    inst.addProperty("RateUnits", PowerMeterRateUnitsNone);
    inst.addProperty("UnitModifier", static_cast<CMPISint32>(0));
    uint32_t watts = 0;
    if (_powerSupplyMRADataObject.getPowerSupplyTotalOutputPower(watts) == MRA_STATUS_SUCCESS) {
        inst.addProperty("CurrentReading", static_cast<CMPISint32>(watts));
        inst.addProperty("BaseUnits", PowerMeterBaseUnitsWatts);
    }
    return inst;
}

void KAV_PowerMeter::manageDynamic(bool& visible)
{
    _log.info("manageDynamic()");
    powerSupplyStatusEnum now = Illegal_Status;
    if (_powerSupplyMRADataObject.getPowerSupplyStatus(now) != MRA_STATUS_SUCCESS)
        return;
    uint32_t watts = 0;
    visible = now != NotPresent && _powerSupplyMRADataObject.getPowerSupplyTotalOutputPower(watts) == MRA_STATUS_SUCCESS;
}

// ---- KAV_PowerControllerFirmware ----------------------------------------------

KAV_PowerControllerFirmware::KAV_PowerControllerFirmware(Logger& log, const std::string& nameSpace,
                                                         const PowerSupplyMRASubsystemDataObject& rec,
                                                         std::string productName)
    : _nameSpace(nameSpace), _log(classLogger(log, _name)), _powerSupplyMRASubsystemDataObject(rec),
      _productName(productName)
{
    _log.info("cxtor()");
}

KAV_PowerControllerFirmware::~KAV_PowerControllerFirmware()
{
    _log.info("dxtor()");
}

CmpiObjectPath KAV_PowerControllerFirmware::getPath()
{
    CmpiObjectPath path = classPath(_nameSpace, _name);
    path.addKey("InstanceID", "QNZ:" + _name + ":0");
    return path;
}

CmpiInstance KAV_PowerControllerFirmware::getInstance()
{
    CmpiInstance inst = makeCmpiInstance(broker(), getPath());
    inst.addProperty("InstanceID", "QNZ:" + _name + ":0");
    addNames(inst, "Power controller firmware");
    addConstantStatus(inst, "Power controller firmware is installed properly");
    inst.addProperty("Description", "Power controller firmware. Power controller firmware is installed properly");
    inst.addProperty("IdentityInfoType", stringArray({"CIM:SoftwareFamily", "QNZ:SoftwareCategory"}));
    inst.addProperty("IdentityInfoValue", stringArray({"QNZ:" + _productName, "Power Controller"}));
    std::string v;
    if (_powerSupplyMRASubsystemDataObject.getPowerControllerPICFirmwareVersion(v) == MRA_STATUS_SUCCESS &&
        !v.empty()) {
        inst.addProperty("VersionString", v);
        uint16_t n = 0;
        if (KAVUtil::validateVersion(v)) {
            if (KAVUtil::stringVersionToMajor(v, n))
                inst.addProperty("MajorVersion", static_cast<CMPIUint16>(n));
            if (KAVUtil::stringVersionToMinor(v, n))
                inst.addProperty("MinorVersion", static_cast<CMPIUint16>(n));
        }
    }
    inst.addProperty("IsEntity", true);
    inst.addProperty("Manufacturer", "Marwick Ostrand Systems Company");
    inst.addProperty("Classifications", uint16Array({10}));
    inst.addProperty("ClassificationDescriptions", stringArray({"Power Controller Firmware"}));
    return inst;
}

// The server models and the names of their power controllers; the first
// row with a match wins (a row with two texts needs both).
std::string powerControllerProductName(const std::string& product)
{
    static const struct {
        const char* first;
        const char* second; // null: the first alone
        const char* controller;
    } rows[] = {
        {"B2", "Mk9", "Stratum Blade Power Controller 9"},
        {"Mk9", nullptr, "Stratum Power Controller 9"},
        {"Mk10", nullptr, "Stratum Power Controller 10"},
        {"Mk11", nullptr, "Stratum Power Controller 11"},
        {"R5", nullptr, "Stratum Power Controller 5"},
    };
    for (const auto& r : rows) {
        if (product.find(r.first) == std::string::npos)
            continue;
        if (r.second != nullptr && product.find(r.second) == std::string::npos)
            continue;
        return r.controller;
    }
    size_t g = product.find('G');
    return "Stratum Power Controller G" + (g == std::string::npos ? product : product.substr(g + 1));
}

} // namespace KAV

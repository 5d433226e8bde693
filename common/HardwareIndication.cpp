#include "HardwareIndication.h"

#include "KAVIndication.h"
#include "KAVUtil.h"
#include "ManagedResourceAdapters/MPMRA/MPMRASMIF.h"

using namespace CmpiCpp;

namespace KAV {

TrapPlan TrapPlan::withCommonParts(uint32_t trapId, int flags, unsigned oidCount)
{
    TrapPlan plan;
    plan.trapId = trapId;
    plan.addNumber("TrapID", static_cast<CMPISint32>(trapId));
    plan.addNumber("vlrHoTrapFlags", flags);
    plan.bindings.push_back(integerBinding("1.3.6.1.4.1.47011.11.2.11.1", flags));
    std::string host = KAVUtil::getHostName();
    plan.addText("sysName", host);
    plan.bindings.push_back(textBinding("1.3.6.1.2.1.1.5", host));
    plan.oids.assign(oidCount, "-1");
    plan.oids[0] = "1.3.6.1.4.1.47011.0." + std::to_string(trapId);
    plan.oids[1] = "";
    plan.oids[2] = "";
    return plan;
}

HardwareIndicationSender::HardwareIndicationSender(Logger& log, const std::string& nameSpace,
                                                   const std::string& className, const std::string& kind,
                                                   int heartbeatEvent, unsigned oidCount)
    : _nameSpace(nameSpace), _log(log), _className(className), _kind(kind), _heartbeatEvent(heartbeatEvent),
      _oidCount(oidCount)
{
    _log.appendLogSource(":" + className);
    _log.info("cxtor");
    _db.reset(new IndicationDB(_log, className));
}

HardwareIndicationSender::~HardwareIndicationSender()
{
    _log.info("dxtor");
}

void HardwareIndicationSender::send(int eventID, long identifier, const std::string& elementPath,
                                    const TrapPlan& plan, const CmpiContext& context)
{
    IndDBRec rec;
    if (_db->getRecord(eventID, rec) != IndicationDBStatusOK) {
        _log.info("No DB record for EventID: %d", eventID);
        return;
    }
    _log.info("Send %s indication: %d", _kind.c_str(), eventID);
    QNAlertIndication alert(_log, _className, _nameSpace, rec.getSeverity());
    bool heartbeat = eventID == _heartbeatEvent;
    std::string summary = rec.getSummary();
    std::string description = rec.getDescription();
    if (heartbeat || plan.numberedSummary)
        summary += std::to_string(alert.getId());
    if (!heartbeat) {
        if (plan.numberedDescription)
            description += std::to_string(identifier);
        if (!plan.descriptionExtra.empty())
            description += "(" + plan.descriptionExtra + ")";
        description += plan.descriptionTail;
        alert.setAlertingManagedElement(elementPath);
        alert.setAlertingElementFormat(2);
    }
    alert.setDescription(description);
    alert.setEventID(rec.getWBEMEventID());
    alert.setAlertType(rec.getAlertType());
    alert.setProviderName(rec.getWBEMProviderName());
    alert.setRecommendedActions(rec.getRecommendedActions());
    alert.setSystemCreationClassName(ScopedCentralClassName);
    alert.setSummary(summary);
    alert.setEventCategory(static_cast<int>(rec.getEventCategory()));
    if (plan.otherEventCategory)
        alert.setOtherEventCategory(rec.getOtherEventSubCategory());
    alert.setProbableCause(rec.getProbableCause());
    alert.setProbableCauseDescription(rec.getProbableCauseDescription());
    alert.setNetworkIPAddress(context);
    if (!plan.hwPhysicalLocation.empty())
        alert.setHWPhysicalLocation(plan.hwPhysicalLocation);
    if (!plan.hwLogicalLocation.empty())
        alert.setHWLogicalLocation(plan.hwLogicalLocation);
    if (!plan.hwPartNumber.empty())
        alert.setHWPartNumber(plan.hwPartNumber);
    if (!plan.hwFirmwareVersion.empty())
        alert.setHWFirmwareVersion(plan.hwFirmwareVersion);
    if (!plan.hwManufacturer.empty())
        alert.setHWManufacturer(plan.hwManufacturer);
    if (!plan.hwSerialNumber.empty())
        alert.setHWSerialNumber(plan.hwSerialNumber);
    if (!plan.deviceModel.empty())
        alert.setDeviceModel(plan.deviceModel);
    if (!plan.deviceControllerLogicalLocation.empty())
        alert.setDeviceControllerLogicalLocation(plan.deviceControllerLogicalLocation);
    if (plan.eventSubCategory > 0)
        alert.setEventSubCategory(plan.eventSubCategory);
    if (plan.temperatureVariables)
        alert.setTemperatureVariables(plan.cautionThreshold, plan.fatalThreshold);

    CmpiBroker broker(KAVUtil::getBroker());
    CmpiInstance inst = alert.getInstance();
    if (!plan.variables.empty()) {
        unsigned n = static_cast<unsigned>(plan.variables.size());
        CmpiArray names = makeCmpiArray(broker, n, CMPI_string);
        CmpiArray types = makeCmpiArray(broker, n, CMPI_uint16);
        CmpiArray values = makeCmpiArray(broker, n, CMPI_string);
        for (unsigned i = 0; i < n; ++i) {
            names.setElementAt(i, plan.variables[i].name);
            types.setElementAt(i, plan.variables[i].type);
            values.setElementAt(i, plan.variables[i].value);
        }
        inst.addProperty("VariableNames", names);
        inst.addProperty("VariableTypes", types);
        inst.addProperty("VariableValues", values);
    }
    for (const TrapPlan::NumberArray& a : plan.uint16Arrays) {
        CmpiArray values = makeCmpiArray(broker, static_cast<unsigned>(a.values.size()), CMPI_uint16);
        for (unsigned i = 0; i < a.values.size(); ++i)
            values.setElementAt(i, static_cast<CMPIUint16>(a.values[i]));
        inst.addProperty(a.name, values);
    }
    CmpiArray oids = makeCmpiArray(broker, _oidCount, CMPI_string);
    if (plan.trapId == 0) {
        if (plan.reportNoTrap)
            _log.error("sending indication without trap");
        oids.setElementAt(0, std::string("-1"));
    } else {
        for (const TrapPlan::Property& p : plan.properties) {
            if (p.text)
                inst.addProperty(p.name, p.value);
            else
                inst.addProperty(p.name, p.number);
        }
        for (unsigned i = 0; i < _oidCount && i < plan.oids.size(); ++i)
            oids.setElementAt(i, plan.oids[i]);
    }
    inst.addProperty("IndicationOIDs", oids);

    if (plan.trapId != 0) {
        MPMRASMIF smif(_log);
        uint32_t trap = plan.trapId;
        std::list<varbind> bindings = plan.bindings;
        _log.info("calling sentSnmpTrapPassThrough pass the trap %d to Lumo", static_cast<int>(trap));
        if (smif.sentSnmpTrapPassThrough(trap, bindings) == MRA_STATUS_SUCCESS)
            _log.info("Sent snmp trap to Lumo %d", static_cast<int>(trap));
        else
            _log.info("Failed sending snmp trap to Lumo %d", static_cast<int>(trap));
    }
    if (plan.offerToEnclosure)
        _log.info("mp_event_gen return value = %d", alert.mp_event_gen());
    try {
        CmpiMBService mb(broker, _log);
        mb.deliverIndication(context, CmpiName(_nameSpace), inst);
    } catch (const CmpiStatus& st) {
        _log.error("indication send failure: %s", st.str().c_str());
    }
}

} // namespace KAV

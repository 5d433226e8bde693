/*
 * Turns an event number into an alert and sends it out. The number selects a database record whose
 * texts fill the alert; POST data, boot time or trap data are added where the event calls for
 * them. The result then goes to the event generator, for some events as an SNMP trap to the
 * management processor, and last to the broker. Failures on the way are logged and not returned to
 * the caller.
 */
#include "KAV_BaseServerIndication.h"

#include "KAVIndication.h"
#include "KAVUtil.h"
#include "ManagedResourceAdapters/MPMRA/MPMRASMIF.h"
#include "TrapBindings.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_BaseServerIndication::_name = "KAV_BaseServerIndication";
// Shared by all senders, so the provider can set it without holding one. It must be set before the
// OS start-up event is sent.
time_t KAV_BaseServerIndication::_LastBootUpTime = 0;

namespace {

const char* const testTrapText = "QN Test Trap";

} // namespace

KAV_BaseServerIndication::KAV_BaseServerIndication(Logger& log, const std::string& nameSpace)
    : _nameSpace(nameSpace), _log(log), _baseServerDB(nullptr)
{
    _log.appendLogSource(":" + _name);
    _log.info("cxtor");
    _log.info("Creating BaseServer Indication DB");
    // Owned by this object and freed in its destructor. The worker creates a new sender on each
    // pass that may send, so the database object lives no longer than that pass.
    _baseServerDB = new IndicationDB(_log, _name);
}

KAV_BaseServerIndication::~KAV_BaseServerIndication()
{
    _log.info("dxtor");
    delete _baseServerDB;
}

// Tells whether an event has a trap. The three test events share trap 11003 and differ only in
// flags: 8, 12 and 16. For any other event, such as the heartbeat, it returns false and leaves
// both outputs untouched.
bool KAV_BaseServerIndication::trapOf(int eventID, uint32_t& trapNumber, int32_t& flags)
{
    switch (eventID) {
    case BaseServerTestInfo: trapNumber = 11003; flags = 8; return true;
    case BaseServerTestWarning: trapNumber = 11003; flags = 12; return true;
    case BaseServerTestCritical: trapNumber = 11003; flags = 16; return true;
    case BaseServerASRShutdown: trapNumber = 6025; flags = 8; return true;
    case BaseServerThermalShutdown: trapNumber = 6026; flags = 8; return true;
    case BaseServerPOSTError: trapNumber = 6027; flags = 8; return true;
    default: return false;
    }
}

// The order is fixed: host name, flags, then the test text for trap 11003 alone. A test warning
// therefore carries three bindings, a POST error two.
std::list<varbind> KAV_BaseServerIndication::trapBindings(uint32_t trapNumber, int32_t flags,
                                                          const std::string& hostName)
{
    std::list<varbind> bindings;
    // The texts go with their terminating zero while it fits the 48 data
    // bytes; a longer host name is cut to 48 bytes.
    bindings.push_back(textBinding("1.3.6.1.2.1.1.5", hostName, true));
    bindings.push_back(integerBinding("1.3.6.1.4.1.47011.11.2.11.1", flags));
    if (trapNumber == 11003)
        bindings.push_back(textBinding("1.3.6.1.4.1.47011.11.2.8.1.0", testTrapText, true));
    return bindings;
}

void KAV_BaseServerIndication::sendIndication(int eventID, const std::string& alertingElement,
                                              const std::vector<uint8_t>& postCodes,
                                              const std::vector<std::string>& postMessages,
                                              const CmpiContext& context)
{
    IndDBRec rec;
    // An event without a record is dropped here, before any of the three ways out is used.
    if (_baseServerDB->getRecord(eventID, rec) != 0) {
        _log.info("No DB record for EventID: %d", eventID);
        return;
    }
    _log.info("Send base server indication: %d", eventID);
    CmpiBroker broker(KAVUtil::getBroker());
    QNAlertIndication alert(_log, _name, _nameSpace, rec.getSeverity());
    std::string summary = rec.getSummary();
    // Depends on the numeric order of the event values: those from heartbeat to critical test get
    // the alert's id appended to their summary.
    if (eventID >= BaseServerHeartBeat && eventID <= BaseServerTestCritical)
        summary += std::to_string(alert.getId());
    alert.setAlertingManagedElement(alertingElement);
    alert.setAlertingElementFormat(2);
    alert.setDescription(rec.getDescription());
    alert.setEventID(rec.getWBEMEventID());
    alert.setAlertType(rec.getAlertType());
    alert.setProviderName(rec.getWBEMProviderName());
    alert.setRecommendedActions(rec.getRecommendedActions());
    alert.setSystemCreationClassName("KAV_ComputerSystem");
    alert.setSummary(summary);
    alert.setEventCategory(static_cast<int>(rec.getEventCategory()));
    alert.setProbableCause(rec.getProbableCause());
    alert.setProbableCauseDescription(rec.getProbableCauseDescription());
    alert.setNetworkIPAddress(context);
    // The extra properties below are put on this instance, which is the one delivered to the
    // broker at the end.
    CmpiInstance inst = alert.getInstance();

    // Three parallel arrays hold two entries per code, the number at 2 * i and its text at 2 * i +
    // 1. Codes 5 and 17 with only one text "x" give the values "5", "x", "17" and an empty text.
    if (eventID == BaseServerPOSTError && !postCodes.empty()) {
        unsigned n = static_cast<unsigned>(postCodes.size());
        CmpiArray names = makeCmpiArray(broker, 2 * n, CMPI_string);
        CmpiArray types = makeCmpiArray(broker, 2 * n, CMPI_uint16);
        CmpiArray values = makeCmpiArray(broker, 2 * n, CMPI_string);
        for (unsigned i = 0; i < n; i++) {
            names.setElementAt(2 * i, "POST Error Code");
            names.setElementAt(2 * i + 1, "POST Error String");
            types.setElementAt(2 * i, static_cast<CMPIUint16>(3));
            types.setElementAt(2 * i + 1, static_cast<CMPIUint16>(1));
            // std::to_string takes the byte as an integer, so code 65 is written as "65" and not
            // as a letter.
            values.setElementAt(2 * i, std::to_string(postCodes[i]));
            // A code without its text gets an empty text.
            values.setElementAt(2 * i + 1, i < postMessages.size() ? postMessages[i] : std::string());
        }
        inst.addProperty("VariableNames", names);
        inst.addProperty("VariableTypes", types);
        inst.addProperty("VariableValues", values);
    }
    if (eventID == BaseServerOSStartup)
        inst.addProperty("EventTime", makeCmpiDateTime(broker, _LastBootUpTime));

    CmpiArray oids = makeCmpiArray(broker, 4, CMPI_string);
    uint32_t trapNumber = 0;
    int32_t flags = 0;
    // The result decides both the trap properties here and the pass-through below.
    bool trap = trapOf(eventID, trapNumber, flags);
    std::list<varbind> bindings;
    if (trap) {
        std::string host = KAVUtil::getHostName();
        inst.addProperty("TrapID", static_cast<CMPISint32>(trapNumber));
        inst.addProperty("sysName", host);
        inst.addProperty("vlrHoTrapFlags", static_cast<CMPISint32>(flags));
        if (trapNumber == 11003)
            inst.addProperty("vlrHoGenericData", testTrapText);
        bindings = trapBindings(trapNumber, flags, host);
        oids.setElementAt(0, "1.3.6.1.4.1.47011.0." + std::to_string(trapNumber));
        oids.setElementAt(1, "");
        oids.setElementAt(2, "");
        oids.setElementAt(3, "");
    } else {
        // Without a trap only the first element is set, to "-1"; with one, it ends in the trap
        // number, as in ".0.6027".
        oids.setElementAt(0, "-1");
    }
    inst.addProperty("IndicationOIDs", oids);

    _log.info("Sending indication %d", eventID);
    // The event is generated by the call inside this log statement, so removing the line would
    // also remove that call.
    _log.info("mp_event_gen return value = %d", alert.mp_event_gen());

    if (trap) {
        MPMRASMIF mp(_log);
        _log.info("calling sentSnmpTrapPassThrough pass the trap %d to Lumo", static_cast<int>(trapNumber));
        // The outcome is only logged; delivery to the broker follows either way.
        if (mp.sentSnmpTrapPassThrough(trapNumber, bindings) == MRA_STATUS_SUCCESS)
            _log.info("Sent snmp trap to Lumo %d", static_cast<int>(trapNumber));
        else
            _log.info("Failed sending snmp trap to Lumo %d", static_cast<int>(trapNumber));
    }

    try {
        CmpiMBService mb(KAVUtil::getBroker(), _log);
        // A failed delivery ends here with a log entry, so the worker carries on with its other
        // alerts and does not repeat this one.
        mb.deliverIndication(context, CmpiName(_nameSpace), inst);
    } catch (const CmpiStatus& status) {
        _log.error("indication send failure: %s", status.str().c_str());
    }
}

} // namespace KAV

/*
 * Builds an alert indication for one memory event, delivers it through the broker and, for three
 * of the event numbers, also sends an SNMP trap. sendIndication looks the event up in the
 * IndicationDB, fills a QNAlertIndication and then asks trapRows for a table of values. The same
 * rows become extra properties on the instance and variable bindings in the trap, so both carry
 * the same values. indicationOids derives the IndicationOIDs array from them as well. The trap
 * goes out before the indication, and a trap that fails to send does not hold the indication back.
 */
#include "KAV_MemoryIndication.h"

#include "KAVIndication.h"
#include "KAVUtil.h"
#include "KAV_MemoryModule.h"
#include "MemoryClass.h"
#include "TrapBindings.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_MemoryIndication::_name = "KAV_MemoryIndication";

namespace {

// Ends in a dot because the trap number is appended directly, giving for example
// 1.3.6.1.4.1.47011.0.6056.
const char* const enterprise = "1.3.6.1.4.1.47011.0.";
const char* const trapFlagsOid = "1.3.6.1.4.1.47011.11.2.11.1";
const char* const sysNameOid = "1.3.6.1.2.1.1.5";

// One row of a trap: the property, its value and, when it is also sent,
// the binding's object identifier.
struct TrapRow {
    std::string property;
    bool isText;
    int32_t number;
    std::string text;
    // An empty identifier means the row becomes a property of the indication but no binding in the
    // trap, as with TrapID.
    std::string oid;
};

// Sets trap to 0 and returns no rows for an event without a trap, such as MemoryError or
// MemoryHeartBeat; sendIndication tests trap, not the row count.
std::vector<TrapRow> trapRows(int eventID, KAV_MemoryModule* element, Logger& log, uint32_t& trap)
{
    std::vector<TrapRow> rows;
    trap = eventID == KAV_MemoryIndication::MemoryFailed               ? 6056
           : eventID == KAV_MemoryIndication::MemoryRedundancyRestored ? 2006
           : eventID == KAV_MemoryIndication::MemoryRedundancyDegraded ? 2005
                                                                        : 0;
    if (trap == 0)
        return rows;
    std::string host = KAVUtil::getHostName();
    if (trap == 6056) {
        log.info("MemoryFailed, MemoryError trap...");
        unsigned board = 0, module = 0;
        uint32_t sizeKB = 0;
        std::string part;
        // A null element or a failed read still yields the full set of rows, with board, module
        // and size at 0 and an empty part number, so the trap keeps its shape.
        if (element != nullptr) {
            const MemoryMRAMemModuleSlotObject& rec = element->record();
            physloc_t loc;
            if (rec.getPhysLoc(loc) == MRA_STATUS_SUCCESS) {
                // An ext of 255 is not taken as a board number; board then stays 0 while module
                // still comes from the slot.
                if (loc.ext != 255)
                    board = loc.ext;
                module = loc.slot;
            }
            unsigned long long mb = 0;
            // Converts megabytes to kilobytes: 16384 becomes 16777216.
            if (rec.getCapacity(mb) == MRA_STATUS_SUCCESS)
                sizeKB = static_cast<uint32_t>(mb * 1024ULL);
            if (rec.getPartNumber(part) != MRA_STATUS_SUCCESS) {
                log.info("Part number Data not available");
                part.clear();
            }
        }
        // Index suffix for the four per-module rows: board 2, module 5 gives .2.5, so the board
        // row's identifier ends in 11.1.1.2.5.
        std::string bm = "." + std::to_string(board) + "." + std::to_string(module);
        rows.push_back({"TrapID", false, 6056, "", ""});
        rows.push_back({"vlrHoTrapFlags", false, 12, "", trapFlagsOid});
        rows.push_back({"sysName", true, 0, host, sysNameOid});
        rows.push_back({"vlrHeResMemBoardIndex", false, static_cast<int32_t>(board), "",
                        "1.3.6.1.4.1.47011.6.2.14.11.1.1" + bm});
        rows.push_back({"vlrHeResMemModuleIndex", false, static_cast<int32_t>(module), "",
                        "1.3.6.1.4.1.47011.6.2.14.11.1.2" + bm});
        rows.push_back({"vlrHeResMemModuleSparePartNo", true, 0, part, "1.3.6.1.4.1.47011.6.2.14.11.1.3" + bm});
        rows.push_back({"vlrSiMemModuleSize", false, static_cast<int32_t>(sizeKB), "",
                        "1.3.6.1.4.1.47011.2.2.4.5.1.3" + bm});
        rows.push_back({"vlrSiServerSystemId", true, 0, KAVUtil::getServerSystemId(log), "1.3.6.1.4.1.47011.2.2.4.17"});
    } else {
        log.info(trap == 2005 ? "MemoryRedundancyDegraded trap..." : "MemoryRedundancyRestored trap...");
        rows.push_back({"TrapID", false, static_cast<int32_t>(trap), "", ""});
        rows.push_back({"vlrHoTrapFlags", false, trap == 2005 ? 12 : 8, "", trapFlagsOid});
        rows.push_back({"sysName", true, 0, host, sysNameOid});
        rows.push_back({"vlrSiMemErrorIndex", false, 65535, "", "1.3.6.1.4.1.47011.2.2.4.14"});
    }
    return rows;
}

// IndicationOIDs: the trap's object identifier, two empty texts, then the
// identifiers of the variables past the flags and the host name.
std::vector<std::string> indicationOids(uint32_t trap, const std::vector<TrapRow>& rows)
{
    std::vector<std::string> oids;
    if (trap == 0)
        return {"-1"};
    oids.push_back(enterprise + std::to_string(trap));
    oids.push_back("");
    oids.push_back("");
    // Row order decides the position in the array. A failed module gives five identifiers here,
    // which with the three above make exactly 8; a redundancy trap gives one, so four entries of
    // -1 follow.
    for (const TrapRow& row : rows)
        if (!row.oid.empty() && row.oid != trapFlagsOid && row.oid != sysNameOid)
            oids.push_back(row.oid);
    while (oids.size() < 8)
        oids.push_back("-1");
    return oids;
}

} // namespace

KAV_MemoryIndication::KAV_MemoryIndication(Logger& log, const std::string& nameSpace) : _nameSpace(nameSpace), _log()
{
    _log = log;
    // The source name is extended before the IndicationDB is built, because the database object is
    // handed this logger.
    _log.appendLogSource(":");
    _log.appendLogSource(_name);
    _log.info("cxtor");
    _log.info("Creating Memory Indication DB");
    _memoryDB.reset(new IndicationDB(_log, _name));
}

KAV_MemoryIndication::~KAV_MemoryIndication()
{
    _log.info("dxtor");
}

void KAV_MemoryIndication::sendIndication(int eventID, const std::string& elementPath,
                                          const std::string& descriptionAddition, const CmpiContext& context,
                                          KAV_MemoryModule* element)
{
    IndDBRec rec;
    // Without a record there is neither an indication nor a trap.
    if (_memoryDB->getRecord(eventID, rec) != 0) {
        _log.info("No DB record for EventID: %d", eventID);
        return;
    }
    _log.info("Send memory indication: %d", eventID);
    QNAlertIndication alert(_log, _name, _nameSpace, rec.getSeverity());
    std::string summary = rec.getSummary();
    std::string description = rec.getDescription();
    // A heartbeat has no element: it leaves the alerting element unset and ignores
    // descriptionAddition, and the alert's id is appended to the summary instead.
    if (eventID == MemoryHeartBeat) {
        summary += std::to_string(alert.getId());
    } else {
        description += "(" + descriptionAddition + ")";
        alert.setAlertingManagedElement(elementPath);
        alert.setAlertingElementFormat(2);
    }
    alert.setDescription(description);
    alert.setEventID(rec.getWBEMEventID());
    alert.setAlertType(static_cast<uint16_t>(rec.getAlertType()));
    alert.setProviderName(rec.getWBEMProviderName());
    alert.setRecommendedActions(rec.getRecommendedActions());
    alert.setSystemCreationClassName(ScopedCentralClassName);
    alert.setSummary(summary);
    alert.setEventCategory(static_cast<int>(rec.getEventCategory()));
    alert.setProbableCause(static_cast<uint16_t>(rec.getProbableCause()));
    alert.setProbableCauseDescription(rec.getProbableCauseDescription());
    alert.setNetworkIPAddress(context);
    CmpiInstance inst = alert.getInstance();

    uint32_t trap = 0;
    std::vector<TrapRow> rows = trapRows(eventID, element, _log, trap);
    std::list<varbind> bindings;
    for (const TrapRow& row : rows) {
        if (row.isText)
            inst.addProperty(row.property, row.text);
        else
            inst.addProperty(row.property, static_cast<CMPISint32>(row.number));
        if (!row.oid.empty())
            bindings.push_back(row.isText ? textBinding(row.oid, row.text) : integerBinding(row.oid, row.number));
    }
    std::vector<std::string> oids = indicationOids(trap, rows);
    CmpiArray oidArray = makeCmpiArray(CmpiBroker(KAVUtil::getBroker()), 8, CMPI_string);
    // Bounded by both sizes: with no trap the list is the single text -1, so just element 0 is
    // written.
    for (unsigned i = 0; i < oids.size() && i < 8; ++i)
        oidArray.setElementAt(i, oids[i]);
    inst.addProperty("IndicationOIDs", oidArray);

    if (trap != 0) {
        MPMRASMIF mp(_log);
        _log.info("calling sentSnmpTrapPassThrough pass the trap %d to Lumo", static_cast<int>(trap));
        if (mp.sentSnmpTrapPassThrough(trap, bindings) == MRA_STATUS_SUCCESS)
            _log.info("Sent snmp trap to Lumo %d", static_cast<int>(trap));
        else
            _log.info("Failed sending snmp trap to Lumo %d", static_cast<int>(trap));
    }
    // A CmpiStatus thrown during delivery is logged and goes no further, so the caller is not told
    // that the indication was lost.
    try {
        CmpiMBService mb(CmpiBroker(KAVUtil::getBroker()), _log);
        mb.deliverIndication(context, _nameSpace, inst);
    } catch (const CmpiStatus& status) {
        _log.error("indication send failure: %s", status.str().c_str());
    }
}

} // namespace KAV

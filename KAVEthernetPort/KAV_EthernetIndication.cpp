/*
 * Turns an Ethernet event into a filled TrapPlan and hands it to the base class's send. The event
 * number is looked up in a small table: a match fills the plan with trap values, bindings and
 * object identifiers taken from the port and adapter records, the server id and an IP endpoint
 * lookup, while other events are marked as having no trap. Description, category and enclosure
 * settings are then added for both kinds, and on one platform the adapter's location and part
 * number as well.
 */
#include "KAV_EthernetIndication.h"

#include "KAVPhysloc.h"
#include "KAVUtil.h"
#include "ManagedResourceAdapters/EthernetMRA/EthernetMRA.h"
#include "taplink.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_EthernetIndication::_name = "KAV_EthernetIndication";

namespace {

// One row ties an event to its trap number and flags, the adapter status value sent in the trap,
// and the line logged when the row is chosen.
struct EthernetTrapRow {
    int event;
    uint32_t trapId;
    int flags;
    int adapterStatus;
    const char* log;
};

// The link events' traps; every other event goes without one.
const EthernetTrapRow ethernetTraps[] = {
    {KAV_EthernetIndication::EthernetConnectivityLost, 18006, 8, 4, "NIC Connectivity Lost trap..."},
    {KAV_EthernetIndication::EthernetConnectivityRestored, 18005, 8, 2, "NIC Connectivity Restored trap..."},
};

// The trailing dot matters: a column number, a dot and the port index are appended. Index 3 in
// column 5 gives this prefix followed by "5.3".
const std::string nicTable = "1.3.6.1.4.1.47011.18.2.3.1.1.";
const std::string serverIdOid = "1.3.6.1.4.1.47011.2.2.4.17";
const std::string boardNameOid = "1.3.6.1.4.1.47011.1.2.13.1.1.5.";
const std::string ipAddressOid = "1.3.6.1.2.1.4.20.1.1";

// The address of the first "QN_IPProtocolEndpoint" another product may
// serve; empty without one.
std::string firstEndpointAddress(Logger& log, const CmpiContext& context)
{
    // Errors end in an empty address instead of leaving this function, so a failed lookup doesn't
    // stop the alert that asked for it.
    try {
        CmpiBroker broker(KAVUtil::getBroker());
        CmpiMBService mb(broker, log);
        CmpiEnumeration en =
            mb.enumInstances(context, makeCmpiObjectPath(broker, "root/qnz", "QN_IPProtocolEndpoint"), nullptr);
        if (!en.hasNext())
            return "";
        CmpiInstance inst = en.getNext();
        // The type picks the property to read: 4096 the IPv4 address, 4097 the IPv6 one. Any other
        // type falls through to the empty result, and later endpoints are not tried.
        CMPIUint16 type = inst.getProperty("ProtocolIFType");
        if (type == 4096)
            return inst.getProperty("IPv4Address");
        if (type == 4097)
            return inst.getProperty("IPv6Address");
    } catch (const CmpiStatus& st) {
        log.error("%s: caught CmpiStatus exception: %s", "sendIndication", st.str().c_str());
    } catch (...) {
        log.error("%s: caught unknown exception", "sendIndication");
    }
    return "";
}

} // namespace

KAV_EthernetIndication::KAV_EthernetIndication(Logger& log, const std::string& nameSpace)
    : HardwareIndicationSender(log, nameSpace, _name, "ethernet", EthernetHeartBeat, 10)
{
}

void KAV_EthernetIndication::sendIndication(int eventID, const std::string& ethernetAME,
                                            const std::string& descriptionAddition, int evSubCategory,
                                            const CmpiContext& context, void* alertElement, int portID,
                                            void* portMRADo, void* adapterDo)
{
    // The void pointers carry no type check, so callers must pass exactly an EthernetPort and an
    // EthernetAdapterDataObject, or null.
    auto* port = static_cast<EthernetPort*>(portMRADo);
    auto* adapter = static_cast<EthernetAdapterDataObject*>(adapterDo);
    TrapPlan plan;
    const EthernetTrapRow* row = nullptr;
    for (const EthernetTrapRow& r : ethernetTraps)
        if (r.event == eventID)
            row = &r;
    if (row != nullptr) {
        _log.info("%s", row->log);
        plan = TrapPlan::withCommonParts(row->trapId, row->flags, 10);
        // These zeros are what the trap reports when a record is missing or a single reading
        // fails; the trap is still sent.
        int slot = 0, portNumber = 0, index = 0;
        pcidev_t pci = {0, 0, 0, 0};
        // alertElement is only tested for null here and never dereferenced. All three pointers are
        // needed before any reading is taken.
        if (alertElement != nullptr && port != nullptr && adapter != nullptr) {
            physloc_t loc;
            if (adapter->getPhysLoc(loc) == MRA_STATUS_SUCCESS)
                slot = loc.slot;
            uint16_t n = 0;
            if (port->getPortNumber(n) == MRA_STATUS_SUCCESS)
                portNumber = n;
            index = portID;
            port->getPortPciInfo(pci);
            std::string model;
            if (adapter->getModel(model) == MRA_STATUS_SUCCESS)
                _log.info("Model is = %s ", model.c_str());
            else
                _log.info("MRA function call 'getModel' returned as not success.");
        }
        // The index ends the table identifiers below and is portID only if all three pointers were
        // given, otherwise 0.
        std::string n = std::to_string(index);
        // The board identifier is indexed by PCI bus and device instead of the port: bus 2, device
        // 0 ends in "2.0".
        std::string board = boardNameOid + std::to_string(pci.bus) + "." + std::to_string(pci.dev);
        // Each value goes in twice, as a named entry and as a binding. Keep the two in step, and
        // keep the order, because the identifier list below follows it.
        plan.addNumber("vlrNicIfPhysAdapterSlot", slot);
        plan.bindings.push_back(integerBinding(nicTable + "5." + n, slot));
        plan.addNumber("vlrNiccIfPhysAdapterPort", portNumber);
        plan.bindings.push_back(integerBinding(nicTable + "10." + n, portNumber));
        std::string serverId = KAVUtil::getServerSystemId(_log);
        plan.addText("vlrSiServerSystemId", serverId);
        plan.bindings.push_back(textBinding(serverIdOid, serverId));
        plan.addNumber("vlrNicIfPhysAdapterStatus", row->adapterStatus);
        plan.bindings.push_back(integerBinding(nicTable + "14." + n, row->adapterStatus));
        plan.addText("vlrSePciSlotBoardName", "");
        plan.bindings.push_back(textBinding(board, ""));
        plan.addText("vlrNicIfPhysAdapterPartNumber", "None");
        plan.bindings.push_back(textBinding(nicTable + "32." + n, "None"));
        std::string ip = firstEndpointAddress(_log, context);
        plan.addText("ipAdEntAddr", ip);
        plan.bindings.push_back(textBinding(ipAddressOid, ip));
        // The right-hand list is built in full before the assignment, so entry 0 from
        // withCommonParts is carried over. The last seven entries stand in the order in which the
        // bindings were added above.
        plan.oids = {plan.oids[0],          "",   "", nicTable + "5." + n, nicTable + "10." + n, serverIdOid,
                     nicTable + "14." + n, board, nicTable + "32." + n, ipAddressOid};
    } else {
        plan.reportNoTrap = true;
    }
    plan.numberedDescription = false;
    plan.descriptionExtra = descriptionAddition;
    // Of all the events, only the collection policy change is put in the other category.
    plan.otherEventCategory = eventID == EthernetCollectionPolicyChanged;
    plan.eventSubCategory = evSubCategory;
    plan.offerToEnclosure = true;
    // Hardware details are added for any event, with or without a trap, but only on this platform
    // and when the caller gave an adapter. A failed reading leaves the plan's field untouched.
    if (adapter != nullptr && KAVPhysloc::isTarnwick()) {
        physloc_t loc;
        if (adapter->getPhysLoc(loc) == MRA_STATUS_SUCCESS) {
            char text[24] = {0};
            BMC_physloc_to_str(&loc, text);
            text[sizeof text - 1] = '\0';
            plan.hwPhysicalLocation = text;
        }
        std::string part;
        if (adapter->getpartNumber(part) == MRA_STATUS_SUCCESS && !part.empty())
            plan.hwPartNumber = part;
    }
    send(eventID, portID, ethernetAME, plan, context);
}

} // namespace KAV

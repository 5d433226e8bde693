/*
 * Rolls the states of the Ethernet ports up into one collection instance with a worst-of status.
 * updateStatusFilter first loads stored inclusion flags into the ports, then manageDynamic takes
 * one managed instance per call and folds a port's status into _collectionState, which getInstance
 * translates into published codes and texts. Folding never improves the state, so
 * resetCollectionState has to run before a new round if a recovered port is to show.
 */
#include "KAV_EthernetCollection.h"

#include "KAV_EthernetPort.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_EthernetCollection::_name = "KAV_EthernetCollection";

// KAV_EthernetMemberOfCollection saves the flag under this same key, so a change to the text form
// would leave flags already stored unfound.
std::string inclusionKey(CmpiManagedInstance* port)
{
    return port->getPath().str();
}

KAV_EthernetCollection::KAV_EthernetCollection(Logger& log, const std::string& nameSpace)
    : EthernetElement(_name, log, nameSpace, 1), _collectionState(statusOK), _firstState(true), _policyChanged(false)
{
}

CmpiObjectPath KAV_EthernetCollection::getPath()
{
    return keyPath("InstanceID", instanceId());
}

CmpiInstance KAV_EthernetCollection::getInstance()
{
    CmpiInstance inst = newInstance();
    inst.addProperty("InstanceID", instanceId());
    inst.addProperty("Caption", "Ethernet Adapter Collection");
    inst.addProperty("ElementName", "Ethernet Adapter Collection");
    unsigned short state = 0;
    const char* text = "Unknown";
    switch (_collectionState) {
    case statusOK:
        state = 2, text = "OK";
        break;
    case statusDegraded:
        state = 3, text = "Degraded";
        break;
    case statusError:
        state = 6, text = "Error";
        break;
    default:
        break;
    }
    inst.addProperty("GroupOperationalStatus", uint16Array({state}));
    inst.addProperty("GroupStatusDescriptions", stringArray({text}));
    inst.addProperty("Description", "This is a collection of all Ethernet Ports.");
    return inst;
}

// Ranks OK, Degraded, Error from best to worst and keeps the worse. Any other updated value, such
// as unknown or dormant, leaves current as it was. Starting from OK, ports reading Degraded,
// Error, OK give Degraded, Error, Error.
operationalStatus KAV_EthernetCollection::updateWorstEthernetPort(operationalStatus current, operationalStatus updated)
{
    _log.info("updateWorstEthernetPort Begin: current %d, update %d", static_cast<int>(current),
              static_cast<int>(updated));
    operationalStatus result = current;
    if (updated == statusError) {
        result = statusError;
    } else if (updated == statusDegraded) {
        if (current == statusOK)
            result = statusDegraded;
    } else if (updated == statusOK) {
        _log.info("updated is statusOK");
    }
    _log.info("updateWorstEthernetPort End: current %d, update %d", static_cast<int>(current),
              static_cast<int>(updated));
    return result;
}

void KAV_EthernetCollection::manageDynamic(CmpiManagedInstance* mi, bool policyChanged)
{
    _log.info("manageDynamic()");
    // Only set here, so one call with true outlasts later calls with false until
    // clearPolicyChanged.
    if (policyChanged)
        _policyChanged = true;
    operationalStatus s = _collectionState;
    if (auto* port = dynamic_cast<KAV_EthernetPort*>(mi)) {
        _log.info("ethPort found: current collection status: %d: ethport->_included is: %d", static_cast<int>(s),
                  port->_included ? 1 : 0);
        if (port->visible() && port->_included)
            s = updateWorstEthernetPort(s, port->_status);
        _log.info("new Ethernet collection status: %d", static_cast<int>(s));
    }
    // Cleared whatever mi is, which ends the chance for updateStatusFilter to load stored flags.
    _firstState = false;
    _collectionState = s;
}

void KAV_EthernetCollection::updateStatusFilter(CmpiManagedInstanceCollection& miCollection, DataStore* filter)
{
    _log.info("updateStatusFilter Start");
    if (filter == nullptr) {
        _log.warn("DataStore not open, update not persistent");
        return;
    }
    // A null filter returns before this test, so a later call with an open store can still load
    // the flags if no roll-up has begun.
    if (!_firstState)
        return;
    _log.info("firstState is True");
    for (unsigned z = 0; z < miCollection.size(); ++z) {
        auto* port = dynamic_cast<KAV_EthernetPort*>(miCollection.getManagedInstance(z));
        if (port == nullptr)
            continue;
        _log.info("updateStatusFilter: ethPort found in collection...");
        if (!port->visible())
            continue;
        std::string key = inclusionKey(port);
        // A port without a stored entry keeps the flag it has, which its constructor sets to true.
        if (filter->exists(key))
            port->_included = filter->fetchBool(key);
    }
}

} // namespace KAV

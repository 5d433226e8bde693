/*
 * Reports the combined state of the Fibre Channel ports through two objects. The system works its
 * status out afresh in each getInstance from the port list it was given. The collection holds a
 * running state instead: resetCollectionState starts a pass, manageDynamic folds in one port at a
 * time, and getInstance shows what has been gathered so far. updateStatusFilter has to come before
 * the first manageDynamic, since that call clears the flag that lets stored inclusion choices be
 * loaded.
 */
#include "KAV_FCHBAComputerSystem.h"

#include "KAVUtil.h"
#include "KAV_FCHBAFCPort.h"
#include "ProviderClass.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_FCHBAComputerSystem::_name = "KAV_FCHBAComputerSystem";
const std::string KAV_FCHBAGroupSystemSpecificCollection::_name = "KAV_FCHBAGroupSystemSpecificCollection";

namespace {

const char* const collectionID = "QNZ:KAV_FCHBAGroupSystemSpecificCollection";

// The caller must name the CMPI type that fits v, as T does not choose it: a CMPIUint16 goes with
// CMPI_uint16, a std::string with CMPI_string.
template <class T> CmpiArray one(T v, CMPIType type)
{
    CmpiArray a = makeCmpiArray(CmpiBroker(KAVUtil::getBroker()), 1, type);
    a.setElementAt(0, v);
    return a;
}

} // namespace

KAV_FCHBAComputerSystem::KAV_FCHBAComputerSystem(Logger& log, const std::string& nameSpace)
    : _nameSpace(nameSpace), _log(classLogger(log, _name))
{
    _log.info("cxtor()");
    // Read once and kept, so the path and the instance carry the same Name for the life of the
    // object.
    _systemUUID = KAVUtil::getSystemUUID(_log);
}

KAV_FCHBAComputerSystem::~KAV_FCHBAComputerSystem()
{
    _log.info("dxtor()");
}

CmpiObjectPath KAV_FCHBAComputerSystem::getPath()
{
    CmpiObjectPath path = classPath(_nameSpace, _name);
    path.addKey("Name", _systemUUID);
    path.addKey("CreationClassName", _name);
    return path;
}

CmpiInstance KAV_FCHBAComputerSystem::getInstance()
{
    CmpiInstance inst = makeCmpiInstance(CmpiBroker(KAVUtil::getBroker()), getPath());
    // Without ports the result is Unknown, not OK. With ports it starts at OK and each one is
    // folded in, whether or not its _included flag is set. The port states come from the adapters'
    // last read, as nothing is refreshed here.
    operationalStatus worst = _consolStatusPorts.empty() ? statusUnknown : statusOK;
    for (KAV_FCHBAFCPort* p : _consolStatusPorts) {
        std::string ignored;
        worst = updateWorst(worst, p->getOperationalStatus(ignored));
    }
    inst.addProperty("Caption", "Fibre Channel System");
    inst.addProperty("ElementName", "Fibre Channel System");
    inst.addProperty("Name", _systemUUID);
    inst.addProperty("CreationClassName", _name);
    inst.addProperty("NameFormat", "Other");
    inst.addProperty("EnabledDefault", static_cast<CMPIUint16>(2));
    inst.addProperty("EnabledState", static_cast<CMPIUint16>(5));
    inst.addProperty("RequestedState", static_cast<CMPIUint16>(12));
    inst.addProperty("Dedicated", one(static_cast<CMPIUint16>(0), CMPI_uint16));
    inst.addProperty("OtherIdentifyingInfo", one(_systemUUID, CMPI_string));
    inst.addProperty("IdentifyingDescriptions", one(std::string("QNZ:GUID"), CMPI_string));
    inst.addProperty("OperationalStatus", one(static_cast<CMPIUint16>(worst), CMPI_uint16));
    inst.addProperty("StatusDescriptions", one(opstatusToString(worst), CMPI_string));
    return inst;
}

KAV_FCHBAGroupSystemSpecificCollection::KAV_FCHBAGroupSystemSpecificCollection(Logger& log,
                                                                               const std::string& nameSpace)
    : _nameSpace(nameSpace), _log(classLogger(log, _name)), _firstState(true), _policyChanged(false),
      _collectionState(statusOK)
{
    _log.info("cxtor()");
}

KAV_FCHBAGroupSystemSpecificCollection::~KAV_FCHBAGroupSystemSpecificCollection()
{
    _log.info("dxtor()");
}

CmpiObjectPath KAV_FCHBAGroupSystemSpecificCollection::getPath()
{
    CmpiObjectPath path = classPath(_nameSpace, _name);
    path.addKey("InstanceID", collectionID);
    return path;
}

CmpiInstance KAV_FCHBAGroupSystemSpecificCollection::getInstance()
{
    CmpiInstance inst = makeCmpiInstance(CmpiBroker(KAVUtil::getBroker()), getPath());
    inst.addProperty("Caption", "FC HBA Consolidated Status");
    inst.addProperty("Description", "Consolidated status for VYR FC HBAs");
    inst.addProperty("ElementName", "FC HBA Consolidated Status");
    inst.addProperty("InstanceID", collectionID);
    inst.addProperty("GroupOperationalStatus", one(static_cast<CMPIUint16>(_collectionState), CMPI_uint16));
    inst.addProperty("GroupStatusDescriptions", one(opstatusToString(_collectionState), CMPI_string));
    return inst;
}

void KAV_FCHBAGroupSystemSpecificCollection::manageDynamic(CmpiManagedInstance* instance, bool policyChanged)
{
    _log.info("manageDynamic()");
    // A false argument does not undo an earlier true; the flag stays set until clearPolicyChanged,
    // so a change noted with one port survives the calls for the next.
    if (policyChanged)
        _policyChanged = true;
    // Starts from the state gathered so far, so without a reset before each pass a bad state from
    // an earlier one would linger after the port had recovered.
    operationalStatus current = _collectionState;
    // A null pointer or an instance of another class gives null here and leaves the state as it
    // was.
    auto* port = dynamic_cast<KAV_FCHBAFCPort*>(instance);
    if (port != nullptr && port->_included) {
        std::string ignored;
        current = updateWorst(current, port->getOperationalStatus(ignored));
    }
    if (current != _collectionState && !_firstState)
        _log.info("send FCHBA collection state change indication");
    // Cleared even when the instance was no port or was not included, so any first call ends the
    // time in which updateStatusFilter has an effect.
    _firstState = false;
    _collectionState = current;
}

void KAV_FCHBAGroupSystemSpecificCollection::updateStatusFilter(CmpiManagedInstanceCollection& collection,
                                                                DataStore* store)
{
    _log.info("updateStatusFilter Start");
    if (store == nullptr) {
        _log.warn("DataStore not open, update not persistent");
        return;
    }
    // Once the roll-up has begun, stored values are no longer copied over the flags in memory.
    if (!_firstState)
        return;
    _log.info("firstState is True");
    for (unsigned z = 0; z < collection.size(); ++z) {
        auto* port = dynamic_cast<KAV_FCHBAFCPort*>(collection.getManagedInstance(z));
        if (port == nullptr)
            continue;
        _log.info("updateStatusFilter: fcPort found in collection...");
        std::string key = port->getPath().str();
        // The key is the text of the port's path. A port without an entry keeps its present flag,
        // which its constructor set to true.
        if (store->exists(key))
            port->_included = store->fetchBool(key);
    }
}

} // namespace KAV

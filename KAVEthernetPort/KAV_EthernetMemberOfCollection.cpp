/*
 * Links one managed instance to the Ethernet collection and lets a client switch a port's
 * inclusion in the roll-up. Paths and associations are derived on demand from the two ends, so
 * both objects must outlive this one. modifyInstance checks the request, then takes a changed
 * value to the data store, the port's own _included flag and the event-filter bits; the collection
 * and the port's alerting read that flag.
 */
#include "KAV_EthernetMemberOfCollection.h"

#include "IncludedFilter.h"
#include "KAVEVFilters.h"
#include "KAV_EthernetCollection.h"
#include "KAV_EthernetPort.h"
#include "ProviderClass.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_EthernetMemberOfCollection::_name = "KAV_EthernetMemberOfCollection";

KAV_EthernetMemberOfCollection::KAV_EthernetMemberOfCollection(Logger& log, const std::string& nameSpace,
                                                               CmpiManagedInstance* ethMI,
                                                               CmpiManagedInstance* ethCollection)
    : _nameSpace(nameSpace), _log(classLogger(log, _name)), _ethCollection(ethCollection), _ethMI(ethMI)
{
    _log.info("cxtor()");
}

KAV_EthernetMemberOfCollection::~KAV_EthernetMemberOfCollection()
{
    _log.info("dxtor()");
}

CmpiObjectPath KAV_EthernetMemberOfCollection::getPath()
{
    CmpiObjectPath path = classPath(_nameSpace, _name);
    path.addKey("Member", _ethMI->getPath());
    path.addKey("Collection", _ethCollection->getPath());
    return path;
}

CmpiInstance KAV_EthernetMemberOfCollection::getInstance()
{
    CmpiInstance inst = makeCmpiInstance(CmpiBroker(KAVUtil::getBroker()), getPath());
    inst.addProperty("Member", _ethMI->getPath());
    inst.addProperty("Collection", _ethCollection->getPath());
    auto* port = dynamic_cast<KAV_EthernetPort*>(_ethMI);
    // A member that is not an Ethernet port has no flag and is reported as included.
    inst.addProperty("Included", port == nullptr || port->_included);
    return inst;
}

// Works in both directions: given one end it returns the other. A path that matches neither end
// yields an empty object path, not an error.
CmpiObjectPath KAV_EthernetMemberOfCollection::getAssociatedPath(const CmpiObjectPath& path)
{
    CmpiObjectPath member = _ethMI->getPath();
    CmpiObjectPath collection = _ethCollection->getPath();
    if (path == member)
        return collection;
    if (path == collection)
        return member;
    return makeCmpiObjectPath(CmpiBroker(KAVUtil::getBroker()));
}

CmpiObjectPath KAV_EthernetMemberOfCollection::modifyInstance(const CmpiInstance& inst, const char** properties,
                                                              DataStore* _filter, std::vector<bool>* _filterEV,
                                                              bool& modified)
{
    _log.info("::modifyInstance() start");
    modified = false;
    // A null list is accepted and means no restriction by name; the value itself is still checked
    // below.
    if (properties == nullptr) {
        _log.info("property list is NULL");
    } else {
        _log.info("property list is NOT NULL");
        // An empty list names nothing to change: refused like a wrong name.
        if (properties[0] == nullptr || CmpiName(properties[0]) != CmpiName("Included"))
            throw CmpiStatus(CMPI_RC_ERR_INVALID_PARAMETER);
    }
    auto* port = dynamic_cast<KAV_EthernetPort*>(_ethMI);
    // A member of another type is left unchanged, with modified still false from the reset above.
    if (port == nullptr)
        return makeCmpiObjectPath(CmpiBroker(KAVUtil::getBroker()));
    CmpiData value = inst.getProperty("Included");
    // Both tests come before getBoolean, so a missing value or one of another type is refused
    // before anything has been changed.
    if (value.getType() != CMPI_boolean || value.isNull()) {
        _log.info("data type is not boolean.  throw CmpiStatus error!");
        throw CmpiStatus(CMPI_RC_ERR_INVALID_PARAMETER);
    }
    bool included = value.getBoolean();
    // Writing the value the port already has touches neither the store nor the filter bits, and
    // modified stays false.
    if (included != port->_included) {
        keepIncluded(_log, _filter, inclusionKey(port), included);
        port->_included = included;
        modified = true;
        _log.info("Change in property _included detected...");
        int index = port->getIndex();
        // The vector is shared by all ports and indexed by port, so it must have its 256 entries
        // and the index must lie from 0 to 255. Otherwise the bits are skipped, while the flag and
        // the stored value still change.
        if (_filterEV != nullptr && _filterEV->size() == 256 && index >= 0 && index <= 255) {
            _log.info("Saving modified value to %d in EV for index %d", included ? 1 : 0, index);
            (*_filterEV)[static_cast<size_t>(index)] = included;
            // The whole vector is handed over, not just the changed bit. A nonzero result is only
            // logged: the new flag stays in force and modified remains true.
            int rc = KAVEVFilters::setEthEVFilter(*_filterEV);
            if (rc != 0)
                _log.info("setEthEVfilter failed with %d", rc);
        }
    }
    return getAssociatedPath(port->getPath());
}

} // namespace KAV

#include "KAV_FCHBAFCPortGroupSystemSpecific.h"

#include "IncludedFilter.h"
#include "KAVEVFilters.h"
#include "KAVUtil.h"
#include "KAV_FCHBAComputerSystem.h"
#include "KAV_FCHBAFCPort.h"
#include "ProviderClass.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_FCHBAFCPortGroupSystemSpecific::_name = "KAV_FCHBAFCPortGroupSystemSpecific";

KAV_FCHBAFCPortGroupSystemSpecific::KAV_FCHBAFCPortGroupSystemSpecific(
    Logger& log, const std::string& nameSpace, KAV_FCHBAGroupSystemSpecificCollection* collection,
    KAV_FCHBAFCPort* port)
    : _nameSpace(nameSpace), _log(classLogger(log, _name)), _collection(collection), _port(port)
{
    _log.info("cxtor()");
}

KAV_FCHBAFCPortGroupSystemSpecific::~KAV_FCHBAFCPortGroupSystemSpecific()
{
    _log.info("dxtor()");
}

CmpiObjectPath KAV_FCHBAFCPortGroupSystemSpecific::getPath()
{
    CmpiObjectPath path = classPath(_nameSpace, _name);
    path.addKey("Collection", _collection->getPath());
    path.addKey("Member", _port->getPath());
    return path;
}

CmpiInstance KAV_FCHBAFCPortGroupSystemSpecific::getInstance()
{
    CmpiInstance inst = makeCmpiInstance(CmpiBroker(KAVUtil::getBroker()), getPath());
    inst.addProperty("Collection", _collection->getPath());
    inst.addProperty("Member", _port->getPath());
    inst.addProperty("Included", _port->_included);
    return inst;
}

CmpiObjectPath KAV_FCHBAFCPortGroupSystemSpecific::getAssociatedPath(const CmpiObjectPath& path)
{
    CmpiObjectPath collection = _collection->getPath();
    CmpiObjectPath port = _port->getPath();
    if (path == collection)
        return port;
    if (path == port)
        return collection;
    return makeCmpiObjectPath(CmpiBroker(KAVUtil::getBroker()));
}

CmpiObjectPath KAV_FCHBAFCPortGroupSystemSpecific::modifyInstance(const CmpiInstance& instance,
                                                                  const char** properties, DataStore* store,
                                                                  std::vector<bool>& filter, bool& modified)
{
    _log.info("::modifyInstance() start");
    modified = false;
    if (properties != nullptr) {
        _log.info("property list is NOT NULL");
        // An empty list names nothing to change.
        if (properties[0] == nullptr)
            return getAssociatedPath(_port->getPath());
        if (std::string(properties[0]) != "Included")
            throw CmpiStatus(CMPI_RC_ERR_INVALID_PARAMETER);
    } else {
        _log.info("property list is NULL");
    }
    CmpiData value = instance.getProperty("Included");
    if (value.getType() != CMPI_boolean) {
        _log.info("data type is not boolean.  throw CmpiStatus error!");
        throw CmpiStatus(CMPI_RC_ERR_INVALID_PARAMETER);
    }
    bool included = value.getBoolean();
    if (included != _port->_included) {
        keepIncluded(_log, store, _port->getPath().str(), included);
        _port->_included = included;
        modified = true;
        _log.info("Change in property _included detected...");
    }
    if (modified) {
        int index = _port->getIndex();
        if (filter.size() == KAVEVFilters::MaxFcFilters && index >= 0 && index < KAVEVFilters::MaxFcFilters) {
            _log.info("Saving modified value to %d in EV for index %d", included ? 1 : 0, index);
            filter[static_cast<size_t>(index)] = included;
            int rc = KAVEVFilters::setFcEVFilter(filter);
            if (rc != 0)
                _log.info("setFcEVfilter failed with %d", rc);
        }
    }
    return getAssociatedPath(_port->getPath());
}

} // namespace KAV

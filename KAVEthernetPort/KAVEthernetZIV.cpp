// The Ethernet provider's side towards the object manager: the host
// up-calls, the lazy load, "PerformWork" and the client write of a port's
// inclusion.

#include "AutoMutex.h"
#include "KAVEthernetPortProvider.h"
#include "KAVUtil.h"
#include "KAV_EthernetCollection.h"
#include "KAV_EthernetMemberOfCollection.h"
#include "KAV_IPProtocolEndpoint.h"

using namespace CmpiCpp;

namespace KAV {

void _doUpcalls_for_ipData(const CmpiContext& context, Logger& log)
{
    log.info("_doUpcalls_for_ipData");
    _ipv4Addr.clear();
    _ipv6Addr.clear();
    log.info("Upcall to VMware_KernelIPProtocolEndpoint class");
    CmpiBroker broker(KAVUtil::getBroker());
    CmpiMBService mb(broker, log);
    CmpiObjectPath path = makeCmpiObjectPath(broker, "root/cimv2", "VMware_KernelIPProtocolEndpoint");
    try {
        CmpiEnumeration en = mb.enumInstances(context, path, nullptr);
        while (en.hasNext()) {
            CmpiInstance inst = en.getNext();
            std::string name = inst.getProperty("Name");
            log.info("try: upcall done, Name is %s", name.c_str());
            CMPIUint16 type = inst.getProperty("ProtocolIFType");
            log.info("upcall done, ProtocolIFType is %d", static_cast<int>(type));
            if (type == KAV_IPProtocolEndpoint::IFTypeIPV4) {
                ipv4alias_t a;
                a.interfaceName = name;
                a.addrsorigin = OriginUnknown;
                a.addr.netmask = static_cast<std::string>(inst.getProperty("SubnetMask"));
                log.info("try: upcall done, SubnetMask is %s", a.addr.netmask.c_str());
                a.addr.address = static_cast<std::string>(inst.getProperty("IPv4Address"));
                log.info("try: upcall done, IPv4Address is %s", a.addr.address.c_str());
                log.info("Adding new ipv4Alias to global _ipv4Addr.....");
                _ipv4Addr.push_back(a);
            } else if (type == KAV_IPProtocolEndpoint::IFTypeIPV6) {
                ipv6alias_t a;
                a.interfaceName = name;
                a.addrsorigin = OriginUnknown;
                a.addr.address = static_cast<std::string>(inst.getProperty("IPv6Address"));
                log.info("try: upcall done, IPv6Address is %s", a.addr.address.c_str());
                // The standard class declares it uint8; a host may give it as uint16.
                CmpiData prefix = inst.getProperty("PrefixLength");
                a.addr.prefix_len = prefix.getType() == CMPI_uint8 ? static_cast<CMPIUint8>(prefix)
                                                                   : static_cast<CMPIUint16>(prefix);
                log.info("upcall done, PrefixLength is %d", static_cast<int>(a.addr.prefix_len));
                log.info("Adding new ipv6Alias to global _ipv6Addr.....");
                _ipv6Addr.push_back(a);
            }
        }
    } catch (...) {
        log.info("catch: VMware_KernelIPProtocolEndpoint Upcall failed");
    }
}

void _doUpcalls_for_pciData(const CmpiContext& context, Logger& log)
{
    log.info("_doUpcalls_for_pciData");
    _ethdata.clear();
    log.info("Upcall to CIM_EthernetPort class");
    CmpiBroker broker(KAVUtil::getBroker());
    CmpiMBService mb(broker, log);
    CmpiObjectPath path = makeCmpiObjectPath(broker, "root/cimv2", "CIM_EthernetPort");
    try {
        CmpiEnumeration en = mb.enumInstances(context, path, nullptr);
        while (en.hasNext()) {
            CmpiInstance inst = en.getNext();
            ethport_t p;
            p.ifname = static_cast<std::string>(inst.getProperty("ElementName"));
            log.info("try: upcall done, Element Name is %s", p.ifname.c_str());
            p.maxFrameSize = static_cast<CMPIUint64>(inst.getProperty("ActiveMaximumTransmissionUnit"));
            log.info("upcall done, ActiveMTU is %d", static_cast<int>(p.maxFrameSize));
            _ethdata.push_back(p);
        }
    } catch (...) {
        log.info("catch: CIM_EthernetPort Upcall failed");
    }
}

void KAVEthernetPortProvider::_loadFactory(const CmpiContext& context)
{
    if (_managedCollection.size() > 0)
        return;
    _log.info("Upcalls not yet Done; Collection does not exist: Invoking Upcall routine...");
    _doUpcalls_for_ipData(context, _log);
    _doUpcalls_for_pciData(context, _log);
    _ethMRA.reset();
    _ethMRA.reset(ethernetMRAFactory(_log));
    _cmpiManagedInstanceFactory();
}

void KAVEthernetPortProvider::_beforeRequest(const CmpiContext& context, const char*)
{
    _loadFactory(context);
}

void KAVEthernetPortProvider::getInstance(const CmpiContext& context, const CmpiObjectPath& path,
                                          const char** properties, CmpiInstanceResult& result)
{
    _log.info("getInstance()");
    AutoMutex lock(&_mutex);
    _loadFactory(context);
    // The adapter library hands the addresses to the first port refreshed
    // after an up-call: fetch them again for an IP endpoint.
    if (path.getClassName() == CmpiName(KAV_IPProtocolEndpoint::_name))
        _doUpcalls_for_ipData(context, _log);
    if (!_managedCollection.getInstance(result, context, pathOnThisHost(path), properties))
        throw CmpiStatus(CMPI_RC_ERR_NOT_FOUND);
}

bool KAVEthernetPortProvider::_beforeWork(const CmpiContext& context)
{
    AutoMutex lock(&_mutex);
    _loadFactory(context);
    if (_managedCollection.size() == 0)
        return false;
    _log.info("Upcalls are Done;Collection exists: Continue to _backgroundWorker...");
    return true;
}

void KAVEthernetPortProvider::invokeMethod(const CmpiContext& context, const CmpiObjectPath& path,
                                           const CmpiName& methodName, const CmpiArgs& in, CmpiMethodResult& result)
{
    _log.info("ZIV invokeMethod");
    // "PerformWork" loads and looks at the model only once it holds the
    // worker mutex (see _beforeWork): a second poll that looked before it
    // waited there could find the model that a running poll's reload had
    // just emptied, and answer that nothing could be loaded. Any other
    // method loads it here, as every request does, and is answered 1.
    if (methodName != CmpiName(WorkerMethodName))
        _beforeWork(context);
    HardwareProvider::invokeMethod(context, path, methodName, in, result);
}

void KAVEthernetPortProvider::modifyInstance(const CmpiContext& context, const CmpiObjectPath& path,
                                             const CmpiInstance& instance, const char** properties)
{
    AutoMutex lock(&_mutex);
    _log.info("modifyInstance()");
    // A write may be the first request after a start: the model is built
    // for it as for any other.
    _loadFactory(context);
    // A write that cannot take effect is refused, never answered as done:
    // only a membership's "Included" is writable.
    if (instance.getClassName() != CmpiName(KAV_EthernetMemberOfCollection::_name))
        throw CmpiStatus(CMPI_RC_ERR_NOT_SUPPORTED);
    try {
        // The client may name this host otherwise, in the path or in its
        // references (wbemcli does).
        CmpiManagedInstance* mi = findMembership(_managedCollection, path);
        if (mi == nullptr || !mi->visible()) {
            _log.warn("instance not found");
            throw CmpiStatus(CMPI_RC_ERR_NOT_FOUND);
        }
        _log.info("Found KAV_EthernetMemberOfCollection instance path in collection");
        auto* member = dynamic_cast<KAV_EthernetMemberOfCollection*>(mi);
        if (member == nullptr)
            throw CmpiStatus(CMPI_RC_ERR_NOT_SUPPORTED);
        bool modified = false;
        CmpiObjectPath collectionPath = member->modifyInstance(instance, properties, _filter.get(), &_filterEV, modified);
        if (!modified)
            return;
        CmpiManagedInstance* found = _managedCollection.getManagedInstance(collectionPath);
        auto* collection = dynamic_cast<KAV_EthernetCollection*>(found);
        if (found == nullptr || !found->visible() || collection == nullptr)
            throw CmpiStatus(CMPI_RC_ERR_NOT_FOUND);
        collection->resetCollectionState();
        for (unsigned z = 0; z < _managedCollection.size(); ++z)
            collection->manageDynamic(_managedCollection.getManagedInstance(z), true);
    } catch (const CmpiStatus& st) {
        _log.error("::modifyInstance() exception: %s", st.str().c_str());
        throw;
    }
}

} // namespace KAV

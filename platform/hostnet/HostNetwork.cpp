// Stand-in for the host's own network classes (not part of the system):
// "VMware_KernelIPProtocolEndpoint" and "CIM_EthernetPort" in "root/cimv2"
// from the simulated host's "host" section and NIC list, and
// "QN_IPProtocolEndpoint" in "root/qnz" only where the profile gives
// another product's endpoints. Answers come from the state of the
// simulated server at each call, so that "kavsim set" shows at once.

#include <string>
#include <utility>
#include <vector>

#include "CmpiCpp.h"
#include "HostSeam.h"
#include "KAVExport.h"
#include "Layout.h"

using namespace CmpiCpp;
using Sim::json;

namespace {

const char* const kEndpointClass = "VMware_KernelIPProtocolEndpoint";
const char* const kPortClass = "CIM_EthernetPort";
const char* const kOtherEndpointClass = "QN_IPProtocolEndpoint";

class HostNetwork : public CmpiInstanceProvider {
public:
    explicit HostNetwork(const CMPIBroker* broker) : _broker(broker) {}
    const CMPIBroker* getBroker() override { return _broker; }

    void enumInstanceNames(const CmpiContext&, const CmpiObjectPath& path, CmpiObjectPathResult& result) override
    {
        for (const CmpiInstance& i : instances(path))
            result.deliver(i.getPath());
    }
    void enumInstances(const CmpiContext&, const CmpiObjectPath& path, const char**,
                       CmpiInstanceResult& result) override
    {
        for (const CmpiInstance& i : instances(path))
            result.deliver(i);
    }
    void getInstance(const CmpiContext&, const CmpiObjectPath& path, const char**, CmpiInstanceResult& result) override
    {
        for (const CmpiInstance& i : instances(path)) {
            if (i.getPath() == path) {
                result.deliver(i);
                return;
            }
        }
        throw CmpiStatus(CMPI_RC_ERR_NOT_FOUND);
    }

private:
    CmpiInstance newInstance(const std::string& ns, const std::string& cls, const char* key, const std::string& id,
                             const std::vector<std::pair<const char*, std::string>>& more = {})
    {
        CmpiObjectPath p = makeCmpiObjectPath(CmpiBroker(_broker), ns, cls);
        p.addKey("CreationClassName", cls);
        p.addKey(key, id);
        for (const auto& k : more)
            p.addKey(k.first, k.second);
        CmpiInstance inst = makeCmpiInstance(CmpiBroker(_broker), p);
        inst.addProperty("CreationClassName", cls);
        inst.addProperty(key, id);
        for (const auto& k : more)
            inst.addProperty(k.first, k.second);
        return inst;
    }

    std::vector<CmpiInstance> instances(const CmpiObjectPath& path)
    {
        json state = Sim::readStateQuietly(Sim::currentRoot(), json::object());
        json host = state.value("host", json::object());
        std::string cls = path.getClassName().str();
        for (const json& f : host.value("failEnumeration", json::array()))
            if (CmpiName(f.get<std::string>()) == CmpiName(cls))
                throw CmpiStatus(CMPI_RC_ERR_FAILED, "the host failed the enumeration");
        std::vector<CmpiInstance> out;
        if (CmpiName(cls) == CmpiName(kEndpointClass)) {
            for (const json& i : host.value("interfaces", json::array())) {
                std::string name = i.value("name", "");
                std::string omit = i.value("omit", "");
                auto put = [&](CmpiInstance& inst, const char* prop, auto value) {
                    if (omit != prop)
                        inst.addProperty(prop, value);
                };
                for (const json& a : i.value("ipv4", json::array())) {
                    std::string addr = a.value("address", "");
                    CmpiInstance inst = newInstance("root/cimv2", kEndpointClass, "InstanceID", name + "/" + addr);
                    put(inst, "Name", name);
                    put(inst, "ProtocolIFType", static_cast<CMPIUint16>(4096));
                    put(inst, "IPv4Address", addr);
                    put(inst, "SubnetMask", a.value("mask", ""));
                    out.push_back(inst);
                }
                for (const json& a : i.value("ipv6", json::array())) {
                    std::string addr = a.value("address", "");
                    CmpiInstance inst = newInstance("root/cimv2", kEndpointClass, "InstanceID", name + "/" + addr);
                    put(inst, "Name", name);
                    put(inst, "ProtocolIFType", static_cast<CMPIUint16>(4097));
                    put(inst, "IPv6Address", addr);
                    // uint8, as the standard IP endpoint class declares it.
                    put(inst, "PrefixLength", static_cast<CMPIUint8>(a.value("prefix", 64)));
                    out.push_back(inst);
                }
            }
        } else if (CmpiName(cls) == CmpiName(kPortClass)) {
            json pci = state.value("pci", json::object());
            for (const json& n : pci.value("nics", json::array())) {
                std::string name = n.value("name", "");
                // A device's keys: the class, its id and the host's system.
                char host[256] = "";
                if (KAVHost::sysHostName(host, sizeof host) != 0)
                    host[0] = '\0';
                CmpiInstance inst = newInstance("root/cimv2", kPortClass, "DeviceID", name,
                                                {{"SystemCreationClassName", "CIM_ComputerSystem"}, {"SystemName", host}});
                inst.addProperty("ElementName", name);
                inst.addProperty("ActiveMaximumTransmissionUnit", static_cast<CMPIUint64>(n.value("mtu", 1500)));
                out.push_back(inst);
            }
        } else if (CmpiName(cls) == CmpiName(kOtherEndpointClass)) {
            int n = 0;
            for (const json& e : host.value("qnEndpoints", json::array())) {
                CmpiInstance inst = newInstance("root/qnz", kOtherEndpointClass, "Name", std::to_string(++n));
                if (e.contains("ProtocolIFType"))
                    inst.addProperty("ProtocolIFType", static_cast<CMPIUint16>(e["ProtocolIFType"].get<int>()));
                for (const char* p : {"IPv4Address", "IPv6Address"})
                    if (e.contains(p))
                        inst.addProperty(p, e[p].get<std::string>());
                out.push_back(inst);
            }
        }
        return out;
    }

    const CMPIBroker* _broker;
};

} // namespace

extern "C" {

KAV_EXPORT CMPIInstanceMI* _Generic_Create_InstanceMI(const CMPIBroker* mb, const CMPIContext*, const char* name,
                                                      CMPIStatus*)
{
    if (name == nullptr || CmpiName(name) != CmpiName("KAVHostNetwork"))
        return nullptr;
    CmpiInstanceProvider* p = new HostNetwork(mb);
    p->incRefcount();
    return p->getInstanceMI();
}

} // extern "C"

// The test peer module (tests only): a method provider for
// KAV_ComputerSystem and an instance provider for KAV_IPProtocolEndpoint in
// "root/qnz", driven by the state the tests reach through the exported
// symbol.

#include "CmpiCpp.h"
#include "KAVExport.h"
#include "TestPeers.h"

using namespace CmpiCpp;

namespace {

// The module serves instances and a method entirely from this one state object, which tests fill
// and read through the exported kav_test_peers function. The object manager enters through the two
// factory functions, each of which makes its own Peers object. Since the state sits outside those
// objects, both see the same endpoints, recorded posts and configured failures.
KAVTestPeers::State state;

class Peers : public CmpiInstanceProvider, public CmpiMethodProvider {
public:
    explicit Peers(const CMPIBroker* broker) : _broker(broker) {}
    const CMPIBroker* getBroker() override { return _broker; }

    void enumInstances(const CmpiContext&, const CmpiObjectPath& path, const char**,
                       CmpiInstanceResult& result) override
    {
        for (size_t i = 0; i < state.endpoints.size(); ++i) {
            // The check comes before delivery, so with failAt 2 the endpoints 0 and 1 have already
            // been delivered when the error is thrown. The default -1 matches no index.
            if (static_cast<int>(i) == state.failAt)
                throw CmpiStatus(100, "endpoint " + std::to_string(i) + " unreadable");
            const KAVTestPeers::Endpoint& e = state.endpoints[i];
            CmpiObjectPath p = makeCmpiObjectPath(CmpiBroker(_broker), "root/qnz", path.getClassName().str());
            // The key comes from the position, "ep0", "ep1" and so on, so it is unique within one
            // enumeration.
            p.addKey("Name", "ep" + std::to_string(i));
            CmpiInstance inst = makeCmpiInstance(CmpiBroker(_broker), p);
            inst.addProperty("ProtocolIFType", static_cast<CMPIUint16>(e.type));
            inst.addProperty("IPv4Address", e.ipv4);
            inst.addProperty("IPv6Address", e.ipv6);
            result.deliver(inst);
        }
    }

    void invokeMethod(const CmpiContext&, const CmpiObjectPath&, const CmpiName& method, const CmpiArgs& in,
                      CmpiMethodResult& result) override
    {
        if (method != CmpiName("PostStatus"))
            throw CmpiStatus(CMPI_RC_ERR_METHOD_NOT_FOUND);
        // The call is recorded before the configured failure is thrown, so tests can also see
        // posts that were refused.
        state.posts.emplace_back(in.getArg("ClassName").str(), static_cast<CMPIUint16>(in.getArg("Status")));
        if (state.postRc != 0)
            throw CmpiStatus(state.postRc, "refused");
        result.deliver(static_cast<CMPIUint32>(0));
    }

private:
    const CMPIBroker* _broker;
};

// One provider object per function table: the binding deletes each when
// the object manager cleans its table up.
CmpiProvider* provider(const CMPIBroker* broker, const char* name)
{
    // A missing or different provider name yields null, which the factories pass on.
    if (name == nullptr || CmpiName(name) != CmpiName("KAVTestPeers"))
        return nullptr;
    CmpiProvider* p = new Peers(broker);
    // This takes the reference that belongs to the function table handed out.
    p->incRefcount();
    return p;
}

} // namespace

extern "C" {

KAV_EXPORT KAVTestPeers::State* kav_test_peers()
{
    return &state;
}

KAV_EXPORT CMPIInstanceMI* _Generic_Create_InstanceMI(const CMPIBroker* mb, const CMPIContext*, const char* name,
                                                      CMPIStatus*)
{
    // dynamic_cast of a null pointer gives null, so an unknown name needs no check of its own
    // before this line.
    CmpiInstanceProvider* p = dynamic_cast<CmpiInstanceProvider*>(provider(mb, name));
    return p ? p->getInstanceMI() : nullptr;
}

KAV_EXPORT CMPIMethodMI* _Generic_Create_MethodMI(const CMPIBroker* mb, const CMPIContext*, const char* name,
                                                  CMPIStatus*)
{
    CmpiMethodProvider* p = dynamic_cast<CmpiMethodProvider*>(provider(mb, name));
    return p ? p->getMethodMI() : nullptr;
}

} // extern "C"

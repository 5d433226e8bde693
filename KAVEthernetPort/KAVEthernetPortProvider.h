#ifndef KAV_KAVETHERNETPORTPROVIDER_H
#define KAV_KAVETHERNETPORTPROVIDER_H
// The Ethernet port module: the host's Ethernet adapters and ports with
// their endpoints, identities, statistics and the port collection, built
// on the first request that finds the model empty and rebuilt when NICs
// come or go; "PerformWork" re-reads the ports, raises the port alerts
// and posts the collection's status. The one client write is a port's
// "Included" flag.

#include <memory>
#include <string>
#include <vector>

#include "CmpiCpp.h"
#include "DataStore.h"
#include "HardwareProvider.h"
#include "Logger.h"
#include "KAV_EthernetPort.h"
#include "ManagedResourceAdapters/EthernetMRA/EthernetMRA.h"

namespace KAV {

// A port whose visibility the status pass changed.
struct EthernetPortPath {
    int ethernetTeamId = -1;
    bool visible = true;
    CmpiManagedInstance* ethPort = nullptr; // not owned
    EthernetPort ethPortDo;
};

// The host up-calls that fill the adapter library's address and MTU lists.
void _doUpcalls_for_ipData(const CmpiCpp::CmpiContext& context, Logger& log);
void _doUpcalls_for_pciData(const CmpiCpp::CmpiContext& context, Logger& log);

class KAVEthernetPortProvider : public HardwareProvider {
public:
    static const std::string providerName;      // "KAVEthernetPort"
    static const std::string providerNameSpace; // "root/qnz"

    KAVEthernetPortProvider(const CmpiCpp::CmpiBroker& broker, Logger& log);
    ~KAVEthernetPortProvider() override;

    void getInstance(const CmpiCpp::CmpiContext& context, const CmpiCpp::CmpiObjectPath& path,
                     const char** properties, CmpiCpp::CmpiInstanceResult& result) override;
    void modifyInstance(const CmpiCpp::CmpiContext& context, const CmpiCpp::CmpiObjectPath& path,
                        const CmpiCpp::CmpiInstance& instance, const char** properties) override;
    void invokeMethod(const CmpiCpp::CmpiContext& context, const CmpiCpp::CmpiObjectPath& path,
                      const CmpiCpp::CmpiName& methodName, const CmpiCpp::CmpiArgs& in,
                      CmpiCpp::CmpiMethodResult& result) override;

protected:
    int _backgroundWorker(const CmpiCpp::CmpiContext& context) override;
    void _beforeRequest(const CmpiCpp::CmpiContext& context, const char* request) override;
    // Loads the model under the provider mutex; true when it holds anything.
    bool _beforeWork(const CmpiCpp::CmpiContext& context) override;

private:
    void _loadFactory(const CmpiCpp::CmpiContext& context);
    void _cmpiManagedInstanceFactory();
    // The status pass, with the provider mutex held: the alerts it chooses
    // are gathered, to be sent once the mutex is released.
    int _processIndications(const CmpiCpp::CmpiContext& context, std::vector<EthernetPortAlert>& alerts);

    std::unique_ptr<DataStore> _filter;
    std::vector<bool> _filterEV;
    std::unique_ptr<EthernetMRA> _ethMRA;
};

} // namespace KAV

#endif

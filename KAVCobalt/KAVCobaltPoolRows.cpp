// The driver identity, the pools with their capabilities, the initiator
// ports of one controller, and the status collection of all of them.
#include "KAVCobaltProvider.h"

#include "KAV_CBArraySystem.h"
#include "KAV_CBISASPort.h"
#include "KAV_CBISASSCSIProtocolEndpoint.h"
#include "KAV_CBPoolAssociations.h"

using namespace CmpiCpp;

namespace KAV {

void KAVCobaltProvider::_createDriverIdentityInstances(CBControllerBuild&, CobaltControllerData&) {}

void KAVCobaltProvider::_createPrimordialPoolInstances(CBControllerBuild&) {}

void KAVCobaltProvider::_createPoolInstances(CBControllerBuild&) {}

void KAVCobaltProvider::_createInitiatorPortInstances(CBControllerBuild& build)
{
    const std::string& ns = providerNameSpace;
    std::vector<std::string> ports;
    if (build.controller->getCBData().getCBPorts(ports) != MRA_STATUS_SUCCESS)
        return;
    for (const std::string& name : ports) {
        auto* port = new KAV_CBISASPort(_log, ns, build.id, build.controller, name);
        _managedCollection.createInstance(port);
        _managedCollection.createInstance(new KAV_CBArraySystemISASPort(_log, ns, build.arraySystem, port));
        auto* endpoint = new KAV_CBISASSCSIProtocolEndpoint(_log, ns, build.id, build.controller, name);
        _managedCollection.createInstance(endpoint);
        build.initiatorEndpoints.push_back(endpoint);
        _managedCollection.createInstance(
            new KAV_CBArraySystemISASSCSIProtocolEndpoint(_log, ns, build.arraySystem, endpoint));
        _managedCollection.createInstance(new KAV_CBISASPortISASSCSIProtocolEndpoint(_log, ns, port, endpoint));
        // The port controller is one of the controller-level rows; without
        // it the port stands on its own.
        if (build.portController != nullptr)
            _managedCollection.createInstance(
                new KAV_CBPortControllerISASPort(_log, ns, build.portController, port));
    }
}

void KAVCobaltProvider::_createStatusCollection(const std::vector<KAV_CBArraySystem*>&, const CmpiObjectPath&) {}

} // namespace KAV

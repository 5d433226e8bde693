// The driver identity, the pools with their capabilities, the initiator
// ports of one controller, and the status collection of all of them.
#include "KAVCobaltProvider.h"

#include "KAV_CBArraySystem.h"
#include "KAV_CBISASPort.h"
#include "KAV_CBISASSCSIProtocolEndpoint.h"
#include "KAV_CBPoolAssociations.h"
#include "KAV_CBPrimordialPool.h"
#include "KAV_CBSoftwareIdentityDriver.h"
#include "KAV_CBStorageCapabilities.h"
#include "KAV_CBStoragePool.h"
#include "KAV_CBStorageSpecificCollection.h"

using namespace CmpiCpp;

namespace KAV {

// The driver instance goes into the collection first, followed by two associations that tie it to
// the array system, which must already be in the build.
void KAVCobaltProvider::_createDriverIdentityInstances(CBControllerBuild& build, CobaltControllerData& record)
{
    const std::string& ns = providerNameSpace;
    auto* driver = new KAV_CBSoftwareIdentityDriver(_log, ns, build.id, record);
    _managedCollection.createInstance(driver);
    _managedCollection.createInstance(new KAV_CBInstalledSoftwareIdentityDriver(_log, ns, build.arraySystem, driver));
    _managedCollection.createInstance(new KAV_CBElementSoftwareIdentityDriver(_log, ns, driver, build.arraySystem));
}

void KAVCobaltProvider::_createPrimordialPoolInstances(CBControllerBuild& build)
{
    const std::string& ns = providerNameSpace;
    auto* primordial = new KAV_CBPrimordialPool(_log, ns, build.id, build.controller);
    _managedCollection.createInstance(primordial);
    // Kept for _createPoolInstances, which ties each pool to it and leaves that association out
    // while the pointer is null.
    build.primordialPool = primordial;
    // The primordial pool's capabilities stand on an array of no id.
    CobaltZCTArray none(_log);
    none.setArrayID("");
    auto* capabilities = new KAV_CBStorageCapabilities(_log, ns, build.id, none, build.controller);
    _managedCollection.createInstance(capabilities);
    _managedCollection.createInstance(new KAV_CBPrimordialPoolStorageCapabilities(_log, ns, primordial, capabilities));
    _managedCollection.createInstance(new KAV_CBArraySystemPrimordialPool(_log, ns, build.arraySystem, primordial));
}

// Makes one array from the last-seen drives, then a pool, its capabilities and their associations
// for it. The loop covers everything in build.arrays, so a second call on the same build would
// make the first array's pool again. Call it once per build, after _recordLastSeen and once the
// array system is set.
void KAVCobaltProvider::_createPoolInstances(CBControllerBuild& build)
{
    const std::string& ns = providerNameSpace;
    // Each controller is shown as one array: its data and spare drives.
    CobaltZCTArray array(_log);
    // _logicalDiskMembershipChanges looks for this same id when it links a new data drive's extent
    // to the pool. Changed here alone, those associations would no longer be made.
    array.setArrayID("1");
    std::vector<CobaltPhysicalDisk> data, spares;
    // A drive with any other configuration value is counted neither as data nor as spare. With
    // configurations 2, 2, 3 and 1 the array gets two data drives and one spare.
    for (const CobaltPhysicalDisk& pd : build.controller->getLastAllPhysicalDisks()) {
        if (pd.getConfiguration() == 2)
            data.push_back(pd);
        else if (pd.getConfiguration() == 3)
            spares.push_back(pd);
    }
    array.setLastDataDisks(data);
    array.setLastSpareDisks(spares);
    // The array is copied into the build, so its drive lists must be set before this point.
    build.arrays.push_back(array);
    for (CobaltZCTArray& a : build.arrays) {
        auto* pool = new KAV_CBStoragePool(_log, ns, build.id, a, build.controller);
        _managedCollection.createInstance(pool);
        auto* capabilities = new KAV_CBStorageCapabilities(_log, ns, build.id, a, build.controller);
        _managedCollection.createInstance(capabilities);
        _managedCollection.createInstance(new KAV_CBStoragePoolStorageCapabilities(_log, ns, pool, capabilities));
        _managedCollection.createInstance(new KAV_CBArraySystemStoragePool(_log, ns, build.arraySystem, pool));
        if (build.primordialPool != nullptr)
            _managedCollection.createInstance(
                new KAV_CBPrimordialPoolStoragePool(_log, ns, build.primordialPool, pool, build.controller));
        StoragePoolPath record;
        record.arrayID = a.getArrayID();
        record.cbStoragePool = pool;
        // One record is added per array, in the same order, so arrays and storagePoolPaths share
        // their indexes. The membership code walks both with one index.
        build.storagePoolPaths.push_back(record);
    }
}

// Each port name yields a port and a protocol endpoint, both tied to the array system and to each
// other.
void KAVCobaltProvider::_createInitiatorPortInstances(CBControllerBuild& build)
{
    const std::string& ns = providerNameSpace;
    std::vector<std::string> ports;
    // The names come from the controller data stored by _recordLastSeen. If they can't be read, no
    // port is made and initiatorEndpoints gains nothing, but the rest of the controller's tree is
    // still built.
    if (build.controller->getLastCBData().getCBPorts(ports) != MRA_STATUS_SUCCESS)
        return;
    for (const std::string& name : ports) {
        auto* port = new KAV_CBISASPort(_log, ns, build.id, build.controller, name);
        _managedCollection.createInstance(port);
        _managedCollection.createInstance(new KAV_CBArraySystemISASPort(_log, ns, build.arraySystem, port));
        auto* endpoint = new KAV_CBISASSCSIProtocolEndpoint(_log, ns, build.id, build.controller, name);
        _managedCollection.createInstance(endpoint);
        // Kept beyond this call: the drive step at load takes these endpoints, and so does
        // _drivePathChanges when a drive gains a path.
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

// Called once after the controller loop, since a single collection covers all array systems. Two
// controllers give one collection, one association to the computer system and two to array
// systems.
void KAVCobaltProvider::_createStatusCollection(const std::vector<KAV_CBArraySystem*>& arraySystems,
                                                const CmpiObjectPath& computerSystem)
{
    const std::string& ns = providerNameSpace;
    auto* collection = new KAV_CBStorageSpecificCollection(_log, ns);
    _managedCollection.createInstance(collection);
    _managedCollection.createInstance(new KAV_CBStorageGroupHostedCollection(_log, ns, computerSystem, collection));
    for (KAV_CBArraySystem* array : arraySystems)
        _managedCollection.createInstance(new KAV_CBStorageSpecificCollectionArraySystem(_log, ns, collection, array));
}

} // namespace KAV

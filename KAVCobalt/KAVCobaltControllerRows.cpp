// The controller-level objects of one controller, each added to the
// collection as soon as it is made, in the factory's order.
#include "KAVCobaltProvider.h"

#include "KAV_CBArrayController.h"
#include "KAV_CBArraySystem.h"
#include "KAV_CBAssociations.h"

using namespace CmpiCpp;

namespace KAV {

void KAVCobaltProvider::_createControllerInstances(CBControllerBuild& build, const CmpiObjectPath& computerSystem)
{
    const std::string& ns = providerNameSpace;
    const int id = build.id;
    CobaltController* cb = build.controller;
    CobaltControllerData record = cb->getLastCBData();

    auto* array = new KAV_CBArraySystem(_log, ns, id, cb);
    _managedCollection.createInstance(array);
    build.arraySystem = array;
    _managedCollection.createInstance(new KAV_CBComputerSystemArraySystem(_log, ns, computerSystem, array));
    _createDriverIdentityInstances(build, record);
    // Rows 6 to 19: packages, firmware, port controller, product, array location.

    auto* controller = new KAV_CBArrayController(_log, ns, id, cb);
    _managedCollection.createInstance(controller);
    _managedCollection.createInstance(new KAV_CBArraySystemArrayController(_log, ns, array, controller));
    // Rows 22 to 26: the controller's package and location.

    _log.info("internalCBControllerNumber = %d", id);
    // Rows 27 to 34: DA port, SCSI protocol endpoint and controller.

    _createPrimordialPoolInstances(build);
}

} // namespace KAV

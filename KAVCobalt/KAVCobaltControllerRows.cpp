// The controller-level objects of one controller, each added to the
// collection as soon as it is made, in the factory's order.
#include "KAVCobaltProvider.h"

#include "KAV_CBArrayController.h"
#include "KAV_CBArrayControllerLocation.h"
#include "KAV_CBArrayControllerPhysicalPackage.h"
#include "KAV_CBArraySystem.h"
#include "KAV_CBArraySystemLocation.h"
#include "KAV_CBAssociations.h"
#include "KAV_CBControllerAssociations.h"
#include "KAV_CBDAPort.h"
#include "KAV_CBFirmware.h"
#include "KAV_CBPhysicalPackage.h"
#include "KAV_CBPortController.h"
#include "KAV_CBProduct.h"
#include "KAV_CBSCSIProtocolController.h"
#include "KAV_CBSCSIProtocolEndpoint.h"
#include "KAV_CBUtil.h"

using namespace CmpiCpp;

namespace KAV {

// The array system is made first because most associations below take it as an end. An
// association's constructor takes both of its ends, so each end must be built above the
// association that names it. Four of the pointers are also left in build (arraySystem,
// physicalPackage, portController and scsiProtocolController) for the helpers that receive it. If
// a constructor throws midway, the objects made before it are already in the collection.
void KAVCobaltProvider::_createControllerInstances(CBControllerBuild& build, const CmpiObjectPath& computerSystem)
{
    const std::string& ns = providerNameSpace;
    const int id = build.id;
    CobaltController* cb = build.controller;
    // One local record of the controller's last data serves both the driver identity step and the
    // PCI device path further down, so the two work from the same picture.
    CobaltControllerData record = cb->getLastCBData();

    auto* array = new KAV_CBArraySystem(_log, ns, id, cb);
    _managedCollection.createInstance(array);
    // Set before the driver identity step, which receives build and can reach the array system
    // only through it.
    build.arraySystem = array;
    // The computer system is known here only by its object path, so this association takes a path
    // for that end and an instance for the other.
    _managedCollection.createInstance(new KAV_CBComputerSystemArraySystem(_log, ns, computerSystem, array));
    _createDriverIdentityInstances(build, record);
    // Each object joins the collection as soon as it is made.
    auto add = [this](auto* made) {
        // The pointer stays in use after it is handed over. It comes back with its concrete type,
        // so it can be passed to association constructors and stored in the typed fields of build.
        // Nothing here deletes it.
        _managedCollection.createInstance(made);
        return made;
    };

    auto* package = add(new KAV_CBPhysicalPackage(_log, ns, id, cb));
    build.physicalPackage = package;
    add(new KAV_CBPhysicalPackageArraySystem(_log, ns, package, array));
    auto* firmware = add(new KAV_CBFirmware(_log, ns, id, cb));
    // Firmware and array system are tied twice, by two classes that take the ends in opposite
    // order. Both associations are needed, and the arguments cannot be swapped between them.
    add(new KAV_CBFirmwareArraySystem(_log, ns, firmware, array));
    add(new KAV_CBArraySystemFirmware(_log, ns, array, firmware));
    auto* portController = add(new KAV_CBPortController(_log, ns, id, cb));
    build.portController = portController;
    // The PCI device has no instance here. Its path is worked out from the controller record and
    // forms the fixed end.
    add(new KAV_CBPortControllerPCIDevice(_log, ns, KAVCBUtil::getPCIDevicePath(record), portController));
    add(new KAV_CBArraySystemPortController(_log, ns, array, portController));
    add(new KAV_CBPhysicalPackagePortController(_log, ns, package, portController));
    add(new KAV_CBComputerSystemPortController(_log, ns, computerSystem, portController));
    auto* product = add(new KAV_CBProduct(_log, ns, id, cb));
    add(new KAV_CBProductPhysicalPackage(_log, ns, product, package));
    auto* arrayLocation = add(new KAV_CBArraySystemLocation(_log, ns, id, cb));
    add(new KAV_CBPhysicalPackageArraySystemLocation(_log, ns, package, arrayLocation));

    // The engine finds its controllers by looking for this class in the collection, so change
    // detection runs only for a controller whose object was added here.
    auto* controller = new KAV_CBArrayController(_log, ns, id, cb);
    _managedCollection.createInstance(controller);
    _managedCollection.createInstance(new KAV_CBArraySystemArrayController(_log, ns, array, controller));

    // This second package sits between the outer package and the array controller, and is tied to
    // both. Its location is tied to it and not to the outer package.
    auto* controllerPackage = add(new KAV_CBArrayControllerPhysicalPackage(_log, ns, id, cb));
    add(new KAV_CBArrayControllerPhysicalPackageArrayController(_log, ns, controllerPackage, controller));
    add(new KAV_CBPhysicalPackageArrayControllerPhysicalPackage(_log, ns, package, controllerPackage));
    auto* controllerLocation = add(new KAV_CBArrayControllerLocation(_log, ns, id, cb));
    add(new KAV_CBArrayControllerPhysicalPackageArrayControllerLocation(_log, ns, controllerPackage,
                                                                        controllerLocation));

    _log.info("internalCBControllerNumber = %d", id);
    // Port, endpoint and protocol controller form a chain: port to endpoint, then endpoint to
    // protocol controller. Each of the three is also tied to the array system, so the order of
    // creation follows the chain.
    auto* daPort = add(new KAV_CBDAPort(_log, ns, id, cb));
    add(new KAV_CBArraySystemDAPort(_log, ns, array, daPort));
    auto* endpoint = add(new KAV_CBSCSIProtocolEndpoint(_log, ns, id, cb));
    add(new KAV_CBArraySystemSCSIProtocolEndpoint(_log, ns, array, endpoint));
    add(new KAV_CBDAPortSCSIProtocolEndpoint(_log, ns, daPort, endpoint));
    auto* protocolController = add(new KAV_CBSCSIProtocolController(_log, ns, id, cb));
    build.scsiProtocolController = protocolController;
    add(new KAV_CBArraySystemSCSIProtocolController(_log, ns, array, protocolController));
    add(new KAV_CBSCSIProtocolEndpointSCSIProtocolController(_log, ns, endpoint, protocolController));

    // Runs last, when the four pointers in build have been set.
    _createPrimordialPoolInstances(build);
}

} // namespace KAV

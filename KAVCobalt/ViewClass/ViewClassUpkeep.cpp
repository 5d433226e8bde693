// The array module's view classes in "root/cimv2": built once per
// controller at load; a controller's volume and extent views are built
// again after each event-driven refresh of its drive lists.
#include <vector>

#include "KAVCobaltProvider.h"
#include "QNVC_CBBattery.h"
#include "QNVC_CBController.h"
#include "QNVC_CBControllerFirmware.h"
#include "QNVC_CBStorageExtent.h"
#include "QNVC_CBStorageVolume.h"

namespace KAV {

// Builds the views of one controller; a null controller gets none. The controller view comes first
// because its constructor marks the current change count as consumed, so a change during the rest
// of this work still leads to a rescan.
void KAVCobaltProvider::_createViewClassInstances(int id, CobaltController* cb)
{
    _log.info("_createViewClassInstances");
    if (cb == nullptr)
        return;
    const std::string& ns = viewclassProviderNameSpace;
    CobaltControllerData cd = cb->getCBData();
    _managedCollection.createInstance(new QNVC_CBController(_log, ns, id, cb));
    _managedCollection.createInstance(new QNVC_CBControllerFirmware(_log, ns, id, cb));
    // A failed read or an unknown answer counts as no battery.
    cacheHasBatteryEnum battery = cacheHasBatteryUnknown;
    if (cd.getCacheHasBattery(battery) == MRA_STATUS_SUCCESS && battery == cacheHasBatteryYes)
        _managedCollection.createInstance(new QNVC_CBBattery(_log, ns, id, cb));
    std::vector<CobaltLogicalDisk> volumes;
    cb->getLastLogicalDisks(volumes);
    for (const CobaltLogicalDisk& v : volumes)
        _managedCollection.createInstance(new QNVC_CBStorageVolume(_log, ns, id, v.getLogicalVolumeNumber(), cb));
    // Extents are made for positions 0 to drives - 1, and each constructor looks its own drive up.
    size_t drives = cb->getAllPhysicalDisks().size();
    for (size_t p = 0; p < drives; ++p)
        _managedCollection.createInstance(new QNVC_CBStorageExtent(_log, ns, id, static_cast<int>(p), cb));
}

// Runs with the provider mutex held, so that no request walks the views
// while they are replaced.
void KAVCobaltProvider::_updateViewClassInstances()
{
    _log.info("::_updateViewClassInstances");
    const std::string& ns = viewclassProviderNameSpace;
    // needRescan uses up the change it reports, so each controller collected here has to be
    // rebuilt in this same run.
    std::vector<QNVC_CBController*> rescan;
    for (unsigned z = 0; z < _managedCollection.size(); ++z) {
        auto* c = dynamic_cast<QNVC_CBController*>(_managedCollection.getManagedInstance(z));
        if (c != nullptr && c->needRescan())
            rescan.push_back(c);
    }
    if (rescan.empty())
        return;
    // Tells whether a controller is among those being rebuilt; views of other controllers stay
    // untouched.
    auto listed = [&](unsigned id) {
        for (QNVC_CBController* c : rescan)
            if (static_cast<unsigned>(c->getControllerID()) == id)
                return true;
        return false;
    };
    // Old extents are hidden before new ones are made. Both carry the same controller ID, so
    // hiding afterwards would hide the new ones too.
    size_t n = _managedCollection.size();
    for (unsigned z = 0; z < n; ++z) {
        auto* e = dynamic_cast<QNVC_CBStorageExtent*>(_managedCollection.getManagedInstance(z));
        if (e != nullptr && e->visible() && listed(static_cast<unsigned>(e->getControllerID())))
            e->setVisible(false);
    }
    // Every extent of the controller is made anew, even if just one drive changed, since a removed
    // drive can shift the positions of those after it.
    for (QNVC_CBController* c : rescan) {
        size_t drives = c->getControllerObject()->getAllPhysicalDisks().size();
        for (size_t p = 0; p < drives; ++p)
            _managedCollection.createInstance(
                new QNVC_CBStorageExtent(_log, ns, c->getControllerID(), static_cast<int>(p), c->getControllerObject()));
    }
    // The size is read again now that extents have been added. Those fail the cast below and stay
    // visible.
    n = _managedCollection.size();
    for (unsigned z = 0; z < n; ++z) {
        auto* v = dynamic_cast<QNVC_CBStorageVolume*>(_managedCollection.getManagedInstance(z));
        if (v != nullptr && v->visible() && listed(static_cast<unsigned>(v->getControllerID())))
            v->setVisible(false);
    }
    // Volumes are rebuilt along with the extents because each keeps positions in the physical
    // drive list. Their constructors map the member disks against the current list.
    for (QNVC_CBController* c : rescan)
        for (const CobaltLogicalDisk& v : c->getControllerObject()->getAllLogicalDisks())
            _managedCollection.createInstance(new QNVC_CBStorageVolume(
                _log, ns, c->getControllerID(), v.getLogicalVolumeNumber(), c->getControllerObject()));
    // Comes last, after the old views of both kinds are hidden and their replacements are in the
    // collection.
    _managedCollection.cleanup();
}

} // namespace KAV

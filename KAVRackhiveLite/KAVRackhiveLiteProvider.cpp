/*
 * Reads the enclosure and bay data through a BladeMRA adapter once, while the provider is being
 * constructed, and turns it into managed instances. The factory builds the enclosure system first,
 * then the firmware and collection with their associations, and last one location with its link
 * for each blade record, because associations are built from the paths of objects made before
 * them. A multi-node chassis skips the firmware and collection part, and a plain rack server gets
 * no instances. The background worker works on the finished set and posts the status of the
 * enclosure collection.
 */
#include "KAVRackhiveLiteProvider.h"

#include <memory>

#include "BladeAssociations.h"
#include "BladeEnclosure.h"
#include "KAVUtil.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAVRackhiveLiteProvider::providerName = "KAVRackhiveLite";
const std::string KAVRackhiveLiteProvider::providerNameSpace = "root/qnz";
const std::string KAV_BladeEnclosureElementFWIdentity::_name = BladeEnclosureElementFWIdentityRow.className;

// The values are fixed and not read from the enclosure. Each is cast to CMPIUint16 so that its
// type agrees with the CMPI_uint16 the array is made with, and the array size of 2 must match the
// elements set.
void KAV_BladeEnclosureElementFWIdentity::addProperties(CmpiInstance& inst)
{
    inst.addProperty("UpgradeCondition", static_cast<CMPIUint16>(3));
    CmpiArray status = makeCmpiArray(CmpiBroker(KAVUtil::getBroker()), 2, CMPI_uint16);
    status.setElementAt(0, static_cast<CMPIUint16>(6));
    status.setElementAt(1, static_cast<CMPIUint16>(2));
    inst.addProperty("ElementSoftwareStatus", status);
}

KAVRackhiveLiteProvider::KAVRackhiveLiteProvider(const CmpiBroker& broker, Logger& log)
    : HardwareProvider(broker, log, okToUnload, OtherMethodNotFoundNamed)
{
    // Runs inside the constructor, so an exception rethrown by the factory makes the construction
    // of the provider fail.
    _cmpiManagedInstanceFactory();
}

KAVRackhiveLiteProvider::~KAVRackhiveLiteProvider()
{
    _log.info("dxtor()");
}

void KAVRackhiveLiteProvider::_cmpiManagedInstanceFactory()
{
    _log.info("_cmpiManagedInstanceFactory");
    // The adapter lives only while the factory runs, also when it throws.
    std::unique_ptr<BladeMRA> mra;
    try {
        mra.reset(BladeMRAFactory(_log));
        // A null adapter, like failed data or a system that is no blade, is logged and leaves the
        // provider loaded but empty.
        if (!mra) {
            _log.error("failed to create Enclosure MRA from factory!");
            return;
        }
        BladeMRADataObject enclosure(_log);
        BladeDataObject blade(_log);
        if (mra->getEnclosureData(&enclosure) != MRA_STATUS_SUCCESS) {
            _log.error("failed to get data!");
            return;
        }
        if (!enclosure.isBlade() && !enclosure.isRKServer()) {
            _log.info("not a blade system");
            return;
        }
        const CmpiObjectPath system = KAVUtil::getComputerSystemPath();
        auto* cs = new KAV_BladeEnclosureCS(_log, providerNameSpace, enclosure);
        _managedCollection.createInstance(cs);
        // The object is still used after createInstance() has taken it, so the pointer must stay
        // valid there.
        const CmpiObjectPath csPath = cs->getPath();
        _managedCollection.createInstance(new KAV_RackhiveComponent(_log, providerNameSpace, csPath, system));
        // These six objects are left out for a multi-node chassis.
        if (!enclosure.isRKServer()) {
            auto* fw = new KAV_BladeEnclosureFW(_log, providerNameSpace, enclosure);
            _managedCollection.createInstance(fw);
            auto* collection = new KAV_BladeEnclosureCollection(_log, providerNameSpace, enclosure);
            _managedCollection.createInstance(collection);
            const CmpiObjectPath fwPath = fw->getPath(), collectionPath = collection->getPath();
            _managedCollection.createInstance(
                new KAV_BladeEnclosureGroupHostedCollection(_log, providerNameSpace, system, collectionPath));
            _managedCollection.createInstance(
                new KAV_MemberOfBladeEnclosureCollection(_log, providerNameSpace, collectionPath, csPath));
            _managedCollection.createInstance(
                new KAV_BladeEnclosureElementFWIdentity(_log, providerNameSpace, fwPath, csPath));
            _managedCollection.createInstance(
                new KAV_BladeEnclosureInstalledFWIdentity(_log, providerNameSpace, csPath, fwPath));
        }
        MRAStatusEnum rc = mra->getFirstData(&blade);
        // A failed first read ends the factory, but the enclosure objects created above stay
        // published.
        if (rc != MRA_STATUS_SUCCESS) {
            _log.error("failed to get data!");
            return;
        }
        while (rc == MRA_STATUS_SUCCESS) {
            auto* location = new KAV_BladeCSLocation(_log, providerNameSpace, blade, enclosure);
            _managedCollection.createInstance(location);
            _managedCollection.createInstance(
                new KAV_BladeCSElementLocation(_log, providerNameSpace, system, location->getPath()));
            // MRA_STATUS_NO_NEXT is the normal end of the list. Another failure also ends the
            // loop, with a log entry, and keeps the locations made so far.
            rc = mra->getNextData(&blade);
            if (rc != MRA_STATUS_SUCCESS && rc != MRA_STATUS_NO_NEXT)
                _log.error("failed to bladeMRA::getNextData()");
        }
    } catch (...) {
        _log.error("_cmpiManagedInstanceFactory failure!");
        throw;
    }
}

int KAVRackhiveLiteProvider::_backgroundWorker(const CmpiContext& context)
{
    _log.info("::_backgroundWorker");
    // On a chassis node or a rack server the factory made no such collection, and the run still
    // returns 0.
    _postStatusOf(context, KAV_BladeEnclosureCollection::_name);
    return 0;
}

} // namespace KAV

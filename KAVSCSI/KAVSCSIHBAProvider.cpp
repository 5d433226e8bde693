/*
 * Builds the managed objects of the parallel SCSI HBAs once, in the constructor, and publishes
 * their group status from the background worker. The factory has the adapter list its HBAs, makes
 * eleven instances for each one and then links them by walking a fixed table of association rows.
 * The instances keep pointers to the adapter's records, so a poll that refreshes a record changes
 * what they report without a rebuild. The worker polls and reads the group status under the mutex,
 * and posts it once the lock is released.
 */
#include "KAVSCSIHBAProvider.h"

#include <exception>
#include <stdexcept>

#include "AutoMutex.h"
#include "KAVPhysloc.h"
#include "KAVUtil.h"
#include "PathAssociation.h"
#include "SCSIHBAClasses.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAVSCSIHBAProvider::providerName = "KAVSCSIHBA";
const std::string KAVSCSIHBAProvider::providerNameSpace = "root/qnz";

namespace {

// The ends the associations of one HBA name.
enum ScsiEnd {
    // Stands for the path of the central computer system, not for an instance made here; its slot
    // in the factory's ends array stays null and the lambda "end" treats it apart.
    Central,
    Collection,
    System,
    Package,
    PortController,
    DAPort,
    Firmware,
    HBAEndpoint,
    DAEndpoint,
    ProtocolController,
    Location,
    Product,
    Driver,
    // Sizes the ends array in the factory, so a new end has to go before it.
    EndCount
};

// What an association adds after its two references.
enum ScsiExtra { NoExtra, SoftwareStatus, SoftwareStatusAndUpgrade };

// One line of the table below: "first" and "second" index the factory's ends array, "row" is
// handed on to EndAssociation.
struct ScsiAssociationRow {
    AssociationRow row;
    ScsiEnd first, second; // the constructor's ends
    ScsiExtra extra;
    // Set for the row between Central and Collection, whose two ends are the same for every HBA;
    // made once per HBA it would publish the same link again.
    bool firstHBAOnly;
};

// The sixteen associations of an HBA, in the order they are made.
const ScsiAssociationRow scsiAssociations[] = {
    {{"KAV_SCSIElementSoftwareIdentityDriver", "Dependent", "Antecedent", FirstEndFirst}, System, Driver,
     SoftwareStatus, false},
    {{"KAV_SCSIInstalledSoftwareIdentityDriver", "System", "InstalledSoftware", SecondEndFirst}, System, Driver,
     NoExtra, false},
    {{"KAV_SCSIHBAComputerSystemSCSIProtocolController", "GroupComponent", "PartComponent", FirstEndFirst}, System,
     ProtocolController, NoExtra, false},
    {{"KAV_SCSIHBAComputerSystemPortController", "SameElement", "SystemElement", FirstEndFirst}, System,
     PortController, NoExtra, false},
    {{"KAV_SCSIHBAComputerSystemDAPort", "GroupComponent", "PartComponent", FirstEndFirst}, System, DAPort, NoExtra,
     false},
    {{"KAV_SCSIHBAComponentCS", "GroupComponent", "PartComponent", FirstEndFirst}, Central, System, NoExtra, false},
    {{"KAV_SCSIHBAProductPhysicalComponent", "PartComponent", "GroupComponent", SecondEndFirst}, Package, Product,
     NoExtra, false},
    {{"KAV_SCSIHBAComputerSystemHBAFirmwareIdentity", "Dependent", "Antecedent", SecondEndFirst}, System, Firmware,
     SoftwareStatusAndUpgrade, false},
    {{"KAV_SCSIDAPortSCSIProtocolEndpoint", "Dependent", "Antecedent", SecondEndFirst}, DAEndpoint, DAPort, NoExtra,
     false},
    {{"KAV_SCSIHBAGroupCollectionComputerSystem", "Antecedent", "Dependent", SecondEndFirst}, Central, Collection,
     NoExtra, true},
    {{"KAV_SCSIHBAGroupCollectionHBAComputerSystem", "Member", "Collection", SecondEndFirst}, System, Collection,
     NoExtra, false},
    {{"KAV_SCSIHBASystemPackaging", "Dependent", "Antecedent", FirstEndFirst}, System, Package, NoExtra, false},
    {{"KAV_SCSIHBAPhysicalPackagePortController", "Dependent", "Antecedent", FirstEndFirst}, PortController, Package,
     NoExtra, false},
    {{"KAV_SCSIHBAPhysicalPackageLocation", "Element", "PhysicalLocation", SecondEndFirst}, Package, Location,
     NoExtra, false},
    {{"KAV_SCSISCSIProtocolEndpointSCSIProtocolController", "AvailableSAP", "ManagedElement", FirstEndFirst},
     DAEndpoint, ProtocolController, NoExtra, false},
    {{"KAV_SCSIHBAComputerSystemSCSIProtocolEndpoint", "Antecedent", "Dependent", FirstEndFirst}, System, DAEndpoint,
     NoExtra, false},
};

// Leaves the two references to EndAssociation and adds the software properties its table row asks
// for.
class ScsiAssociation : public EndAssociation {
public:
    ScsiAssociation(const ScsiAssociationRow& row, Logger& log, const std::string& ns, const AssociationEnd& first,
                    const AssociationEnd& second)
        : EndAssociation(row.row, log, ns, first, second), _extra(row.extra)
    {
    }

protected:
    void addProperties(CmpiInstance& inst) override
    {
        if (_extra == NoExtra)
            return;
        // Both software variants get the same array of two values, 2 and 6; the firmware row, the
        // one with SoftwareStatusAndUpgrade, gets the upgrade condition on top.
        CmpiArray status = makeCmpiArray(CmpiBroker(KAVUtil::getBroker()), 2, CMPI_uint16);
        status.setElementAt(0, static_cast<CMPIUint16>(2));
        status.setElementAt(1, static_cast<CMPIUint16>(6));
        inst.addProperty("ElementSoftwareStatus", status);
        if (_extra == SoftwareStatusAndUpgrade)
            inst.addProperty("UpgradeCondition", static_cast<CMPIUint16>(3));
    }

private:
    const ScsiExtra _extra;
};

} // namespace

KAVSCSIHBAProvider::Physloc::Physloc()
{
    // Runs before the provider's constructor body, because _physloc is a member, and so before the
    // factory builds any instance.
    KAVPhysloc::init(255);
}

KAVSCSIHBAProvider::Physloc::~Physloc()
{
    // Takes the same argument as init. A member that was built is destroyed even when the
    // constructor body throws, so the close follows in that case too.
    KAVPhysloc::close(255);
}

KAVSCSIHBAProvider::KAVSCSIHBAProvider(const CmpiBroker& broker, Logger& log)
    : HardwareProvider(broker, log, neverUnload, OtherMethodDeliversOne), _pscsihead(nullptr), _scsiNum(0)
{
    _log.info("cxtor() loading provider");
    try {
        _cmpiManagedInstanceFactory();
    } catch (const std::exception& e) {
        // The cause goes to the log alone, as the exception thrown next has a fixed text. Finding
        // no HBA does not lead here: the factory then returns normally and the provider lives on
        // without instances.
        _log.error(":_cmpiManagedInstanceFactory() has raised exception: %s", e.what());
        throw std::runtime_error("the SCSI HBA provider could not build its instances");
    }
}

KAVSCSIHBAProvider::~KAVSCSIHBAProvider()
{
    _log.info("dxtor() unloading provider");
}

void KAVSCSIHBAProvider::_cmpiManagedInstanceFactory()
{
    _log.info("_cmpiManagedInstanceFactory");
    const std::string& ns = providerNameSpace;
    // A count of zero or less ends the build without even a group collection and leaves _pscsihead
    // null, which later keeps the worker from polling.
    _scsiNum = CreateScsiHBAList();
    if (_scsiNum <= 0)
        return;
    _pscsihead = do_controller_poll(1);
    if (_pscsihead == nullptr)
        return;
    // Made before the loop because rows of each HBA use it as an end. It is given the head of the
    // list and walks the records itself.
    auto* collection = new KAV_SCSIHBAGroupCollection(_log, ns, 0, _pscsihead);
    _managedCollection.createInstance(collection);
    CmpiObjectPath central = KAVUtil::getComputerSystemPath();
    // The position in the list becomes part of the keys: the second HBA, with serial ABC, is named
    // "ABC:1".
    unsigned int n = 0;
    for (scsicntrl* c = _pscsihead; c != nullptr; c = c->next, ++n) {
        CmpiManagedInstance* ends[EndCount] = {};
        ends[Collection] = collection;
        // The pointer stays in ends after the instance is handed to the collection, since the
        // association rows below still need it.
        auto add = [&](ScsiEnd e, CmpiManagedInstance* mi) {
            ends[e] = mi;
            _managedCollection.createInstance(mi);
        };
        add(System, new KAV_SCSIHBAComputerSystem(_log, ns, n, c));
        add(Package, new KAV_SCSIHBAPhysicalPackage(_log, ns, n, c));
        add(PortController, new KAV_SCSIHBAPortController(_log, ns, n, c));
        add(DAPort, new KAV_SCSIDAPort(_log, ns, n, c));
        add(Firmware, new KAV_SCSIHBAFirmwareIdentity(_log, ns, n, c));
        add(HBAEndpoint, new KAV_SCSIHBASCSIProtocolEndpoint(_log, ns, n, c));
        add(DAEndpoint, new KAV_SCSIDASCSIProtocolEndpoint(_log, ns, n, c));
        add(ProtocolController, new KAV_SCSIHBASCSIProtocolController(_log, ns, n, c));
        add(Location, new KAV_SCSIHBALocation(_log, ns, n, c));
        add(Product, new KAV_SCSIHBAProduct(_log, ns, n, c));
        add(Driver, new KAV_SCSISoftwareIdentityDriver(_log, ns, n, c));
        auto end = [&](ScsiEnd e) { return e == Central ? AssociationEnd(central) : AssociationEnd(ends[e]); };
        // Comes after all the add calls, since a row whose end was not yet filled in would pass on
        // a null pointer. Two HBAs give 1 collection, 22 instances and 16 + 15 associations, 54
        // objects in all.
        for (const ScsiAssociationRow& r : scsiAssociations) {
            if (r.firstHBAOnly && n != 0)
                continue;
            _managedCollection.createInstance(new ScsiAssociation(r, _log, ns, end(r.first), end(r.second)));
        }
    }
}

int KAVSCSIHBAProvider::_backgroundWorker(const CmpiContext& context)
{
    _log.info("::_backgroundWorker");
    std::vector<CmpiInstance> groups;
    {
        // Holds for the poll and for reading the group status, so the posted status belongs to the
        // records as that poll left them.
        AutoMutex lock(&_mutex);
        if (_pscsihead != nullptr)
            _pscsihead = do_controller_poll(0);
        // Without a list there is no status to post, and the run still returns 0.
        if (_pscsihead == nullptr)
            return 0;
        // The group collection is picked by its type among all managed objects, so its place in
        // the collection does not matter.
        for (unsigned z = 0; z < _managedCollection.size(); ++z)
            if (auto* g = dynamic_cast<KAV_SCSIHBAGroupCollection*>(_managedCollection.getManagedInstance(z)))
                groups.push_back(g->getInstance());
    }
    for (const CmpiInstance& inst : groups)
        KAVUtil::postStatus(_log, context, inst);
    return 0;
}

} // namespace KAV

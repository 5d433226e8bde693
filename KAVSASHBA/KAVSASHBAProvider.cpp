/*
 * Builds the instance graph for the SAS controllers found at load and keeps it in step with the
 * hardware on each background run. The library's linked lists hold the raw records, and wrappers
 * point into them; the wrappers of logical drives, boxes and disks also list the objects made for
 * them. A background run updates the records, rebinds the wrappers, hides the objects of what
 * vanished, builds those of new disks, sends indications for changed statuses and posts the
 * collection's status. Updating can free list nodes, so the rebinding must come before a wrapper's
 * record is read.
 */
#include "KAVSASHBAProvider.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <stdexcept>

#include "AutoMutex.h"
#include "KAVPhysloc.h"
#include "KAVUtil.h"
#include "KAV_SASAssociations.h"
#include "KAV_SASCollection.h"
#include "KAV_SASDisk.h"
#include "KAV_SASEnclosure.h"
#include "KAV_SASIndication.h"
#include "KAV_SASStorage.h"
#include "KAV_SASSystem.h"
#include "KAV_SASUtil.h"
#include "SasCsmi.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAVSASHBAProvider::providerName = "KAVSASHBA";
const std::string KAVSASHBAProvider::providerNameSpace = "root/qnz";

namespace {

// Where the box indexes begin within a drive's Position.Index. It is subtracted to get the number
// that stboxIndex is compared with.
const uint32_t boxPosition = SAS_BOX_POSITION;

// Takes the pointer out of the list and does not delete the object, which the caller still has to
// do. An item that is not in the list changes nothing.
template <class T> void erase(std::vector<T*>& list, T* item)
{
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

// How many entries of a drive list count (at most 16).
uint32_t entries(const SAS_DRV_LIST& list)
{
    uint32_t n = list.NumEntries; // by value: the record is packed
    const uint32_t most = SAS_DRV_LIST_MAX;
    // A count of 3 gives 3, and a count of 20 gives 16, which keeps the loop in listed() inside
    // the drives array.
    return n < most ? n : most;
}

// Compares just the counted entries, so a value left in an unused slot cannot match.
bool listed(const SAS_DRV_LIST& list, uint32_t index)
{
    for (uint32_t i = 0; i < entries(list); ++i)
        if (list.drives[i] == index)
            return true;
    return false;
}

} // namespace

// Any method but "PerformWork" is answered 1; never unloaded.
KAVSASHBAProvider::KAVSASHBAProvider(const CmpiBroker& broker, Logger& log)
    : HardwareProvider(broker, log, CmpiProvider::neverUnload, OtherMethodDeliversOne)
{
    _log.info("cxtor() loading provider");
    // An empty list has to be in place before anything can fail, because releaseAll() walks it
    // from pHead.
    memset(&_mraSasList, 0, sizeof _mraSasList);
    // Paired with the close(255) at the end of releaseAll().
    KAVPhysloc::init(255);
    // The destructor does not run for an object whose constructor throws, so both handlers release
    // by hand what was built so far.
    try {
        _cmpiManagedInstanceFactory();
    } catch (const std::exception& e) {
        _log.error(":_cmpiManagedInstanceFactory() has raised exception: %s", e.what());
        releaseAll();
        // The caller gets just the provider's name. The text of the first exception is kept in the
        // log line above.
        throw std::runtime_error("KAVSASHBAProvider");
    } catch (...) {
        releaseAll();
        throw;
    }
}

KAVSASHBAProvider::~KAVSASHBAProvider()
{
    _log.info("dxtor() unloading provider");
    releaseAll();
}

// The objects first, then the wrappers, the library's lists and the
// location library: nothing is read after it is released.
void KAVSASHBAProvider::releaseAll()
{
    // The objects were constructed with pointers to the wrappers and list nodes freed below.
    _managedCollection.clear();
    // A controller's lists own their wrappers, and sasList owns the controllers. The child
    // wrappers go before the controller that holds their lists.
    for (KAV_SASHBA* h : sasList) {
        for (KAV_SASLogicalDrive* l : h->logDrvList)
            delete l;
        for (KAV_SASStorageBox* b : h->stboxList)
            delete b;
        for (KAV_SASPhysicalDisk* d : h->phyDrvList)
            delete d;
        delete h;
    }
    sasList.clear();
    while (_mraSasList.pHead != nullptr) {
        SAS_LL_HBA* h = _mraSasList.pHead;
        // The head moves on before the node is freed, and the node is cut from its successor, so
        // FreeHbaData() is handed a single node. The loop ends with pHead null, which leaves the
        // list empty.
        _mraSasList.pHead = h->pNext;
        h->pNext = nullptr;
        FreeHbaData(h);
    }
    KAVPhysloc::close(255);
}

// Hands the object to the collection and returns the same pointer with its own type, so it can be
// kept in a wrapper or passed to an association in one step.
template <class T> T* KAVSASHBAProvider::add(T* object)
{
    _managedCollection.createInstance(object);
    return object;
}

// ---- the instance graph -------------------------------------------------------------------

void KAVSASHBAProvider::_cmpiManagedInstanceFactory()
{
    _log.info("_cmpiManagedInstanceFactory");
    memset(&_mraSasList, 0, sizeof _mraSasList);
    CreateSasLists(&_mraSasList);
    // Without a controller nothing is built, not even the storage collection. The background
    // worker makes the same test before it updates.
    if (_mraSasList.pHead == nullptr)
        return;
    // The flag is set for this first update alone. The updates made by the background worker run
    // with it at 0.
    _mraSasList.bInitFlag = 1;
    UpdateSasData(&_mraSasList);
    _mraSasList.bInitFlag = 0;
    for (SAS_LL_HBA* node = _mraSasList.pHead; node != nullptr; node = node->pNext) {
        // HBAName is overwritten for each controller and ends up holding the last one's model,
        // while HBANames keeps them all in list order.
        HBAName = KAV_SASUtil::getHbaModel(node->Data);
        HBANames.push_back(HBAName);
        KAV_SASHBA* hba = new KAV_SASHBA(_log, node);
        sasList.push_back(hba);
        // The controller's objects come first because the three loops below link to its array
        // system and pools. Disks come last because they look up the volume and redundancy set of
        // their logical drive and the cage of their box.
        _createHbaInstances(hba);
        for (SAS_LL_LOGDRV* ld = node->pLogDrvHead; ld != nullptr; ld = ld->pNext) {
            KAV_SASLogicalDrive* w = new KAV_SASLogicalDrive(_log, ld);
            // The wrapper enters the list before its objects are made, so releaseAll() finds and
            // deletes it if that step throws.
            hba->logDrvList.push_back(w);
            _createLogDrvInstances(hba, w);
        }
        for (SAS_LL_BOX* box = node->pBoxHead; box != nullptr; box = box->pNext) {
            KAV_SASStorageBox* w = new KAV_SASStorageBox(_log, box);
            hba->stboxList.push_back(w);
            _createEnclosureInstances(hba, w);
        }
        for (SAS_LL_PHYDRV* pd = node->pPhyDrvHead; pd != nullptr; pd = pd->pNext) {
            KAV_SASPhysicalDisk* w = new KAV_SASPhysicalDisk(_log, pd);
            hba->phyDrvList.push_back(w);
            _createPhyDrvInstances(hba, w);
        }
    }
    if (sasList.empty())
        return;
    // A single collection serves all controllers. It is built from the first one's node and then
    // linked to the array system of each.
    KAV_SASStorageSpecificCollection* collection =
        add(new KAV_SASStorageSpecificCollection(_log, providerNameSpace, _mraSasList.pHead));
    for (KAV_SASHBA* hba : sasList)
        add(new KAV_SASStorageSpecificCollectionArraySystem(_log, providerNameSpace, hba->arraySystem, collection));
    add(new KAV_SASStorageGroupHostedCollection(_log, providerNameSpace, collection,
                                                KAVUtil::getComputerSystemPath()));
}

// Builds the objects that exist once per controller, and after them the associations between them.
// Those that drives and boxes link to later are stored in the wrapper. None is put on a list for
// hiding, so they stay when a drive or box vanishes.
void KAVSASHBAProvider::_createHbaInstances(KAV_SASHBA* hba)
{
    SAS_LL_HBA* r = hba->hba;
    const std::string& ns = providerNameSpace;
    _log.info("_createHbaInstances: HBA index %d, model %d", static_cast<int>(r->Data.Index),
              static_cast<int>(r->Data.Model));
    KAV_SASArraySystem* system = add(new KAV_SASArraySystem(_log, ns, r));
    hba->arraySystem = system;
    hba->arrayCntlr = add(new KAV_SASArrayController(_log, ns, r));
    KAV_SASSoftwareIdentityDriver* driver = add(new KAV_SASSoftwareIdentityDriver(_log, ns, r));
    // The same pair is linked twice, with the arguments swapped: system then driver here, driver
    // then system below. The order differs between association classes, so it has to be checked
    // for each.
    add(new KAV_SASInstalledSoftwareIdentityDriver(_log, ns, system, driver));
    add(new KAV_SASElementSoftwareIdentityDriver(_log, ns, driver, system));
    KAV_SASPhysicalPackage* package = add(new KAV_SASPhysicalPackage(_log, ns, r));
    KAV_SASPortController* port = add(new KAV_SASPortController(_log, ns, r));
    add(new KAV_SASPortControllerPCIDevice(_log, ns, KAV_SASUtil::getPCIDevicePath(r->Data), port));
    KAV_SASDAPort* daPort = add(new KAV_SASDAPort(_log, ns, r));
    KAV_SASFirmware* firmware = add(new KAV_SASFirmware(_log, ns, r));
    KAV_SASPrimordialPool* primordial = add(new KAV_SASPrimordialPool(_log, ns, r));
    hba->primordialPool = primordial;
    // Three capabilities objects are made by one class and told apart by the last argument. Each
    // must be linked to its own pool at the end of this method.
    KAV_SASStorageCapabilities* primordialCaps =
        add(new KAV_SASStorageCapabilities(_log, ns, r, KAVSAS_PrimordialPoolRaid));
    KAV_SASPrimordialPoolNoRaid* noRaid = add(new KAV_SASPrimordialPoolNoRaid(_log, ns, r));
    hba->primordialPoolNoRaid = noRaid;
    KAV_SASStorageCapabilities* noRaidCaps =
        add(new KAV_SASStorageCapabilities(_log, ns, r, KAVSAS_PrimordialPoolNoRaid));
    KAV_SASStoragePool* pool = add(new KAV_SASStoragePool(_log, ns, r));
    hba->storagePool = pool;
    KAV_SASStorageCapabilities* poolCaps = add(new KAV_SASStorageCapabilities(_log, ns, r, KAVSAS_StoragePool));
    KAV_SASSCSIProtocolEndpoint* endpoint = add(new KAV_SASSCSIProtocolEndpoint(_log, ns, r));
    KAV_SASSCSIProtocolController* scsi = add(new KAV_SASSCSIProtocolController(_log, ns, r));
    // Kept because each storage volume is linked to this protocol controller.
    hba->scsiCntlr = scsi;
    KAV_SASArraySystemLocation* location = add(new KAV_SASArraySystemLocation(_log, ns, r));
    KAV_SASProduct* product = add(new KAV_SASProduct(_log, ns, r));
    add(new KAV_SASArraySystemSCSIProtocolController(_log, ns, system, scsi));
    add(new KAV_SASArraySystemPortController(_log, ns, system, port));
    add(new KAV_SASArraySystemDAPort(_log, ns, system, daPort));
    add(new KAV_SASArraySystemPrimordialPool(_log, ns, system, primordial));
    add(new KAV_SASArraySystemPrimordialPoolNoRaid(_log, ns, system, noRaid));
    add(new KAV_SASArraySystemStoragePool(_log, ns, system, pool));
    add(new KAV_SASPrimordialPoolStoragePool(_log, ns, primordial, pool));
    add(new KAV_SASComputerSystemArraySystem(_log, ns, system, KAVUtil::getComputerSystemPath()));
    add(new KAV_SASArraySystemArrayController(_log, ns, system, hba->arrayCntlr));
    add(new KAV_SASProductPhysicalPackage(_log, ns, product, package));
    add(new KAV_SASArraySystemFirmware(_log, ns, system, firmware));
    add(new KAV_SASFirmwareArraySystem(_log, ns, firmware, system));
    add(new KAV_SASDAPortSCSIProtocolEndpoint(_log, ns, daPort, endpoint));
    add(new KAV_SASPhysicalPackageArraySystem(_log, ns, package, system));
    add(new KAV_SASPhysicalPackageArraySystemLocation(_log, ns, location, package));
    add(new KAV_SASSCSIProtocolEndpointSCSIProtocolController(_log, ns, endpoint, scsi));
    add(new KAV_SASPrimordialPoolStorageCapabilities(_log, ns, primordialCaps, primordial));
    add(new KAV_SASPrimordialPoolNoRaidStorageCapabilities(_log, ns, noRaidCaps, noRaid));
    add(new KAV_SASStoragePoolStorageCapabilities(_log, ns, poolCaps, pool));
}

// Needs the controller's array system, protocol controller and storage pool to exist. What is made
// here is listed in the wrapper, so that it can be hidden together: six objects without a spare,
// seven with one. Links to member disks are added to the list later, when the disks are built.
void KAVSASHBAProvider::_createLogDrvInstances(KAV_SASHBA* hba, KAV_SASLogicalDrive* ld)
{
    SAS_LL_HBA* r = hba->hba;
    const std::string& ns = providerNameSpace;
    std::vector<CmpiManagedInstance*>& own = ld->objects;
    _log.info("_createLogDrvInstances: HBA index %d, Log Drv index %d", static_cast<int>(r->Data.Index),
              static_cast<int>(ld->logDrvIndex));
    KAV_SASStorageVolume* volume = add(new KAV_SASStorageVolume(_log, ns, r, ld));
    ld->storageVolume = volume;
    own.push_back(volume);
    KAV_SASStorageSetting* setting = add(new KAV_SASStorageSetting(_log, ns, r, ld));
    own.push_back(setting);
    // A redundancy set exists if the drive has a spare at this moment. Otherwise the pointer is
    // null, and the disk code tests it before linking to the set.
    if (ld->logDrv->Data.SpareIds.NumEntries != 0) {
        ld->redundancySet = add(new KAV_SASStorageRedundancySet(_log, ns, ld));
        own.push_back(ld->redundancySet);
        _log.info("log drive %d created a redundancy set instance...", static_cast<int>(ld->logDrvIndex));
    } else {
        ld->redundancySet = nullptr;
        _log.info("log drive %d doesn't have spare, NO redundancy set instance...", static_cast<int>(ld->logDrvIndex));
    }
    own.push_back(add(new KAV_SASStorageVolumeStorageSetting(_log, ns, volume, setting)));
    own.push_back(add(new KAV_SASArraySystemStorageVolume(_log, ns, hba->arraySystem, volume)));
    own.push_back(add(new KAV_SASSCSIProtocolControllerStorageVolume(_log, ns, hba->scsiCntlr, volume)));
    own.push_back(add(new KAV_SASStoragePoolStorageVolume(_log, ns, hba->storagePool, volume)));
}

// Makes five objects and five associations and lists all ten in the box's wrapper. Links to the
// disks in its cage join that list when the disks are built.
void KAVSASHBAProvider::_createEnclosureInstances(KAV_SASHBA* hba, KAV_SASStorageBox* box)
{
    SAS_LL_HBA* r = hba->hba;
    const std::string& ns = providerNameSpace;
    std::vector<CmpiManagedInstance*>& own = box->objects;
    _log.info("_createEnclosureInstances: HBA index %d, Storage Box index %d", static_cast<int>(hba->cntlrIndex),
              static_cast<int>(box->stboxIndex));
    KAV_SASDriveCage* cage = add(new KAV_SASDriveCage(_log, ns, r, box));
    // Disks placed in this box are linked to the cage through this pointer.
    box->driveCage = cage;
    KAV_SASEnclosureFirmware* firmware = add(new KAV_SASEnclosureFirmware(_log, ns, r, box));
    KAV_SASStorageEnclosure* enclosure = add(new KAV_SASStorageEnclosure(_log, ns, r, box));
    KAV_SASStorageEnclosureProcessor* processor = add(new KAV_SASStorageEnclosureProcessor(_log, ns, r, box));
    box->enclosureProcessor = processor;
    KAV_SASStorageEnclosureLocation* location = add(new KAV_SASStorageEnclosureLocation(_log, ns, r, box));
    own.insert(own.end(), {cage, firmware, enclosure, processor, location});
    own.push_back(add(new KAV_SASArraySystemStorageEnclosureProcessor(_log, ns, hba->arraySystem, processor)));
    own.push_back(add(new KAV_SASStorageEnclosureDriveCage(_log, ns, enclosure, cage)));
    own.push_back(add(new KAV_SASStorageEnclosureEnclosureLocation(_log, ns, location, enclosure)));
    own.push_back(add(new KAV_SASStorageEnclosureProcessorEnclosureFirmware(_log, ns, firmware, processor)));
    own.push_back(add(new KAV_SASStorageEnclosureStorageEnclosureProcessor(_log, ns, enclosure, processor)));
}

// Used at load and again when a disk is plugged in. It needs the logical drives and boxes to be
// built already, with wrappers bound to live nodes, because it searches both. The objects made
// depend on the disk's role, its box and its authentication status. A disk with MemberLogDrv 4 in
// a known box and with authentication status 2 gets twelve.
void KAVSASHBAProvider::_createPhyDrvInstances(KAV_SASHBA* hba, KAV_SASPhysicalDisk* drive)
{
    SAS_LL_HBA* r = hba->hba;
    const std::string& ns = providerNameSpace;
    const VLR_SAS_PHYSICAL& rec = drive->phyDrv->Data;
    // A Position.Index of SAS_BOX_POSITION + 2 gives box number 2.
    uint32_t boxNumber = drive->phyDrv->Position.Index - boxPosition;
    _log.info("_createPhyDrvInstances: HBA index %d, Phy Drv index %d, Box index %d", static_cast<int>(r->Data.Index),
              static_cast<int>(rec.Index), static_cast<int>(boxNumber));
    std::vector<CmpiManagedInstance*>& own = drive->objects;
    KAV_SASDiskDrive* disk = add(new KAV_SASDiskDrive(_log, ns, r, drive));
    drive->diskDrive = disk;
    KAV_SASStorageExtent* extent = add(new KAV_SASStorageExtent(_log, ns, r, drive));
    KAV_SASDiskDriveFirmware* firmware = add(new KAV_SASDiskDriveFirmware(_log, ns, drive));
    KAV_SASDiskPhysicalPackage* package = add(new KAV_SASDiskPhysicalPackage(_log, ns, r, drive));
    KAV_SASDiskDriveLocation* location = add(new KAV_SASDiskDriveLocation(_log, ns, drive));
    own.insert(own.end(), {disk, extent, firmware, package, location});
    own.push_back(add(new KAV_SASArraySystemDiskDrive(_log, ns, hba->arraySystem, disk)));
    own.push_back(add(new KAV_SASArraySystemStorageExtent(_log, ns, hba->arraySystem, extent)));
    own.push_back(add(new KAV_SASDiskDriveDiskDriveFirmware(_log, ns, firmware, disk)));
    own.push_back(add(new KAV_SASDiskPhysicalPackageDiskDrive(_log, ns, package, disk)));
    own.push_back(add(new KAV_SASDiskPhysicalPackageDiskDriveLocation(_log, ns, location, package)));

    // MemberLogDrv picks the pools: 4 links the extent to the pool without RAID alone, and other
    // values link it to the storage pool and the primordial pool.
    if (rec.MemberLogDrv == 4) {
        own.push_back(add(new KAV_SASPrimordialPoolNoRaidStorageExtent(_log, ns, hba->primordialPoolNoRaid, extent)));
    } else {
        own.push_back(add(new KAV_SASStoragePoolStorageExtent(_log, ns, hba->storagePool, extent)));
        own.push_back(add(new KAV_SASPrimordialPoolStorageExtent(_log, ns, hba->primordialPool, extent)));
        // With 2 the disk is looked up among the data disks of the logical drives, with 3 among
        // their spares.
        if (rec.MemberLogDrv == 2) {
            KAV_SASLogicalDrive* ld = _findLogVolAssociatedToDataDisk(hba, rec.Index);
            // A disk that no logical drive lists keeps its pool links and gets no link to a
            // volume.
            if (ld != nullptr) {
                CmpiManagedInstance* link =
                    add(new KAV_SASStorageExtentStorageVolume(_log, ns, extent, ld->storageVolume));
                own.push_back(link);
                // The link belongs to both ends, so it is hidden whichever of them vanishes first.
                // hide() then drops it from the other end's list.
                ld->objects.push_back(link);
                if (ld->redundancySet != nullptr) {
                    link = add(new KAV_SASStorageRedundancySetStorageExtent(_log, ns, ld->redundancySet, extent));
                    own.push_back(link);
                    ld->objects.push_back(link);
                    _log.info("log drive %d created an KAV_SASStorageRedundancySetStorageExtent instance",
                              static_cast<int>(ld->logDrvIndex));
                }
            }
        } else if (rec.MemberLogDrv == 3) {
            KAV_SASLogicalDrive* ld = _findLogVolAssociatedToSpareDisk(hba, rec.Index);
            // A spare is linked to the redundancy set and not to the volume, so without a set
            // there is nothing to link.
            if (ld != nullptr && ld->redundancySet != nullptr) {
                CmpiManagedInstance* link =
                    add(new KAV_SASSpareExtentStorageRedundancySet(_log, ns, extent, ld->redundancySet));
                own.push_back(link);
                ld->objects.push_back(link);
                _log.info("log drive %d created an KAV_SASSpareExtentStorageRedundancySet instance",
                          static_cast<int>(ld->logDrvIndex));
            }
        }
    }
    KAV_SASStorageBox* box = _findStorageBoxByIndex(hba, boxNumber);
    // A disk whose box was not found is published without a cage. Otherwise the link is listed at
    // both ends, as for the volume.
    if (box != nullptr) {
        CmpiManagedInstance* link = add(new KAV_SASDriveCageDiskPhysicalPackage(_log, ns, box->driveCage, package));
        own.push_back(link);
        box->objects.push_back(link);
    }
    // Any status but 2 adds two firmware objects and four associations, two for each firmware.
    if (rec.phyDrvAuthenticationStatus != 2) {
        KAV_SASKesloCarrierAppFirmware* app = add(new KAV_SASKesloCarrierAppFirmware(_log, ns, r, drive));
        KAV_SASKesloCarrierBootldrFirmware* boot = add(new KAV_SASKesloCarrierBootldrFirmware(_log, ns, r, drive));
        own.insert(own.end(), {app, boot});
        own.push_back(add(new KAV_SASKesloCarrierAppElementFirmwareIdentity(_log, ns, disk, app)));
        own.push_back(add(new KAV_SASKesloCarrierAppInstalledFirmwareIdentity(_log, ns, hba->arraySystem, app)));
        own.push_back(add(new KAV_SASKesloCarrierBootldrElementFirmwareIdentity(_log, ns, disk, boot)));
        own.push_back(add(new KAV_SASKesloCarrierBootldrInstalledFirmwareIdentity(_log, ns, hba->arraySystem, boot)));
    }
    // A drive that vanishes has everything made for it hidden; for a drive
    // outside any RAID set these are the objects hot removal hides.
    if (drive->isDeletable)
        drive->deletableInstances = own;
}

// ---- lookups ---------------------------------------------------------------------------------

KAV_SASStorageBox* KAVSASHBAProvider::_findStorageBoxByIndex(KAV_SASHBA* hba, uint32_t index)
{
    for (KAV_SASStorageBox* b : hba->stboxList)
        if (b->stboxIndex == index)
            return b;
    return nullptr;
}

// A null result is how the hot-plug check recognises a new disk.
KAV_SASPhysicalDisk* KAVSASHBAProvider::_findPhyDrvByIndex(KAV_SASHBA* hba, uint32_t index)
{
    for (KAV_SASPhysicalDisk* d : hba->phyDrvList)
        if (d->phyDrvIndex == index)
            return d;
    return nullptr;
}

// Reads the disk list through the logical drive's node, so the wrappers must have been rebound
// after an update. The first drive that lists the disk is returned.
KAV_SASLogicalDrive* KAVSASHBAProvider::_findLogVolAssociatedToDataDisk(KAV_SASHBA* hba, uint32_t index)
{
    for (KAV_SASLogicalDrive* l : hba->logDrvList)
        if (listed(l->logDrv->Data.DiskIds, index))
            return l;
    return nullptr;
}

// The same search over SpareIds, with the same need for bound nodes.
KAV_SASLogicalDrive* KAVSASHBAProvider::_findLogVolAssociatedToSpareDisk(KAV_SASHBA* hba, uint32_t index)
{
    for (KAV_SASLogicalDrive* l : hba->logDrvList)
        if (listed(l->logDrv->Data.SpareIds, index))
            return l;
    return nullptr;
}

// ---- "PerformWork" ---------------------------------------------------------------------------

int KAVSASHBAProvider::_backgroundWorker(const CmpiContext& context)
{
    _log.info("::_backgroundWorker");
    // Held until the method returns, so the status posts below are made under the lock as well.
    AutoMutex lock(&_mutex);
    if (_mraSasList.pHead != nullptr) {
        UpdateSasData(&_mraSasList);
        // Must follow the update directly: until then a wrapper may point to a node the library
        // has freed.
        bool removed = _rebindWrappers();
        // The call stands on the left so that it is made in every case. Written as "removed ||
        // ..." it would be skipped whenever something had been hidden, and new disks would wait
        // for a later run.
        removed = _checkSasDiskHotPlug() || removed;
        // While the flag is off the old statuses are not advanced here.
        if (_readyToSendIndications)
            _checkSasIndications(context);
        // Comes after the indications and is needed only when objects were hidden in this run.
        if (removed)
            _managedCollection.cleanup();
    }
    for (unsigned z = 0; z < _managedCollection.size(); ++z) {
        // The cast gives null for objects of other classes, which are passed over. Without a
        // controller there is no such collection, and nothing is posted.
        auto* collection = dynamic_cast<KAV_SASStorageSpecificCollection*>(_managedCollection.getManagedInstance(z));
        if (collection != nullptr)
            KAVUtil::postStatus(_log, context, collection->getInstance());
    }
    return 0;
}

// Makes the objects invisible and removes them from the lists of all wrappers of this controller,
// since an association may be listed at both of its ends. When a logical drive vanishes, its links
// to member disks thus leave the disks' lists too, and no wrapper keeps a pointer to an object
// that is about to go. The argument must not be one of the lists edited here, because it is read
// while they shrink, so callers pass a copy.
void KAVSASHBAProvider::hide(KAV_SASHBA* hba, const std::vector<CmpiManagedInstance*>& objects)
{
    for (CmpiManagedInstance* o : objects)
        o->setVisible(false);
    auto forget = [&objects](std::vector<CmpiManagedInstance*>& list) {
        // remove_if moves the entries to keep to the front, and erase cuts off the rest.
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&objects](CmpiManagedInstance* o) {
                                      return std::find(objects.begin(), objects.end(), o) != objects.end();
                                  }),
                   list.end());
    };
    for (KAV_SASLogicalDrive* l : hba->logDrvList)
        forget(l->objects);
    for (KAV_SASStorageBox* b : hba->stboxList)
        forget(b->objects);
    for (KAV_SASPhysicalDisk* d : hba->phyDrvList) {
        forget(d->objects);
        forget(d->deletableInstances);
    }
}

// The library frees the node of a logical drive, box or RAID member drive
// that vanished, and keeps a pulled drive of no RAID set one update longer
// in its missing form. Each wrapper takes the node of its index afresh;
// one whose node is gone has its objects hidden and is released (a drive
// that comes back later gets a new wrapper and a full set of objects).
bool KAVSASHBAProvider::_rebindWrappers()
{
    bool hidden = false;
    for (KAV_SASHBA* hba : sasList) {
        // The controllers' own nodes are not looked up again. The code relies on them staying in
        // place across updates.
        SAS_LL_HBA* node = hba->hba;
        // Loops over a copy of the list, because erase() below changes the original during the
        // loop.
        for (KAV_SASLogicalDrive* l : std::vector<KAV_SASLogicalDrive*>(hba->logDrvList)) {
            // The index kept in the wrapper is the key, so a drive that is still there is found
            // again even if its node moved.
            l->logDrv = FindLogDrv(node->pLogDrvHead, l->logDrvIndex);
            if (l->logDrv != nullptr)
                continue;
            _log.info("logical drive gone: host %d logical drive %d", static_cast<int>(hba->cntlrIndex),
                      static_cast<int>(l->logDrvIndex));
            std::vector<CmpiManagedInstance*> objects = l->objects;
            // The wrapper leaves the list before hide() walks it, and it is deleted last, when
            // neither the list nor the local copy of its objects needs it.
            erase(hba->logDrvList, l);
            hide(hba, objects);
            delete l;
            hidden = true;
        }
        for (KAV_SASStorageBox* b : std::vector<KAV_SASStorageBox*>(hba->stboxList)) {
            // The same steps as for a logical drive. The links to the box's disks are listed here
            // too, so they are hidden with the cage.
            b->stbox = FindBoxByIndex(node->pBoxHead, b->stboxIndex);
            if (b->stbox != nullptr)
                continue;
            _log.info("storage box gone: host %d box %d", static_cast<int>(hba->cntlrIndex),
                      static_cast<int>(b->stboxIndex));
            std::vector<CmpiManagedInstance*> objects = b->objects;
            erase(hba->stboxList, b);
            hide(hba, objects);
            delete b;
            hidden = true;
        }
        for (KAV_SASPhysicalDisk* d : std::vector<KAV_SASPhysicalDisk*>(hba->phyDrvList)) {
            // A pulled disk whose node is still in the list is found here and keeps its objects
            // until an update drops the node.
            d->phyDrv = FindPhyDrv(node->pPhyDrvHead, d->phyDrvIndex);
            if (d->phyDrv != nullptr)
                continue;
            _log.info("Disk hotplug -- remove a disk: host %d disk %d", static_cast<int>(hba->cntlrIndex),
                      static_cast<int>(d->phyDrvIndex));
            std::vector<CmpiManagedInstance*> objects = d->objects;
            erase(hba->phyDrvList, d);
            // Also takes the disk's links out of the lists of its logical drive and its box, which
            // stay published.
            hide(hba, objects);
            delete d;
            hidden = true;
        }
    }
    // True tells the worker to clean up the collection.
    return hidden;
}

// Drives that appeared get their objects; drives whose nodes are gone were
// taken away by the rebinding before.
bool KAVSASHBAProvider::_checkSasDiskHotPlug()
{
    for (KAV_SASHBA* hba : sasList) {
        for (SAS_LL_PHYDRV* pd = hba->hba->pPhyDrvHead; pd != nullptr; pd = pd->pNext) {
            // A disk counts as known by its index alone, so one that already has a wrapper is not
            // built twice.
            if (_findPhyDrvByIndex(hba, pd->Data.Index) != nullptr)
                continue;
            _log.info("Disk hotplug -- add a new disk: host %d disk %d location %s", static_cast<int>(pd->Data.HbaIndex),
                      static_cast<int>(pd->Data.Index), sasText(pd->Data.HWLocation).c_str());
            KAV_SASPhysicalDisk* w = new KAV_SASPhysicalDisk(_log, pd);
            // In the list first, as at load, so the wrapper has an owner before its objects are
            // made.
            hba->phyDrvList.push_back(w);
            _createPhyDrvInstances(hba, w);
        }
    }
    // Nothing is hidden in this method, so it gives the worker no reason to clean up.
    return false;
}

void KAVSASHBAProvider::_checkSasDiskRebuilding()
{
    for (KAV_SASHBA* hba : sasList) {
        // All flags are cleared first, so a disk whose rebuild has ended loses its mark.
        for (KAV_SASPhysicalDisk* d : hba->phyDrvList)
            d->rebuilding = false;
        for (KAV_SASLogicalDrive* l : hba->logDrvList) {
            const VLR_SAS_LOGICAL& r = l->logDrv->Data;
            // Passes over a drive unless its status is 4 and it names a disk. 0xFFFFFFFF in
            // RebuildingDisk means there is none.
            if (r.Status != 4 || r.RebuildingDisk == 0xFFFFFFFFu)
                continue;
            KAV_SASPhysicalDisk* d = _findPhyDrvByIndex(hba, r.RebuildingDisk);
            if (d != nullptr)
                d->rebuilding = true;
        }
    }
}

// An old status of 0 is handled apart: the new one is then reported if it lies above minimumOk.
// With a minimum of 2, going from 0 to 2 sends nothing and 0 to 3 does. From any other old status
// each change counts, so 3 to 2, a recovery, is reported and 2 to 2 is not.
bool KAVSASHBAProvider::_needIndication(uint32_t oldStatus, uint32_t newStatus, uint32_t minimumOk)
{
    if (oldStatus == 0)
        return newStatus > minimumOk;
    return oldStatus != newStatus;
}

// Runs after the rebinding, because the checks read the records through the wrappers without
// testing for null.
void KAVSASHBAProvider::_checkSasIndications(const CmpiContext& context)
{
    _log.info("_checkSasIndications");
    _checkHbaIndications(context);
    _checkLogDrvIndications(context);
    _checkPhyDrvIndications(context);
    _checkEnclosureIndications(context);
}

void KAVSASHBAProvider::_checkHbaIndications(const CmpiContext& context)
{
    for (KAV_SASHBA* hba : sasList) {
        // A reference, so that the new OldStatus is written into the library's record and is there
        // on the next run.
        VLR_SAS_HBA& r = hba->hba->Data;
        if (_needIndication(r.OldStatus, r.Status, 2)) {
            _log.info("Send indication: HBA %d: old status %d, new status %d", static_cast<int>(r.Index),
                      static_cast<int>(r.OldStatus), static_cast<int>(r.Status));
            KAV_SASIndication(_log, providerNameSpace).sendCntlrIndication(hba, context);
        }
        // Advanced whether or not an indication went out, and after the sending, so the log line
        // still shows the old value. A lasting status is thus reported once.
        r.OldStatus = r.Status;
    }
}

void KAVSASHBAProvider::_checkLogDrvIndications(const CmpiContext& context)
{
    _log.info("_checkLogDrvIndications");
    for (KAV_SASHBA* hba : sasList)
        for (KAV_SASLogicalDrive* l : hba->logDrvList) {
            // The node cannot be null here, since wrappers without one were released by the
            // rebinding.
            VLR_SAS_LOGICAL& r = l->logDrv->Data;
            if (_needIndication(r.OldStatus, r.Status, 2)) {
                _log.info("Send indication: HBA %d Log Drv %d: old status %d, new Status %d",
                          static_cast<int>(r.HbaIndex), static_cast<int>(r.Index), static_cast<int>(r.OldStatus),
                          static_cast<int>(r.Status));
                KAV_SASIndication(_log, providerNameSpace).sendLogDrvIndication(l, context);
            }
            r.OldStatus = r.Status;
        }
}

void KAVSASHBAProvider::_checkPhyDrvIndications(const CmpiContext& context)
{
    _log.info("_checkPhyDrvIndications");
    for (KAV_SASHBA* hba : sasList)
        for (KAV_SASPhysicalDisk* d : hba->phyDrvList) {
            VLR_SAS_PHYSICAL& r = d->phyDrv->Data;
            if (_needIndication(r.OldStatus, r.Status, 2)) {
                _log.info("Send indication: HBA %d Phy Drv %d: old status %d, new status %d",
                          static_cast<int>(r.HbaIndex), static_cast<int>(r.Index), static_cast<int>(r.OldStatus),
                          static_cast<int>(r.Status));
                KAV_SASIndication(_log, providerNameSpace).sendPhyDrvIndication(d, context);
            }
            r.OldStatus = r.Status;
            // This Status is a field of the list node, not the Data.Status compared above. It is
            // set back to 0 after each check, also when nothing was sent.
            d->phyDrv->Status = 0;
        }
}

void KAVSASHBAProvider::_checkEnclosureIndications(const CmpiContext& context)
{
    struct Check {
        const char* what;
        SASEnclosureIndicationTypeEnum type;
    };
    // Power supplies, fans and temperature are checked apart, so one box can send up to three
    // indications in a run.
    static const Check checks[] = {{"power", EnclosurePowerSupply}, {"fan", EnclosureFan},
                                   {"temp sensor", EnclosureTempSensor}};
    for (KAV_SASHBA* hba : sasList)
        for (KAV_SASStorageBox* b : hba->stboxList) {
            VLR_STORAGE_SYSTEM& r = b->stbox->SsBox.RegStorSys;
            for (const Check& c : checks) {
                // A reference to the old field, so the assignment at the end of the loop reaches
                // the record. The choice of the new value below must follow the same order of
                // types. A type that is neither power supply nor fan falls through to the
                // temperature fields, so a new type needs a branch in both.
                BYTE& oldStatus = c.type == EnclosurePowerSupply ? r.vlrSSboxOldFtpsStatus
                                  : c.type == EnclosureFan       ? r.vlrSSboxOldFanStatus
                                                                 : r.vlrSSboxOldTempStatus;
                BYTE newStatus = c.type == EnclosurePowerSupply ? r.vlrSSboxFtpsStatus
                                 : c.type == EnclosureFan       ? r.vlrSSboxFanStatus
                                                                : r.vlrSSboxTempStatus;
                // If the fan status goes from 2 to 3 while the power supplies stay at 2, one
                // indication is sent, with the fan type.
                if (_needIndication(oldStatus, newStatus, 2)) {
                    _log.info("Send indication: HBA %d box %d: old %s status %d, new status %d",
                              static_cast<int>(r.vlrSSboxNewCntlrIndex), static_cast<int>(r.vlrSSboxBusIndex), c.what,
                              static_cast<int>(oldStatus), static_cast<int>(newStatus));
                    KAV_SASIndication(_log, providerNameSpace).sendEnclosureIndication(b, context, c.type);
                }
                oldStatus = newStatus;
            }
        }
}

} // namespace KAV

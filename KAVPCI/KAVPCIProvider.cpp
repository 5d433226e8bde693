/*
 * Builds the provider's whole set of instances in one run from the constructor, then leaves later
 * calls with a heartbeat to send. The factory makes a device pass and then a slot pass. The first
 * records each card it opens with its location in cardPaths, and the second looks there for the
 * cards that sit in each slot. Objects go into _managedCollection, and the associations are made
 * from the paths of objects already added.
 */
#include "KAVPCIProvider.h"

#include <cstdint>
#include <cstdio>
#include <set>
#include <tuple>
#include <vector>

#include "KAVPhysloc.h"
#include "KAVUtil.h"
#include "KAV_PCIDevice.h"
#include "KAV_PCIIndication.h"
#include "PCIAssociations.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAVPCIProvider::providerName = "KAVPCI";
const std::string KAVPCIProvider::providerNameSpace = "root/qnz";

namespace {

// Both sides of the location library: PCI and the management processor.
const int allLocationSides = 0xFF;

// A card while the factory runs: the card and the location of the
// function that opened it.
struct CardPath {
    CmpiManagedInstance* card; // owned by the collection
    physloc_t physloc;
};

// Both conditions must hold: detail 4 with slot 2 counts as on a card, while detail 4 with slot
// 0xFF does not.
bool onCard(const physloc_t& loc)
{
    return (loc.detail == 3 || loc.detail == 4 || loc.detail == 5) && loc.slot != 0xFF;
}

// Compares with the last card opened and no earlier one, so the functions of a card must arrive
// together: slots 3, 3, 4 in one cabinet give two cards, but 3, 4, 3 give three.
bool opensNewCard(const physloc_t& loc, const physloc_t& last, bool tarnwick)
{
    if (tarnwick)
        return loc.cab != last.cab || loc.ioc != last.ioc || loc.cell != last.cell || loc.ext != last.ext ||
               loc.slot != last.slot;
    return loc.cab != last.cab || loc.bay != last.bay || loc.ioc != last.ioc || loc.slot != last.slot;
}

// Compares all six fields on every platform, whereas opensNewCard picks its fields by platform.
// The detail field is left out, so functions with different details still match their slot.
bool sameSlot(const physloc_t& a, const physloc_t& b)
{
    return a.cab == b.cab && a.bay == b.bay && a.ioc == b.ioc && a.cell == b.cell && a.ext == b.ext &&
           a.slot == b.slot;
}

} // namespace

// _locations is declared ahead of the two adapters, so the library is opened before they are made
// and closed after they are gone.
KAVPCIProvider::LocationLibrary::LocationLibrary()
{
    KAVPhysloc::init(allLocationSides);
}

KAVPCIProvider::LocationLibrary::~LocationLibrary()
{
    KAVPhysloc::close(allLocationSides);
}

KAVPCIProvider::KAVPCIProvider(const CmpiBroker& broker, Logger& log)
    : HardwareProvider(broker, log, neverUnload, OtherMethodDeliversOne)
{
    _pciDevMRA.reset(pciDeviceMRAFactory(_log));
    _pciSlotMRA.reset(pciSlotMRAFactory(_log));
    // Must come last, since the factory reads from both adapters.
    _cmpiManagedInstanceFactory();
}

KAVPCIProvider::~KAVPCIProvider()
{
    _log.info("dxtor() unloading provider");
    _pciDevMRA.reset();
    _pciSlotMRA.reset();
}

void KAVPCIProvider::_cmpiManagedInstanceFactory()
{
    _log.info("_cmpiManagedInstanceFactory");
    const std::string& ns = providerNameSpace;
    CmpiObjectPath chassisPath = KAVUtil::getChassisPath();
    const CmpiObjectPath systemPath = KAVUtil::getComputerSystemPath();
    uint16_t devNumber = 1, cardNumber = 1, slotNumber = 1;
    std::vector<CardPath> cardPaths;
    physloc_t lastPhysLoc = BMC_physloc_NULL;
    const bool tarnwick = KAVPhysloc::isTarnwick();
    auto add = [&](CmpiManagedInstance* mi) {
        _managedCollection.createInstance(mi);
        mi->setVisible(true);
        return mi;
    };

    // Device pass. An address the adapter gives again (the second port of
    // a dual-port card) is published once.
    std::set<std::tuple<int, int, int, int>> seen;
    PCIDeviceMRADataObject* dev = nullptr;
    // A missing adapter is handled like a failed read: the error is logged, the loop is skipped
    // and the slot pass still runs, with no cards to link.
    MRAStatusEnum status = _pciDevMRA ? _pciDevMRA->getFirstData(false, &dev) : MRA_STATUS_FAILED;
    if (status != MRA_STATUS_SUCCESS)
        _log.error("failed to _pciDevMRA::getFirstData()");
    while (status == MRA_STATUS_SUCCESS) {
        pcidev_t t;
        bool repeat = false;
        // The address is inserted only after a successful read. A device without a readable
        // address is therefore never taken for a repeat and is published under its number.
        if (dev->getPCITuple(t) == MRA_STATUS_SUCCESS && !seen.insert(std::make_tuple(t.domain, t.bus, t.dev, t.func)).second) {
            repeat = true;
            _log.warn("PCI function %04x:%02x:%02x.%d listed again, published once", static_cast<unsigned>(t.domain),
                      static_cast<unsigned>(t.bus), static_cast<unsigned>(t.dev), static_cast<int>(t.func));
        }
        if (!repeat) {
            const int id = devNumber;
            CmpiManagedInstance* device = add(new KAV_PCIDevice(_log, ns, id, dev));
            physloc_t loc;
            if (dev->getPhysLoc(loc) == MRA_STATUS_SUCCESS && onCard(loc)) {
                if (opensNewCard(loc, lastPhysLoc, tarnwick)) {
                    CmpiManagedInstance* card = add(new KAV_PCICard(_log, ns, cardNumber++, dev));
                    cardPaths.push_back({card, loc});
                    // Moves only when a card is opened, so a function that is not on a card can
                    // come between two functions of one card without splitting it.
                    lastPhysLoc = loc;
                }
                add(new KAV_RealizesPCIDevice(_log, ns, cardPaths.back().card->getPath(), device->getPath()));
            }
            add(new KAV_SystemPCIDevice(_log, ns, systemPath, device->getPath()));
        }
        dev = nullptr;
        status = _pciDevMRA->getNextData(false, &dev);
        if (status != MRA_STATUS_SUCCESS && status != MRA_STATUS_NO_NEXT)
            _log.error("failed to _pciDevMRA::getNextData()");
        // Counts repeats too: if the second of three entries is a repeat, the third still gets
        // number 3.
        ++devNumber;
    }

    // Slot pass.
    PCISlotMRADataObject* rec = nullptr;
    status = _pciSlotMRA ? _pciSlotMRA->getFirstData(false, &rec) : MRA_STATUS_FAILED;
    if (status != MRA_STATUS_SUCCESS)
        _log.error("failed to _pciSlotMRA::getFirstData()");
    while (status == MRA_STATUS_SUCCESS) {
        const int id = slotNumber;
        CmpiManagedInstance* slot = add(new KAV_PCISlot(_log, ns, id, rec));
        physloc_t loc = BMC_physloc_NULL;
        rec->getPhysLoc(loc);
        // There is no early exit, so every card recorded at this location is linked to the slot.
        for (const CardPath& c : cardPaths)
            if (sameSlot(loc, c.physloc))
                add(new KAV_PCICardInSlot(_log, ns, slot->getPath(), c.card->getPath()));
        CmpiManagedInstance* location = add(new KAV_PCISlotLocation(_log, ns, id, rec));
        add(new KAV_PCISlotElementLocation(_log, ns, slot->getPath(), location->getPath()));
        // Here the chassis depends on the slot's ioc; elsewhere the path fetched at the start
        // serves all slots.
        if (tarnwick)
            chassisPath = KAVUtil::getChassisPath(loc.ioc);
        add(new KAV_SystemPCISlot(_log, ns, chassisPath, slot->getPath()));
        rec = nullptr;
        status = _pciSlotMRA->getNextData(false, &rec);
        if (status != MRA_STATUS_SUCCESS && status != MRA_STATUS_NO_NEXT)
            _log.error("failed to _pciSlotMRA::getNextData()");
        ++slotNumber;
    }
}

// Does nothing until _readyToSendIndications is set. The start-of-day flag is then set even if the
// heartbeat is disabled, and the result is 0 in each case.
int KAVPCIProvider::_backgroundWorker(const CmpiContext& context)
{
    _log.info("::_backgroundWorker");
    if (_readyToSendIndications) {
        _startOfDayIndicationsSent = true;
        if (_heartBeatIndicationEnabled) {
            _log.info("Creating PCIIndication object");
            KAV_PCIIndication sender(_log, providerNameSpace);
            _log.info("Done creating PCIIndication object");
            sender.sendIndication(KAV_PCIIndication::PCIHeartBeat, "", "heartbeat baby", context);
        }
    }
    return 0;
}

} // namespace KAV

/*
 * Builds the provider's model of managed instances from the MRA records and keeps it current.
 * Construction brings up the location and memory services and then runs the factory, which reads
 * redundancy sets, system memory and boards in that order and links later instances to the paths
 * of earlier ones. The background worker polls for a memory change, rebuilds the model under the
 * mutex, restores the already-reported flags and then raises alerts. What has been reported must
 * outlive the instances, so it sits in a map keyed by tag and in a process-wide redundancy status.
 */
#include "KAVMemoryProvider.h"

#include <list>
#include <memory>
#include <vector>

#include "AutoMutex.h"
#include "KAVPhysloc.h"
#include "KAVUtil.h"
#include "KAV_Memory.h"
#include "KAV_MemoryBoard.h"
#include "KAV_MemoryCollection.h"
#include "KAV_MemoryIndication.h"
#include "KAV_MemoryModule.h"
#include "KAV_MemoryModuleSlot.h"
#include "MemoryAssociations.h"
#include "MemoryClass.h"
#include "MemoryMRA.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAVMemoryProvider::providerName = "KAVMemory";
const std::string KAVMemoryProvider::indicationProviderName = "QN Memory";
const std::string KAVMemoryProvider::providerNameSpace = "root/qnz";

namespace {

// The last redundancy status an indication decision was taken for, shared
// by every provider object of the process.
uint16_t SavedRedstatus = 2;

// True only when the record call gives a usable first status and that status equals value; the &&
// keeps the initial 0 of first from matching after a failure.
bool firstStatusIs(MRAStatusEnum rc, const StatusList& status, unsigned short value)
{
    unsigned short first = 0;
    return firstStatus(rc, status, first) && first == value;
}

} // namespace

// The number of a board from its slot location; a board slot without a
// location is numbered as if every byte were unset.
int memoryBoardNumber(const physloc_t& loc, bool cellsShareNumbers)
{
    // A byte of 255 is unset and adds nothing. With cab 1, cell 2 and ext 3 the result is 3 + 20 +
    // 100 = 123, or 103 when cells share numbers; 255 in all three bytes gives 0.
    int n = loc.ext == 255 ? 0 : loc.ext;
    if (!cellsShareNumbers && loc.cell != 255)
        n += 10 * loc.cell;
    if (loc.cab != 255)
        n += 100 * loc.cab;
    return n;
}

// Any method but "PerformWork" is answered 1, without an error.
KAVMemoryProvider::KAVMemoryProvider(const CmpiBroker& broker, Logger& log)
    : HardwareProvider(broker, log, CmpiProvider::neverUnload, OtherMethodDeliversOne)
{
    _logRequests = true;
    // The location and MRA services must be up before the factory runs, since it reads records
    // through them.
    KAVPhysloc::init(2);
    memoryMRA_LoadMRI();
    _cmpiManagedInstanceFactory();
}

// Undoes the constructor in reverse order. The model is emptied first because some instances, such
// as KAV_MemoryCollection, hold MRA readers of their own and must not outlast the loaded MRI.
KAVMemoryProvider::~KAVMemoryProvider()
{
    _log.info("dxtor() unloading provider");
    _managedCollection.clear();
    memoryMRA_UnloadMRI();
    KAVPhysloc::close(2);
}

// Fills _managedCollection with the whole model. It only adds, so a caller that rebuilds must
// clear the collection first. Exceptions are logged here and go no further, which leaves whatever
// was created before the throw in place and lets the constructor or worker carry on.
void KAVMemoryProvider::_cmpiManagedInstanceFactory()
{
    _log.info("_cmpiManagedInstanceFactory");
    const std::string& ns = providerNameSpace;
    std::unique_ptr<MemoryOsMemoryMRA> osMRA(new MemoryOsMemoryMRA(_log));
    std::unique_ptr<MemoryBoardSlotMRA> boardMRA(new MemoryBoardSlotMRA(_log));
    std::unique_ptr<MemoryRedundancySetMRA> redMRA(new MemoryRedundancySetMRA(_log));
    MemoryMRAOsMemoryObject osRec(_log);
    MemoryMRAMemBoardSlotObject boardRec(_log);
    MemoryMRARedundancySetObject redRec(_log);
    CmpiObjectPath chassis = KAVUtil::getChassisPath();
    CmpiObjectPath system = KAVUtil::getComputerSystemPath();
    try {
        std::vector<CmpiObjectPath> redundancySets;
        for (MRAStatusEnum rc = redMRA->getFirstData(false, redRec); rc == MRA_STATUS_SUCCESS;
             rc = redMRA->getNextData(false, redRec)) {
            // The raw pointer is used again after createInstance, so the collection has to keep
            // the object alive; the same pattern repeats below.
            KAV_MemoryRedundancySet* set = new KAV_MemoryRedundancySet(_log, ns, 1, redRec);
            _managedCollection.createInstance(set);
            redundancySets.push_back(set->getPath());
        }
        for (const CmpiObjectPath& set : redundancySets)
            _managedCollection.createInstance(new KAV_HostedMemoryRedundancySet(_log, ns, system, set));

        KAV_MemoryCollection* collection = new KAV_MemoryCollection(_log, ns, 1);
        _managedCollection.createInstance(collection);
        CmpiObjectPath collectionPath = collection->getPath();
        _managedCollection.createInstance(new KAV_HostedMemoryCollection(_log, ns, system, collectionPath));

        // A module is tied to the system memory only when there is one.
        std::unique_ptr<CmpiObjectPath> memoryPath;
        int osRecords = 0;
        for (MRAStatusEnum rc = osMRA->getFirstData(false, osRec); rc == MRA_STATUS_SUCCESS;
             rc = osMRA->getNextData(false, osRec)) {
            KAV_Memory* memory = new KAV_Memory(_log, ns, osRec);
            _managedCollection.createInstance(memory);
            memoryPath.reset(new CmpiObjectPath(memory->getPath()));
            _managedCollection.createInstance(new KAV_SystemMemory(_log, ns, system, *memoryPath));
            ++osRecords;
        }
        // The count is checked after the loop, so the memory instances already exist when this
        // throws. The throw skips the board loop, leaving a model without boards or modules.
        if (osRecords > 1)
            throw CmpiStatus(CMPI_RC_ERROR_SYSTEM,
                             "KAVMemoryProvider: MemoryOsMemoryMRA returned more than 1 OsMem instance!");

        for (MRAStatusEnum rc = boardMRA->getFirstData(false, boardRec); rc == MRA_STATUS_SUCCESS;
             rc = boardMRA->getNextData(false, boardRec)) {
            physloc_t slotLoc;
            // A board slot that can't tell its location is still published, with unset bytes,
            // whereas a module slot without one ends the whole build below.
            if (boardRec.getSlotPhysLoc(slotLoc) != MRA_STATUS_SUCCESS)
                slotLoc = unsetPhysloc();
            int number = memoryBoardNumber(slotLoc, gIs_Zephra1_Zephra2);
            KAV_MemoryBoardSlot* slot = new KAV_MemoryBoardSlot(_log, ns, number, boardRec);
            _managedCollection.createInstance(slot);
            CmpiObjectPath slotPath = slot->getPath();
            KAV_MemoryBoardSlotLocation* slotLocation = new KAV_MemoryBoardSlotLocation(_log, ns, number, boardRec);
            _managedCollection.createInstance(slotLocation);
            _managedCollection.createInstance(
                new KAV_MemoryBoardSlotElementLocation(_log, ns, slotPath, slotLocation->getPath()));
            KAV_MemoryBoard* board = new KAV_MemoryBoard(_log, ns, number, boardRec);
            _managedCollection.createInstance(board);
            CmpiObjectPath boardPath = board->getPath();
            _managedCollection.createInstance(new KAV_MemberOfMemoryCollection(_log, ns, collectionPath, boardPath));
            // Boards join only the first redundancy set, and with no set the association is left
            // out.
            if (!redundancySets.empty())
                _managedCollection.createInstance(
                    new KAV_MemberOfMemoryRedundancySet(_log, ns, redundancySets.front(), boardPath));
            // On Tarnwick the chassis depends on the cell, so it is looked up again for each
            // board; elsewhere the path fetched at the start serves them all.
            if (KAVPhysloc::isTarnwick())
                chassis = KAVUtil::getChassisPath(slotLoc.cell);
            _managedCollection.createInstance(new KAV_SystemMemoryBoard(_log, ns, chassis, boardPath));
            if (slotLoc.ext != 255)
                _managedCollection.createInstance(new KAV_SystemMemoryBoardSlot(_log, ns, chassis, slotPath));
            _managedCollection.createInstance(new KAV_MemoryBoardInSlot(_log, ns, slotPath, boardPath));

            for (size_t i = 0; i < boardRec.memModuleSlots.size(); ++i) {
                const MemoryMRAMemModuleSlotObject& moduleRec = boardRec.memModuleSlots[i];
                physloc_t moduleLoc;
                if (moduleRec.getPhysLoc(moduleLoc) != MRA_STATUS_SUCCESS)
                    throw CmpiStatus(CMPI_RC_ERROR_SYSTEM,
                                     "KAVMemoryProvider: MemoryModuleSlot MRA failed to return physical location!");
                // The id is the index within this board and restarts at 0 on the next one, so by
                // itself it doesn't identify a slot across the system.
                int id = static_cast<int>(i);
                KAV_MemoryModuleSlot* moduleSlot = new KAV_MemoryModuleSlot(_log, ns, id, moduleRec);
                _managedCollection.createInstance(moduleSlot);
                CmpiObjectPath moduleSlotPath = moduleSlot->getPath();
                KAV_MemoryModuleSlotLocation* location = new KAV_MemoryModuleSlotLocation(_log, ns, id, moduleRec);
                _managedCollection.createInstance(location);
                _managedCollection.createInstance(
                    new KAV_MemoryModuleSlotElementLocation(_log, ns, moduleSlotPath, location->getPath()));
                _managedCollection.createInstance(new KAV_MemoryModuleSlotOnBoard(_log, ns, boardPath, moduleSlotPath));
                bool populated = false;
                // An empty slot, or one whose state can't be read, keeps its slot, location and
                // board link but gets no module instance.
                if (moduleRec.isPopulated(populated) != MRA_STATUS_SUCCESS || !populated)
                    continue;
                KAV_MemoryModule* module = new KAV_MemoryModule(_log, ns, id, moduleRec);
                _managedCollection.createInstance(module);
                CmpiObjectPath modulePath = module->getPath();
                _managedCollection.createInstance(new KAV_MemoryModuleOnBoard(_log, ns, boardPath, modulePath));
                if (memoryPath)
                    _managedCollection.createInstance(new KAV_RealizesMemoryModule(_log, ns, modulePath, *memoryPath));
                _managedCollection.createInstance(new KAV_MemberOfMemoryCollection(_log, ns, collectionPath, modulePath));
                // The module's own cell counts here. This overwrites chassis, which is harmless
                // because the next board sets it again before using it.
                if (KAVPhysloc::isTarnwick())
                    chassis = KAVUtil::getChassisPath(moduleLoc.cell);
                _managedCollection.createInstance(new KAV_SystemMemoryModule(_log, ns, chassis, modulePath));
                _managedCollection.createInstance(new KAV_MemoryModuleInSlot(_log, ns, moduleSlotPath, modulePath));
            }
        }
    } catch (const CmpiStatus& status) {
        _log.error("catch memory exception: %s", status.str().c_str());
    } catch (...) {
        _log.info("catch on ::memoryprovider\n");
    }
    _log.info("_cmpiManagedInstanceFactory exit");
}

// ---- "PerformWork" ------------------------------------------------------------

int KAVMemoryProvider::_backgroundWorker(const CmpiContext& context)
{
    _log.info("::_backgroundWorker");
    bool memoryEvent = false;
    {
        AutoMutex lock(&_mutex);
        if (gIsMemoryUpdated()) {
            _managedCollection.clear();
            _cmpiManagedInstanceFactory();
            // Rebuilt boards start with failureIndicationSent false, so the flags are restored
            // before _processIndications runs; without this a failure already reported would be
            // sent again after a memory event.
            updatePreviousFailureIndicationSent();
            memoryEvent = true;
        }
    }
    if (_readyToSendIndications) {
        if (memoryEvent)
            _processIndications(context);
        _startOfDayIndicationsSent = true;
        // The heartbeat doesn't depend on a memory change and names no element, hence the empty
        // path and caption.
        if (_heartBeatIndicationEnabled) {
            _log.info("Creating MemoryIndication object");
            KAV_MemoryIndication heartbeat(_log, providerNameSpace);
            _log.info("Done creating MemoryIndication object");
            heartbeat.sendIndication(KAV_MemoryIndication::MemoryHeartBeat, "", "", context, nullptr);
        }
    }
    for (unsigned z = 0; z < _managedCollection.size(); ++z) {
        auto* collection = dynamic_cast<KAV_MemoryCollection*>(_managedCollection.getManagedInstance(z));
        if (collection != nullptr)
            KAVUtil::postStatus(_log, context, collection->getInstance());
    }
    return KAVUtil::WorkerMethodPass;
}

// Carries the reported state over a rebuild by matching tags. A module reported as failed has a
// true entry; if it still reads 3 the new object is flagged, and if it reads 2 the entry is
// erased, so a later failure is reported afresh. An unreadable status leaves the entry as it was.
void KAVMemoryProvider::updatePreviousFailureIndicationSent()
{
    for (unsigned z = 0; z < _managedCollection.size(); ++z) {
        CmpiManagedInstance* entry = _managedCollection.getManagedInstance(z);
        StatusList status;
        unsigned short first = 0;
        if (auto* module = dynamic_cast<KAV_MemoryModule*>(entry)) {
            if (!firstStatus(module->record().getOperationalStatus(status), status, first))
                continue;
            std::string tag = module->tag();
            // operator[] inserts a false entry for an unknown tag; the else branch erases it
            // again, so an unreported element leaves nothing behind in the map.
            if (first == 3 && gFailureIndicationSent[tag])
                module->failureIndicationSent = true;
            else
                gFailureIndicationSent.erase(tag);
        } else if (auto* board = dynamic_cast<KAV_MemoryBoard*>(entry)) {
            if (!firstStatus(board->record().getOperationalStatus(status), status, first))
                continue;
            std::string tag = board->tag();
            if (first == 3 && gFailureIndicationSent[tag])
                board->failureIndicationSent = true;
            else
                gFailureIndicationSent.erase(tag);
        }
    }
}

// Walks the model once and sends alerts for what hasn't been reported yet. Modules and boards
// qualify when their first status is 3, redundancy sets when their status differs from
// SavedRedstatus.
int KAVMemoryProvider::_processIndications(const CmpiContext& context)
{
    _log.info("Creating MemoryIndication object");
    KAV_MemoryIndication sender(_log, providerNameSpace);
    _log.info("Done creating MemoryIndication object");
    for (unsigned z = 0; z < _managedCollection.size(); ++z) {
        CmpiManagedInstance* entry = _managedCollection.getManagedInstance(z);
        StatusList status;
        if (auto* module = dynamic_cast<KAV_MemoryModule*>(entry)) {
            if (!firstStatusIs(module->record().getOperationalStatus(status), status, 3) ||
                module->failureIndicationSent)
                continue;
            std::string caption;
            module->getCaption(caption);
            sender.sendIndication(KAV_MemoryIndication::MemoryFailed, module->getPath().str(), caption, context,
                                  module);
            // The map entry survives the next rebuild while the flag stops repeats for this
            // object, so both are set, under the same tag that updatePreviousFailureIndicationSent
            // looks up.
            gFailureIndicationSent[module->tag()] = true;
            module->failureIndicationSent = true;
        } else if (auto* board = dynamic_cast<KAV_MemoryBoard*>(entry)) {
            if (!firstStatusIs(board->record().getOperationalStatus(status), status, 3) ||
                board->failureIndicationSent)
                continue;
            std::string caption;
            board->getCaption(caption);
            sender.sendIndication(KAV_MemoryIndication::MemoryError, board->getPath().str(), caption, context,
                                  nullptr);
            gFailureIndicationSent[board->tag()] = true;
            board->failureIndicationSent = true;
        } else if (auto* set = dynamic_cast<KAV_MemoryRedundancySet*>(entry)) {
            uint16_t red = 0;
            // SavedRedstatus starts at 2, so successive readings of 2, 3, 3 and 2 give nothing, a
            // degraded alert, nothing and a restored alert.
            if (set->record().getRedundancyStatus(red) != MRA_STATUS_SUCCESS || red == SavedRedstatus)
                continue;
            std::string target, current;
            bool haveTarget = set->record().getTargetConfiguration(target) == MRA_STATUS_SUCCESS;
            bool haveCurrent = set->record().getCurrentConfiguration(current) == MRA_STATUS_SUCCESS;
            // Values other than 2 and 3 are neither reported nor saved, so readings of 3, 0 and 3
            // raise a single degraded alert.
            if (red == 2) {
                SavedRedstatus = 2;
                sender.sendIndication(KAV_MemoryIndication::MemoryRedundancyRestored, set->getPath().str(),
                                      haveTarget ? target : "", context, nullptr);
            } else if (red == 3) {
                // The text has the form target/current and is filled only when both could be read;
                // otherwise it is empty.
                SavedRedstatus = 3;
                sender.sendIndication(KAV_MemoryIndication::MemoryRedundancyDegraded, set->getPath().str(),
                                      haveTarget && haveCurrent ? target + "/" + current : "", context, nullptr);
            }
        }
    }
    return 0;
}

} // namespace KAV

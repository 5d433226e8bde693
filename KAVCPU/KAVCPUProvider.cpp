/*
 * Reads the processor records once and turns them into managed instances and the associations
 * between them, all held in _managedCollection. The constructor opens the location library and
 * then runs the factory, which creates an instance before the associations that name it. Later
 * calls work on that model: _beforeRequest shows or hides the location links, and
 * _backgroundWorker scans the collection by dynamic type to raise alerts, send the heartbeat and
 * post the collection's status.
 */
#include "KAVCPUProvider.h"

#include "CPUAssociations.h"
#include "KAVPhysloc.h"
#include "KAVUtil.h"
#include "KAV_CPUIndication.h"
#include "KAV_Processor.h"
#include "KAV_ProcessorCollection.h"
#include "KAV_ProcessorCore.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAVCPUProvider::providerName = "KAVCPU";
const std::string KAVCPUProvider::providerNameSpace = "root/qnz";

// Requests take the provider mutex, although the model never changes after
// the constructor; any method but "PerformWork" is refused with 17.
KAVCPUProvider::KAVCPUProvider(const CmpiBroker& broker, Logger& log)
    : HardwareProvider(broker, log, CmpiProvider::neverUnload, OtherMethodNotFound)
{
    // Has to precede the factory, which asks KAVPhysloc about the platform. It is paired with one
    // close(2), either in the handler below or in the destructor.
    KAVPhysloc::init(2);
    try {
        _cmpiManagedInstanceFactory();
    } catch (...) {
        // A constructor that throws never gets its destructor run, so the cleanup is done here
        // before rethrowing.
        _managedCollection.clear();
        KAVPhysloc::close(2);
        throw;
    }
}

KAVCPUProvider::~KAVCPUProvider()
{
    _log.info("dxtor()");
    KAVPhysloc::close(2);
    _managedCollection.clear();
}

// Each object is handed to _managedCollection and nothing here deletes it; the pointers kept in
// locals and in _locationLinks only refer to entries there.
void KAVCPUProvider::_cmpiManagedInstanceFactory()
{
    _log.info("_cmpiManagedInstanceFactory");
    const std::string& ns = providerNameSpace;
    CPUMRADataObject cpu(_log);
    CPUMRA* adapter = nullptr;
    // The constructor can hand the adapter back through &adapter. If it is still null afterwards,
    // just the collection and its hosting association are published.
    KAV_ProcessorCollection* collection = new KAV_ProcessorCollection(_log, ns, &adapter);
    _managedCollection.createInstance(collection);
    CmpiObjectPath collectionPath = collection->getPath();
    _managedCollection.createInstance(
        new KAV_HostedProcessorCollection(_log, ns, KAVUtil::getComputerSystemPath(), collectionPath));
    if (adapter == nullptr)
        return;
    // walk steers the loop below, while the firmware is tested by its own status ahead of that
    // loop, so it is published once per host and not once per socket.
    MRAStatusEnum walk = adapter->getFirstData(false, cpu);
    std::string sps;
    if (cpu.getSPSFirmwareVersion(sps) == MRA_STATUS_SUCCESS) {
        KAV_SPSFirmware* firmware = new KAV_SPSFirmware(_log, ns, sps);
        _managedCollection.createInstance(firmware);
        _managedCollection.createInstance(
            new KAV_SPSElementFirmwareIdentity(_log, ns, KAVUtil::getComputerSystemPath(), firmware));
        _managedCollection.createInstance(
            new KAV_SPSInstalledFirmwareIdentity(_log, ns, firmware, KAVUtil::getComputerSystemPath()));
    }
    while (walk == MRA_STATUS_SUCCESS) {
        uint32_t proc = 0;
        cpu.getProcNumber(proc);
        KAV_Processor* processor = new KAV_Processor(_log, ns, cpu);
        _managedCollection.createInstance(processor);
        _managedCollection.createInstance(
            new KAV_SystemProcessor(_log, ns, processor, KAVUtil::getComputerSystemPath()));
        _managedCollection.createInstance(
            new KAV_MemberOfProcessorCollection(_log, ns, collectionPath, processor->getPath()));
        KAV_ProcessorCapabilities* capabilities = new KAV_ProcessorCapabilities(_log, ns, cpu);
        _managedCollection.createInstance(capabilities);
        _managedCollection.createInstance(new KAV_ProcessorElementCapabilities(_log, ns, processor, capabilities));
        KAV_ProcessorChip* chip = new KAV_ProcessorChip(_log, ns, cpu);
        _managedCollection.createInstance(chip);
        _managedCollection.createInstance(new KAV_RealizesProcessor(_log, ns, processor, chip));
        KAV_ProcessorLocation* location = new KAV_ProcessorLocation(_log, proc, ns, cpu);
        _managedCollection.createInstance(location);
        KAV_ProcessorElementLocation* link = new KAV_ProcessorElementLocation(_log, ns, location, chip);
        _managedCollection.createInstance(link);
        _locationLinks.push_back({location, link});
        CmpiObjectPath chassis = KAVUtil::getChassisPath();
        physloc_t loc;
        // The default chassis stands unless the host is a Tarnwick and the location is readable;
        // then the socket's cell picks the chassis.
        if (KAVPhysloc::isTarnwick() && cpu.getPhysLoc(loc) == MRA_STATUS_SUCCESS)
            chassis = KAVUtil::getChassisPath(loc.cell);
        _managedCollection.createInstance(new KAV_SystemPhysicalProcessor(_log, ns, chip, chassis));
        for (CPUMRACacheObject& entry : cpu.cacheList) {
            KAV_CacheMemory* cache = new KAV_CacheMemory(_log, ns, cpu, entry);
            _managedCollection.createInstance(cache);
            _managedCollection.createInstance(new KAV_AssociatedProcessorCacheMemory(_log, ns, cache, processor, entry));
        }
        uint32_t cores = 0;
        MRAStatusEnum coreRc = cpu.getCoreCount(cores);
        if (coreRc == MRA_STATUS_SUCCESS) {
            // Cores, and below them the threads within a core, are numbered from 1. With a core
            // count of 0 the body never runs, so the remainder and division by cores cannot hit
            // zero.
            for (uint32_t c = 1; c <= cores; ++c) {
                KAV_ProcessorCore* core = new KAV_ProcessorCore(_log, ns, cpu, static_cast<int>(c));
                _managedCollection.createInstance(core);
                _managedCollection.createInstance(new KAV_ProcessorCoreComponent(_log, ns, core, processor));
                uint32_t threads = 0;
                // The count covers the whole processor, not this core. It is read again for each
                // core, so a warning below can appear once per core.
                MRAStatusEnum threadRc = cpu.getThreadCount(threads);
                if (threadRc == MRA_STATUS_SUCCESS) {
                    if (threads < cores) {
                        _log.warn("threads per processor is less than max cores! threads: %d maxcores: %d proc: %d",
                                  threads, cores, proc);
                    } else if (threads % cores != 0) {
                        _log.warn("threads %% cores != 0, threads: %d cores: %d proc: %d", threads, cores, proc);
                    } else {
                        // With 4 cores and 8 threads each core gets 8 / 4 = 2 threads. 6 threads
                        // leave a remainder of 2, and 2 threads are fewer than the cores: both
                        // cases warn and create no threads, though the cores stay.
                        for (uint32_t t = 1; t <= threads / cores; ++t) {
                            KAV_HardwareThread* thread =
                                new KAV_HardwareThread(_log, ns, cpu, static_cast<int>(c), static_cast<int>(t));
                            _managedCollection.createInstance(thread);
                            _managedCollection.createInstance(new KAV_HWThreadComponent(_log, ns, core, thread));
                        }
                    }
                } else if (threadRc != MRA_STATUS_DATA_NOT_AVAILABLE) {
                    _log.warn("failed to access threads on processor: %d", proc);
                }
            }
        } else if (coreRc != MRA_STATUS_DATA_NOT_AVAILABLE) {
            _log.warn("failed to access cores on processor: %d", proc);
        }
        // Refills the same cpu object and moves the walk on, so it has to be the last step and be
        // reached on every pass; a continue above it would repeat one socket forever.
        walk = adapter->getNextData(false, cpu);
    }
}

void KAVCPUProvider::_beforeRequest(const CmpiContext&, const char*)
{
    // locatable() splits the location afresh on each call, so a link can vanish and come back
    // between requests.
    for (const LocationLink& l : _locationLinks)
        l.link->setVisible(l.location->locatable());
}

// ---- "PerformWork" ------------------------------------------------------------

int KAVCPUProvider::_backgroundWorker(const CmpiContext& context)
{
    _log.info("::_backgroundWorker");
    _log.info("Creating CPUIndication object");
    KAV_CPUIndication sender(_log, providerNameSpace);
    _log.info("Done creating CPUIndication object");
    // While this is false no failureIndicationSent flag is set either, so a failed processor can
    // still be reported on a later run.
    if (_readyToSendIndications) {
        for (unsigned i = 0; i < _managedCollection.size(); ++i) {
            auto* processor = dynamic_cast<KAV_Processor*>(_managedCollection.getManagedInstance(i));
            if (processor == nullptr)
                continue;
            uint32_t proc = 0;
            processor->record().getProcNumber(proc);
            operationalStatus status = static_cast<operationalStatus>(0);
            processor->record().getOperationalStatus(status);
            // Statuses 5, 6 and 10 map to an event; others, such as 2, give 0 and raise no alert.
            int event = status == 5 ? KAV_CPUIndication::CPUPredictiveFailure
                        : status == 6 ? KAV_CPUIndication::CPUPOSTFailure
                        : status == 10 ? KAV_CPUIndication::CPUBIOSDisabled
                                       : 0;
            if (event != 0 && !processor->failureIndicationSent) {
                // Set before the send and not cleared here, so a processor is tried at most once
                // in the life of its object, even if the send throws.
                processor->failureIndicationSent = true;
                sender.sendIndication(event, static_cast<int>(proc), processor->getPath().str(), context,
                                      event == KAV_CPUIndication::CPUPredictiveFailure ? processor : nullptr);
            }
            _log.info("checking CPU status id: %d status : %d", static_cast<int>(proc), static_cast<int>(status));
        }
        if (_heartBeatIndicationEnabled)
            sender.sendIndication(KAV_CPUIndication::CPUHeartBeat, 0, "", context, nullptr);
    }
    // Outside the readiness test: the collection's status is posted on each run.
    for (unsigned i = 0; i < _managedCollection.size(); ++i) {
        auto* collection = dynamic_cast<KAV_ProcessorCollection*>(_managedCollection.getManagedInstance(i));
        if (collection != nullptr)
            KAVUtil::postStatus(_log, context, collection->getInstance());
    }
    return KAVUtil::WorkerMethodPass;
}

} // namespace KAV

// The change engine: what "PerformWork" does on every run.
#include "KAVCobaltProvider.h"

#include "KAV_CBArrayController.h"
#include "KAV_CBArraySystem.h"
#include "KAV_CobaltIndication.h"

using namespace CmpiCpp;

namespace KAV {

void KAVCobaltProvider::_handleController(KAV_CBArrayController* controller, const CmpiContext& context)
{
    _log.info("handling controller");
    CBChangeLists lists;
    controller->manageDynamic(_readyToSendIndications, context, lists);
    _log.info("returned from manage dynamic");
    const std::pair<const char*, size_t> counts[] = {
        {"number of current enclosures %d:", lists.currentEnclosures.size()},
        {"number of new enclosures %d:", lists.newEnclosures.size()},
        {"number of removed enclosures %d:", lists.removedEnclosures.size()},
        {"number of path change enclosures %d:", lists.pathChangeEnclosures.size()},
        {"number of current logical disks %d:", lists.currentLogicalDisks.size()},
        {"number of new logical disks %d:", lists.newLogicalDisks.size()},
        {"number of removed logical disks %d:", lists.removedLogicalDisks.size()},
        {"number of current physical disks %d:", lists.currentPhysicalDisks.size()},
        {"number of new physical disks %d:", lists.newPhysicalDisks.size()},
        {"number of removed physical disks %d:", lists.removedPhysicalDisks.size()},
        {"number of config changed physical disks %d:", lists.configChangePhysicalDisks.size()},
        {"number of spare state change physical disks %d:", lists.spareChangePhysicalDisks.size()},
        {"number of path change physical disks %d:", lists.pathChangePhysicalDisks.size()},
    };
    for (const auto& c : counts)
        _log.info(c.first, static_cast<int>(c.second));
}

int KAVCobaltProvider::_backgroundWorker(const CmpiContext& context)
{
    _log.info("::_backgroundWorker");
    if (_readyToSendIndications) {
        if (!_startOfDayIndicationsSent)
            _startOfDayIndicationsSent = true;
        if (_heartBeatIndicationEnabled) {
            _log.info("Send heartbeat indication");
            KAV_CobaltIndication heartbeat(_log, providerNameSpace);
            heartbeat.sendIndication(KAV_CobaltIndication::CobaltHeartBeat, 0, 0, "", "", "", "", "", "", 0, "", "",
                                     context);
        }
    }
    pthread_mutex_lock(&_mutex);
    bool locked = true;
    try {
        for (unsigned z = 0; z < _managedCollection.size(); ++z) {
            auto* controller = dynamic_cast<KAV_CBArrayController*>(_managedCollection.getManagedInstance(z));
            if (controller != nullptr)
                _handleController(controller, context);
        }
        _log.info("starting array system manage dynamic");
        for (unsigned z = 0; z < _managedCollection.size(); ++z) {
            auto* array = dynamic_cast<KAV_CBArraySystem*>(_managedCollection.getManagedInstance(z));
            if (array != nullptr)
                array->manageDynamic(_readyToSendIndications, context);
        }
        // The views are built again under the mutex too, so that no
        // request walks them while they are replaced.
        _updateViewClassInstances();
        locked = false;
        pthread_mutex_unlock(&_mutex);
    } catch (...) {
        _log.info("caught exception in manageDynamic");
        if (locked)
            pthread_mutex_unlock(&_mutex);
        throw;
    }
    return 0;
}

} // namespace KAV

/*
 * Publishes the module's instances once, when the provider is constructed, and later only
 * refreshes them. The factory walks the adapter's records, gives each readable one to a numeric
 * sensor and registers the sensor with its two associations. The background worker then goes
 * through the same managed collection, lets the sensors read themselves, and passes their statuses
 * to the sensor collection. Sensor numbers are fixed by the adapter's order at construction.
 */
#include "KAVSensorProvider.h"

#include <vector>

#include "AutoMutex.h"
#include "KAVSensorUtil.h"
#include "KAVUtil.h"
#include "KAV_NumericSensor.h"
#include "KAV_SensorIndication.h"
#include "SensorAssociations.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAVSensorProvider::providerName = "KAVSensor";
const std::string KAVSensorProvider::providerNameSpace = "root/qnz";

KAVSensorProvider::KAVSensorProvider(const CmpiBroker& broker, Logger& log)
    : HardwareProvider(broker, log, neverUnload, OtherMethodNotFound)
{
    // The factory reads through this adapter, so it has to be set first.
    _sensorMRA.reset(SensorMRAFactory(_log));
    _cmpiManagedInstanceFactory();
}

KAVSensorProvider::~KAVSensorProvider()
{
    _log.info("dxtor()");
}

MRAStatusEnum KAVSensorProvider::_cmpiManagedInstanceFactory()
{
    _log.info("_cmpiManagedInstanceFactory");
    const std::string& ns = providerNameSpace;
    int sensorNum = 0;
    auto* collection = new KAV_SensorCollection(_log, ns);
    _managedCollection.createInstance(collection);
    const CmpiObjectPath csPath = KAVUtil::getComputerSystemPath();
    const CmpiObjectPath collectionPath = collection->getPath();
    // The collection and its hosting are registered before the adapter is asked, so they are
    // published even with no adapter or no sensors.
    _managedCollection.createInstance(new KAV_HostedSensorCollection(_log, ns, csPath, collectionPath));

    _log.info("looking for temperature sensors");
    if (!_sensorMRA)
        return MRA_STATUS_FAILED;
    SensorMRADataObject* data = nullptr;
    MRAStatusEnum status = _sensorMRA->getFirstData(&data);
    // Any result but success ends the walk, the end of the list as well as a failure.
    while (status == MRA_STATUS_SUCCESS) {
        sensorStateEnum state = Sensor_Illegal_State;
        if (data->getSensorState(state) == MRA_STATUS_SUCCESS) {
            _log.info("sensorState:%d", static_cast<int>(state));
            // The sensor takes over the record, so only the other branch deletes it.
            auto* sensor = new KAV_NumericSensor(_log, ns, sensorNum, data);
            _managedCollection.createInstance(sensor);
            _managedCollection.createInstance(new KAV_SystemSensor(_log, ns, sensor, csPath));
            _managedCollection.createInstance(
                new KAV_MemberOfSensorCollection(_log, ns, collectionPath, sensor->getPath()));
        } else {
            // Unreadable now: never published, but its number stays taken.
            delete data;
        }
        data = nullptr;
        status = _sensorMRA->getNextData(&data);
        ++sensorNum;
    }
    return status;
}

int KAVSensorProvider::_backgroundWorker(const CmpiContext& context)
{
    _log.info("::_backgroundWorker");
    if (_readyToSendIndications) {
        _log.info("Creating SensorIndication object");
        KAV_SensorIndication sender(_log, providerNameSpace);
        _log.info("Done creating SensorIndication object");
        if (_heartBeatIndicationEnabled)
            sender.sendIndication(KAV_SensorIndication::SensorHeartBeat, "", "", 0.0f, 0.0f, context, 0,
                                  Sensor_Illegal_State, Sensor_Illegal_Type);
    }
    {
        // Requests read what the passes write: they wait for the provider
        // mutex.
        AutoMutex lock(&_mutex);
        const bool ready = _readyToSendIndications;
        std::vector<operationalStatus> statuses;
        for (unsigned z = 0; z < _managedCollection.size(); ++z) {
            if (auto* sensor = dynamic_cast<KAV_NumericSensor*>(_managedCollection.getManagedInstance(z))) {
                sensor->manageDynamic(ready, context);
                // Taken after manageDynamic, so the status belongs to this run's state.
                statuses.push_back(KAVSensorUtil::sensorToCIMStatus(sensor->getSensorState()));
            }
        }
        // A second walk, because the collection was registered ahead of the sensors: in a single
        // walk it would get an empty list.
        for (unsigned z = 0; z < _managedCollection.size(); ++z)
            if (auto* c = dynamic_cast<KAV_SensorCollection*>(_managedCollection.getManagedInstance(z)))
                c->manageDynamic(statuses);
    }
    // Follows the roll-up, so the posted status is the new one.
    _postStatusOf(context, KAV_SensorCollection::_name);
    return 0;
}

} // namespace KAV

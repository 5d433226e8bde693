#include "KAVFanProvider.h"

#include <algorithm>
#include <vector>

#include "AutoMutex.h"
#include "KAVPhysloc.h"
#include "KAVUtil.h"
#include "KAV_Fan.h"
#include "KAV_FanAssociations.h"
#include "KAV_FanCollection.h"
#include "KAV_FanIndication.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAVFanProvider::providerName = "KAVFan";
const std::string KAVFanProvider::providerNameSpace = "root/qnz";

KAVFanProvider::KAVFanProvider(const CmpiBroker& broker, Logger& log)
    : HardwareProvider(broker, log, neverUnload, OtherMethodDeliversOne)
{
    _fanMRA.reset(fanMRAFactory(_log));
    _fanRedundancyMRA.reset(fanRedundancyMRAFactory(_log));
    _cmpiManagedInstanceFactory();
}

KAVFanProvider::~KAVFanProvider()
{
    _log.info("dxtor() unloading provider");
}

void KAVFanProvider::_cmpiManagedInstanceFactory()
{
    _log.info("_cmpiManagedInstanceFactory");
    const std::string& ns = providerNameSpace;
    FanMRADataObject rec(_log);
    FanMRARedundancyDataObject redRec(_log);
    std::vector<FanPath> fans;
    int fanNumber = 0, largest = 0, setNumber = 1;
    bool sequentialNumbering = false, createCollection = false;
    CmpiObjectPath chassisPath = KAVUtil::getChassisPath();
    CmpiObjectPath systemPath = KAVUtil::getComputerSystemPath();

    MRAStatusEnum status = _fanMRA ? _fanMRA->getFirstData(false, &rec) : MRA_STATUS_FAILED;
    if (status != MRA_STATUS_SUCCESS)
        _log.error("failed to _fanMRA::getFirstData()");
    if (KAVPhysloc::isTarnwick()) {
        physloc_t loc = BMC_physloc_NULL;
        if (status == MRA_STATUS_SUCCESS)
            rec.getPhysLoc(loc);
        _log.info("The server is Tarnwick. Blade number is %d ", static_cast<int>(loc.cell));
        chassisPath = KAVUtil::getChassisPath(loc.cell);
    }
    while (status == MRA_STATUS_SUCCESS) {
        createCollection = true;
        bool visible = true;
        fanStatusEnum st = fanIllegal_Status;
        if (rec.getFanStatus(st) == MRA_STATUS_SUCCESS && st == fanNotPresent)
            visible = false;
        // Adapter ids until the first record without one; then numbers go
        // on from the largest given, so that no two fans share a number.
        int id = 0;
        if (!sequentialNumbering && rec.getFanID(id) == MRA_STATUS_SUCCESS) {
            fanNumber = id;
        } else {
            sequentialNumbering = true;
            fanNumber = largest + 1;
        }
        largest = std::max(largest, fanNumber);

        auto* module = new KAV_FanModule(_log, ns, fanNumber, rec);
        module->setVisible(visible);
        _managedCollection.createInstance(module);
        auto* location = new KAV_FanLocation(_log, ns, fanNumber, rec);
        location->setVisible(visible);
        _managedCollection.createInstance(location);
        auto* slot = new KAV_FanSlot(_log, ns, fanNumber, rec);
        _managedCollection.createInstance(slot);
        int groupId = -1;
        auto* fan = new KAV_Fan(_log, ns, fanNumber, rec, groupId);
        fan->setVisible(visible);
        _managedCollection.createInstance(fan);
        fans.push_back({groupId, visible, fan});

        bool sensorVisible = visible;
        int speed = 0;
        float percent = 0;
        if (rec.getFanPercentSpeed(percent) != MRA_STATUS_SUCCESS && rec.getFanSpeed(speed) != MRA_STATUS_SUCCESS)
            sensorVisible = false;
        auto* sensor = new KAV_FanSpeedSensor(_log, ns, fanNumber, rec);
        sensor->setVisible(sensorVisible);
        _managedCollection.createInstance(sensor);

        auto add = [&](CmpiManagedInstance* a, bool v) {
            a->setVisible(v);
            _managedCollection.createInstance(a);
        };
        add(new KAV_AssociatedFanSensor(_log, ns, fan, sensor), sensorVisible);
        add(new KAV_SystemFanSensor(_log, ns, sensor, systemPath), sensorVisible);
        add(new KAV_RealizesFan(_log, ns, fan, module), visible);
        add(new KAV_FanInSlot(_log, ns, module, slot), visible);
        add(new KAV_FanElementLocation(_log, ns, location, module), visible);
        add(new KAV_SystemFan(_log, ns, fan, systemPath), visible);
        add(new KAV_SystemPhysicalFan(_log, ns, module, chassisPath), visible);
        add(new KAV_SystemFanSlot(_log, ns, slot, chassisPath), true);

        rec = FanMRADataObject(_log);
        status = _fanMRA->getNextData(false, &rec);
        if (status != MRA_STATUS_SUCCESS && status != MRA_STATUS_NO_NEXT)
            _log.error("failed to _fanMRA::getNextData()");
    }

    status = _fanRedundancyMRA ? _fanRedundancyMRA->getFirstData(false, &redRec) : MRA_STATUS_FAILED;
    if (status != MRA_STATUS_SUCCESS)
        _log.error("failed to _fanRedundancyMRA::getFirstData()");
    while (status == MRA_STATUS_SUCCESS) {
        createCollection = true;
        auto* set = new KAV_FanRedundancySet(_log, ns, setNumber, redRec);
        _managedCollection.createInstance(set);
        _managedCollection.createInstance(new KAV_HostedFanRedundancySet(_log, ns, set, systemPath));
        int group = 0;
        if (redRec.getFanRedundancyGroupId(group) == MRA_STATUS_SUCCESS) {
            for (const FanPath& f : fans) {
                if (f.redundancyGroupId != group)
                    continue;
                auto* member = new KAV_MemberOfFanRedundancy(_log, ns, f.element, set);
                member->setVisible(f.visible);
                _managedCollection.createInstance(member);
            }
        }
        redRec = FanMRARedundancyDataObject(_log);
        status = _fanRedundancyMRA->getNextData(false, &redRec);
        if (status != MRA_STATUS_SUCCESS && status != MRA_STATUS_NO_NEXT)
            _log.error("failed to _fanRedundancyMRA::getNextData()");
        setNumber++;
    }

    if (createCollection) {
        auto* collection = new KAV_FanCollection(_log, ns);
        _managedCollection.createInstance(collection);
        _managedCollection.createInstance(new KAV_HostedFanCollection(_log, ns, collection, systemPath));
        for (const FanPath& f : fans) {
            auto* member = new KAV_MemberOfFanCollection(_log, ns, f.element, collection);
            member->setVisible(f.visible);
            _managedCollection.createInstance(member);
        }
    }
}

int KAVFanProvider::_backgroundWorker(const CmpiContext& context)
{
    _log.info("::_backgroundWorker");
    {
        AutoMutex lock(&_mutex);
        KAV_FanCollection* collection = nullptr;
        bool ready = _readyToSendIndications;
        _propagateVisibility(workerPass<KAV_FanRedundancySet>(
            _managedCollection, ready, context, collection, [&](CmpiManagedInstance* mi, bool& visible) {
                if (auto* fan = dynamic_cast<KAV_Fan*>(mi))
                    fan->manageDynamic(visible, ready, context);
                else if (auto* module = dynamic_cast<KAV_FanModule*>(mi))
                    module->manageDynamic(visible);
                else if (auto* location = dynamic_cast<KAV_FanLocation*>(mi))
                    location->manageDynamic(visible);
                else if (auto* sensor = dynamic_cast<KAV_FanSpeedSensor*>(mi))
                    sensor->manageDynamic(visible);
                else
                    return false;
                return true;
            }));
        if (collection != nullptr) {
            collection->initFanCollectionStatus();
            for (unsigned z = 0; z < _managedCollection.size(); ++z)
                collection->manageDynamic(_managedCollection.getManagedInstance(z));
        }
    }
    if (_readyToSendIndications) {
        _startOfDayIndicationsSent = true;
        if (_heartBeatIndicationEnabled) {
            _log.info("Creating FanIndication object");
            KAV_FanIndication sender(_log, providerNameSpace);
            _log.info("Done creating FanIndication object");
            sender.sendIndication(KAV_FanIndication::FanHeartBeat, 0, 0, true, "", context);
        }
    }
    _postStatusOf(context, KAV_FanCollection::_name);
    return 0;
}

} // namespace KAV

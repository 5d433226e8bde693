#ifndef KAV_KAV_FAN_H
#define KAV_KAV_FAN_H
// One fan as the adapter reports it: the logical fan, its module (the
// replaceable package), its speed sensor, its location and its slot. Each
// keeps its own copy of the fan's record, whose status and speed getters
// read the sensor live.

#include <ctime>
#include <memory>
#include <pthread.h>
#include <string>

#include "CmpiCpp.h"
#include "CmpiManagedInstance.h"
#include "Logger.h"
#include "ManagedResourceAdapters/FanMRA/FanMRA.h"

namespace KAV {

// What the five classes share: namespace, logger, number, record copy,
// and the path.
class FanRecordElement : public CmpiManagedInstance {
public:
    CmpiCpp::CmpiName getClassName() override { return CmpiCpp::CmpiName(_className); }
    // A path's keys come from the class, the number and the record's
    // location, none of which changes: the path is made once for each host
    // name, which is read on every call.
    CmpiCpp::CmpiObjectPath getPath() final;
    ~FanRecordElement() override;

protected:
    FanRecordElement(const std::string& className, Logger& log, const std::string& nameSpace, int id,
                     const FanMRADataObject& rec);
    // The class's keys, added to a path that names the host.
    virtual void addKeys(CmpiCpp::CmpiObjectPath& path) = 0;

    const std::string& _className;
    const std::string _nameSpace;
    Logger _log;
    const int _id;
    FanMRADataObject _fanMRADataObject;

private:
    pthread_mutex_t _pathMutex; // (a path is asked for outside the provider mutex too)
    std::string _pathHost;
    std::unique_ptr<CmpiCpp::CmpiObjectPath> _path; // made for _pathHost
};

class KAV_Fan : public FanRecordElement {
public:
    static const std::string _name;
    // groupId: the fan's redundancy group, -1 when it has none.
    KAV_Fan(Logger& log, const std::string& nameSpace, int id, const FanMRADataObject& rec, int& groupId);
    CmpiCpp::CmpiInstance getInstance() override;
    // Reads the status, raises the fan events and says whether the fan is
    // to be seen.
    void manageDynamic(bool& visible, bool sendIndications, const CmpiCpp::CmpiContext& context);

    fanStatusEnum getFanStatus() const { return _status; }
    bool getFanRemovedFromFailed() const { return _removedFromFailed; }
    int getFanRedundancyGroupId();

protected:
    void addKeys(CmpiCpp::CmpiObjectPath& path) override;

private:
    bool _firstStatus;
    fanStatusEnum _status;
    bool _removedFromFailed;
    time_t _lastStateChange;
};

class KAV_FanModule : public FanRecordElement {
public:
    static const std::string _name;
    KAV_FanModule(Logger& log, const std::string& nameSpace, int id, const FanMRADataObject& rec);
    CmpiCpp::CmpiInstance getInstance() override;
    void manageDynamic(bool& visible);

protected:
    void addKeys(CmpiCpp::CmpiObjectPath& path) override;

private:
    bool _firstStatus;
    fanStatusEnum _status;
};

class KAV_FanSpeedSensor : public FanRecordElement {
public:
    static const std::string _name;
    KAV_FanSpeedSensor(Logger& log, const std::string& nameSpace, int id, const FanMRADataObject& rec);
    CmpiCpp::CmpiInstance getInstance() override;
    // Seen while its fan is present and a speed or a percentage is known;
    // a failed status read keeps what it was.
    void manageDynamic(bool& visible);
    // Whether a reading is known now (a live read).
    bool hasReading();

protected:
    void addKeys(CmpiCpp::CmpiObjectPath& path) override;
};

class KAV_FanLocation : public FanRecordElement {
public:
    static const std::string _name;
    KAV_FanLocation(Logger& log, const std::string& nameSpace, int id, const FanMRADataObject& rec);
    CmpiCpp::CmpiInstance getInstance() override;
    void manageDynamic(bool& visible);

protected:
    void addKeys(CmpiCpp::CmpiObjectPath& path) override;
};

class KAV_FanSlot : public FanRecordElement {
public:
    static const std::string _name;
    static const CMPIUint16 ConnectorLayoutSlot = 6;
    KAV_FanSlot(Logger& log, const std::string& nameSpace, int id, const FanMRADataObject& rec);
    CmpiCpp::CmpiInstance getInstance() override;

protected:
    void addKeys(CmpiCpp::CmpiObjectPath& path) override;
};

} // namespace KAV

#endif

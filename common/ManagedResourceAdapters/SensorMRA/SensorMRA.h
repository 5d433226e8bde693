#ifndef KAV_SENSORMRA_H
#define KAV_SENSORMRA_H
// The temperature sensors that the management processor reports.

#include "KAVExport.h"
#include "Logger.h"
#include "ManagedResourceAdapters/MRA.h"
#include "SensorMRADataObject.h"

class KAV_EXPORT SensorMRA {
public:
    explicit SensorMRA(Logger& log);
    virtual ~SensorMRA();
    // Each call hands out a new object that the caller deletes.
    virtual MRAStatusEnum getFirstData(SensorMRADataObject** out) = 0;
    virtual MRAStatusEnum getNextData(SensorMRADataObject** out) = 0;

protected:
    Logger _log;
};

KAV_EXPORT SensorMRA* SensorMRAFactory(Logger& log);

#endif

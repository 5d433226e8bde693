/*
 * Sets up the logging that temperature adapters inherit and creates the concrete adapter, which
 * the caller must delete.
 */
#include "SensorMRA.h"

#include "SensorMRATaplink.h"

SensorMRA::SensorMRA(Logger& log) : _log(log)
{
    _log.appendLogSource(":SensorMRA");
    _log.info("cxtor()");
}

SensorMRA::~SensorMRA()
{
    _log.info("dxtor()");
}

SensorMRA* SensorMRAFactory(Logger& log)
{
    log.info("SensorMRAFactory()");
    return new SensorMRATaplink(log);
}

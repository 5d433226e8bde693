/*
 * Gives each sensor object its own logger member, tagged with a source name.
 */
#include "SensorMRADataObject.h"

SensorMRADataObject::SensorMRADataObject(Logger& log) : _log(log)
{
    _log.appendLogSource(":SensorMRADataObject");
    _log.info("cxtor()");
}

SensorMRADataObject::~SensorMRADataObject()
{
    _log.info("dxtor()");
}

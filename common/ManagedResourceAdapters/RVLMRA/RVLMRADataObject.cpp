#include "RVLMRADataObject.h"

RVLMRADataObject::RVLMRADataObject(Logger& log) : _log(log)
{
    _log.appendLogSource(":RVLMRADataObject");
    _log.info("cxtor()");
}

RVLMRADataObject::~RVLMRADataObject()
{
    _log.info("dxtor()");
}

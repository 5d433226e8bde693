#include "RVLMRA.h"

RVLMRA::RVLMRA(Logger& log) : _log(log)
{
    _log.appendLogSource(":RVLMRA");
    _log.info("cxtor()");
}

RVLMRA::~RVLMRA()
{
    _log.info("dxtor()");
}

RVLMRA* RVLMRAFactory(Logger& log)
{
    log.info("RVLMRAFactory()");
    return new RVLMRALogEntry(log);
}

RVLMRALogEntry* RVLMRALogEntryFactory(Logger& log)
{
    log.info("RVLMRALogEntryFactory()");
    return new RVLMRALogEntry(log);
}

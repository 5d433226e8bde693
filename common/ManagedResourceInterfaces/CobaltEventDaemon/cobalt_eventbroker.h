#ifndef COBALT_EVENTBROKER_H
#define COBALT_EVENTBROKER_H
// libcobalt_eventbroker: an event broker for the array controllers that
// runs inside the calling process. It polls every controller with NOTIFY
// ON EVENT and fans the events out to up to five local clients on its
// socket (see cobalt_eventbroker_protocol.h). What it reads while no
// client is connected (the latest 64 events) goes to the first client that
// comes. One broker per process.

#include "KAVExport.h"
#include "Logger.h"
#include "cobalt_eventbroker_protocol.h"

extern "C" {
// Runs the broker until it is stopped: 0 after a stop, -1 when the socket
// cannot be set up, or the non-zero result of controller discovery.
KAV_EXPORT int cb_eventbroker_start(Logger& logger, int allow_client_shutdown);
// Any thread: the broker stops within one poll period. Returns 0.
KAV_EXPORT int cb_eventbroker_stop(void);
// Any thread: the wait used from the next loop pass on. Returns seconds.
KAV_EXPORT int cb_eventbroker_set_poll_period(int seconds);
}

#endif

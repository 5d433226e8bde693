#ifndef COBALT_EVENTBROKER_CLIENT_H
#define COBALT_EVENTBROKER_CLIENT_H
// Stand-in for the controller event broker's client library, built under
// its name: it connects to the broker's socket (checking that the broker
// runs as root or as this user) and reads the broker's records.

#include <cstdint>

#include "KAVExport.h"
#include "cobalt_eventbroker_protocol.h"

enum cb_eventbroker_record_kind { CB_EVENT_RECORD = 0, CB_EVENT_END_MARKER = 1, CB_EVENT_TIMEOUT = 2 };

struct cb_eventbroker_eventdata_t {
    cb_eventbroker_controller_address_t ctlr_addr;
    uint32_t buffersize; // 512 for an event, 0 for the markers
    uint8_t buffer[CB_EVENTBROKER_EVENT_SIZE];
    int kind;
};

extern "C" {
// A connected descriptor that has read the broker's greeting, or -1.
// Tries for a few seconds of the system's clock while the broker starts.
KAV_EXPORT int cb_eventbroker_register_for_events(void);
// The next record: an event, the end marker of a delivery, a time-out
// marker when nothing came within `seconds`, or null on end of stream, an
// error or a malformed record. Free it with cb_eventbroker_free_event.
KAV_EXPORT cb_eventbroker_eventdata_t* cb_eventbroker_get_event(int fd, int seconds);
KAV_EXPORT int cb_eventbroker_no_more_events(const cb_eventbroker_eventdata_t* rec);
KAV_EXPORT int cb_eventbroker_timeout_event(const cb_eventbroker_eventdata_t* rec);
KAV_EXPORT void cb_eventbroker_free_event(cb_eventbroker_eventdata_t* rec);
KAV_EXPORT int cb_eventbroker_request_server_shutdown(int fd);
KAV_EXPORT int cb_eventbroker_disconnect(int fd);
}

#endif

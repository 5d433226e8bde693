#ifndef COBALT_EVENTBROKER_PROTOCOL_H
#define COBALT_EVENTBROKER_PROTOCOL_H
// What the controller event broker and its clients say to each other on
// the broker's socket. Lengths and sizes are big-endian on the wire; the
// slot is in the host's byte order.
//
//   greeting   broker -> client: length 5, "1.00\0"
//   request    client -> broker: length n (at most 4096), n bytes:
//              "pending\0" (answered with a count: 0, or the queued
//              events + 1) or "shutdown\0" (no answer)
//   event      broker -> client: the controller's address (1036 bytes),
//              the size (512), the 512-byte NOTIFY ON EVENT reply
//   end marker broker -> client: zero LUN and slot, "No more events",
//              size 0, after every delivery

#include <cstdint>

#define CB_EVENTBROKER_SOCKET "/tmp/cb_event_broker"
#define CB_EVENTBROKER_VERSION "1.00"
#define CB_EVENTBROKER_MAX_REQUEST 4096
#define CB_EVENTBROKER_EVENT_SIZE 512
#define CB_EVENTBROKER_END_MARKER "No more events"

struct cb_eventbroker_controller_address_t {
    uint8_t lunaddrbytes[8];
    char device_node[1024];
    int32_t slot;
};
static_assert(sizeof(cb_eventbroker_controller_address_t) == 1036, "broker address record");

#endif

#include <gtest/gtest.h>

#include <cstring>

#include "CobaltEventMonitor.h"
#include "cobalt_eventbroker_client.h"
#include "qnbmic.h"

namespace {

TEST(CobaltEventCounter, ReceivedAgainstProcessed)
{
    uint64_t c = initialize_event_counter();
    EXPECT_EQ(1u, evaluate_event_counter(c)); // a new controller wants a full rescan
    update_processed_event_counter(c, 1);
    EXPECT_EQ(0u, evaluate_event_counter(c));
    increment_received_event_counter(c);
    increment_received_event_counter(c);
    EXPECT_EQ(3u, evaluate_event_counter(c));
    update_processed_event_counter(c, 2); // an event came during the refresh
    EXPECT_EQ(3u, evaluate_event_counter(c));
    update_processed_event_counter(c, 3);
    EXPECT_EQ(0u, evaluate_event_counter(c));
}

cb_eventbroker_eventdata_t event(uint16_t cls, uint16_t sub, uint16_t detail, uint8_t prev = 0, uint8_t next = 0)
{
    cb_eventbroker_eventdata_t e;
    std::memset(&e, 0, sizeof e);
    bmic_notify_on_event_t* n = reinterpret_cast<bmic_notify_on_event_t*>(e.buffer);
    std::memcpy(&n->usEventClass, &cls, 2);
    std::memcpy(&n->usEventSubClass, &sub, 2);
    std::memcpy(&n->usEventDetail, &detail, 2);
    n->bEventData[2] = prev;
    n->bEventData[3] = next;
    return e;
}

TEST(CobaltEventMonitor, RescanRules)
{
    struct Row {
        uint16_t cls, sub, detail;
        uint8_t prev, next;
        bool rescan;
    } rows[] = {
        {5, 0, 0, 3, 4, false}, // an ordinary volume state change is only logged
        {5, 0, 0, 3, 2, true},  // to not configured
        {5, 0, 0, 2, 0, true},
        {5, 0, 0, 4, 4, true},  // the same state again
        {5, 0, 0, 5, 0, true},  // recovery ended
        {5, 0, 0, 0, 10, true}, // expanding
        {5, 0, 0, 10, 0, true},
        {5, 0, 0, 0, 12, true}, // expansion queued
        {5, 0, 0, 0, 3, false},
        {5, 0, 1, 2, 2, false}, // another detail of the volume class
        {5, 3, 7, 0, 0, true},
        {1, 4, 2, 0, 0, true},
        {6, 2, 1, 0, 0, true},
        {0, 1, 0, 0, 0, true},
        {0, 1, 1, 0, 0, false},
        {0, 0, 0, 0, 0, false},
        {4, 0, 1, 0, 0, false}, // physical drive: every refresh reads the drives anyway
    };
    for (const Row& r : rows) {
        cb_eventbroker_eventdata_t e = event(r.cls, r.sub, r.detail, r.prev, r.next);
        EXPECT_EQ(r.rescan, CobaltEventMonitor::event_implies_rescan_needed(&e))
            << r.cls << "/" << r.sub << "/" << r.detail << " " << int(r.prev) << "->" << int(r.next);
    }
}

// Without an address the monitor knows, nothing is counted or marked.
TEST(CobaltEventMonitor, UnknownAddresses)
{
    Logger log;
    std::vector<CobaltController*> none;
    CobaltEventMonitor m(log, &none);
    CobaltControllerAddress a;
    a.set_device_node("/dev/vciss/c9d0");
    EXPECT_EQ(0u, m.controller_needs_rescan(a));
    EXPECT_FALSE(m.time_for_rescan(a, 30));
    m.mark_controller_rescanned(a, 5);
    EXPECT_EQ(0u, m.controller_needs_rescan(a));
    EXPECT_FALSE(m.readerRunning());
    EXPECT_FALSE(m.brokerRunning());
}

} // namespace

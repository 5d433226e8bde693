#ifndef KAV_COBALT_EVENT_MONITOR_H
#define KAV_COBALT_EVENT_MONITOR_H
// Keeps one adapter's controllers up to date: a broker thread runs the
// controller event broker in the process, a reader thread receives its
// events, counts per controller those that call for a full re-read, and
// after each delivery (or 30 seconds without events) refreshes every
// controller with unconsumed events or whose last event-driven refresh is
// more than 30 seconds old. Each time the reader has registered it counts
// an event for every controller, since what happened before it did may
// have reached no one; an event counts for every address of the
// controller it came from, whichever node the broker read it through.

#include <cstdint>
#include <functional>
#include <mutex>
#include <pthread.h>
#include <string>
#include <vector>

#include "CobaltControllerAddress.h"
#include "KAVExport.h"
#include "Logger.h"

class CobaltController;
struct cb_eventbroker_eventdata_t;

// Received events in the upper 32 bits, processed in the lower.
KAV_EXPORT uint64_t initialize_event_counter();
KAV_EXPORT void increment_received_event_counter(uint64_t& counter);
KAV_EXPORT void update_processed_event_counter(uint64_t& counter, uint32_t processed);
KAV_EXPORT uint32_t evaluate_event_counter(uint64_t counter);

class KAV_EXPORT CobaltEventMonitor {
public:
    CobaltEventMonitor(Logger& log, std::vector<CobaltController*>* controllers);
    CobaltEventMonitor(const CobaltEventMonitor&) = delete;
    CobaltEventMonitor& operator=(const CobaltEventMonitor&) = delete;
    // Stops and joins both threads.
    virtual ~CobaltEventMonitor();

    // The first address ever added starts both threads.
    void addController(CobaltControllerAddress address);
    // What the controller at an address is (its serial number): addresses
    // of one identity are one controller reached through several nodes.
    void identify(CobaltControllerAddress address, const std::string& identity);
    uint32_t controller_needs_rescan(CobaltControllerAddress address);
    bool time_for_rescan(CobaltControllerAddress address, unsigned poll_time);
    void mark_controller_rescanned(CobaltControllerAddress address, unsigned processed);
    void start_event_broker_thread();
    void start_event_reading_thread();

    // Guards the monitor's controller lists and the adapter's controller
    // vector: the adapter appends under it, a pass copies the vector under it.
    std::mutex& listMutex() { return _listMutex; }
    bool readerRunning();
    bool brokerRunning();
    // Completed passes over the controllers, and attempts to register with
    // the broker (for tests).
    unsigned long passes();
    unsigned long registrationAttempts();

    static bool event_implies_rescan_needed(const cb_eventbroker_eventdata_t* event);

    // For tests: run on each reader thread before every attempt to register
    // with the broker (empty: nothing), so that a test can hold a reader
    // back. Set while no monitor runs.
    static void setBeforeRegistering(std::function<void()> hook);

private:
    static void* event_broker_thread(void* self);
    static void* event_reader_thread(void* self);
    void readEvents();
    // Counts an event for every entry of the controller at that address.
    void credit(const cb_eventbroker_eventdata_t* event);
    void pass();
    void debug_log_event(const cb_eventbroker_eventdata_t* event);
    // Index of the matching entry, or -1 (call with _listMutex held).
    long find(const uint8_t* lun, const char* node, int slot) const;

    Logger _log;
    std::vector<CobaltController*>* cbList;
    std::vector<long> ctlr_last_poll_time;
    int eventbroker_socket;
    std::mutex _mutex; // the two running flags
    pthread_t _event_reader_thread;
    pthread_t _event_broker_thread;
    bool _event_reader_threadRunning;
    bool _event_broker_threadRunning;
    bool _readerStarted = false;
    bool _brokerStarted = false;
    bool _everAdded = false;
    std::vector<CobaltControllerAddress> controller_list;
    std::vector<uint64_t> ctlr_needs_rescan;
    std::vector<std::string> ctlr_identity; // empty until identified
    std::mutex _listMutex;
    unsigned long _passes = 0;
    // The reader's pause between registration attempts, cut short by the
    // destructor.
    pthread_mutex_t _pauseMutex = PTHREAD_MUTEX_INITIALIZER;
    pthread_cond_t _pauseCond = PTHREAD_COND_INITIALIZER;
    unsigned long _registrationAttempts = 0;
};

#endif

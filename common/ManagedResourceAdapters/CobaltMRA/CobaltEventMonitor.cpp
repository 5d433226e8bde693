/*
 * Turns controller events into refreshes with two threads: one runs the event broker, the other
 * registers with it, counts the events that matter per address and calls updateAll on controllers
 * that are due. The address, counter, poll time and identity vectors share one index and are
 * guarded by _listMutex, while _mutex guards the running flags. The first addController starts the
 * broker, then the reader. The destructor stops and joins them in the opposite order, before the
 * lists are cleared.
 */
#include "CobaltEventMonitor.h"

#include <cstring>
#include <sys/socket.h>

#include "CobaltController.h"
#include "HostSeam.h"
#include "KAVPhysloc.h"
#include "cobalt_eventbroker.h"
#include "cobalt_eventbroker_client.h"
#include "qnbmic.h"

namespace {
// Serves both as the longest wait for one event and as the ceiling of the pause between
// registration attempts.
const int kWaitSeconds = 30;
const unsigned kRescanAge = 30;

// The hook is shared by all monitors in the process, so it has its own mutex rather than a
// monitor's.
std::mutex hookMutex;
std::function<void()> beforeRegistering;

void runBeforeRegistering()
{
    // The hook is copied under the lock and run outside it, so one that blocks for long does not
    // hold up setBeforeRegistering.
    std::function<void()> hook;
    {
        std::lock_guard<std::mutex> lock(hookMutex);
        hook = beforeRegistering;
    }
    if (hook)
        hook();
}
} // namespace

uint64_t initialize_event_counter()
{
    // Starts at one received and none processed, so a newly added controller counts as needing a
    // rescan before any event arrives.
    return uint64_t(1) << 32;
}

void increment_received_event_counter(uint64_t& counter)
{
    // Adds one to the upper half only. A carry out of bit 63 is dropped, so the processed half is
    // never disturbed.
    counter += uint64_t(1) << 32;
}

void update_processed_event_counter(uint64_t& counter, uint32_t processed)
{
    // Replaces the lower half and keeps the upper, so events received during a refresh survive.
    // With 3 seen before the refresh and a fourth arriving meanwhile, storing 3 leaves 4 against
    // 3, and the controller is still due.
    counter = (counter & 0xFFFFFFFF00000000ULL) | processed;
}

uint32_t evaluate_event_counter(uint64_t counter)
{
    // The result is the received total, not the difference: 3 received and 1 processed gives 3.
    // That total is what the caller hands back as processed once it has refreshed.
    uint32_t received = static_cast<uint32_t>(counter >> 32);
    return received == static_cast<uint32_t>(counter) ? 0 : received;
}

// Keeps the pointer to the adapter's vector, not a copy, so the vector must outlive the reader
// thread. A socket of -1 means the reader has not registered yet.
CobaltEventMonitor::CobaltEventMonitor(Logger& log, std::vector<CobaltController*>* controllers)
    : _log(log), cbList(controllers), eventbroker_socket(-1), _event_reader_thread(),
      _event_broker_thread(), _event_reader_threadRunning(false), _event_broker_threadRunning(false)
{
    _log.appendLogSource(":CobaltEventMonitor");
    _log.info("cxtor()");
    // Paired with close(255) in the destructor.
    KAV::KAVPhysloc::init(255);
}

CobaltEventMonitor::~CobaltEventMonitor()
{
    _log.info("dxtor");
    std::unique_lock<std::mutex> lock(_mutex);
    if (_event_reader_threadRunning) {
        // The flag is cleared before the broadcast. The reader tests it while holding _pauseMutex,
        // so it either sees false or is already waiting when the broadcast comes; the other order
        // could lose the wake-up and leave the join waiting out the pause.
        _event_reader_threadRunning = false;
        lock.unlock();
        pthread_mutex_lock(&_pauseMutex);
        pthread_cond_broadcast(&_pauseCond);
        pthread_mutex_unlock(&_pauseMutex);
        // The broker is asked to stop and the reader's wait is cut short;
        // the descriptor is closed only once the reader has left it.
        int fd = __atomic_load_n(&eventbroker_socket, __ATOMIC_ACQUIRE);
        // A negative descriptor means the reader is still trying to register, and the broadcast
        // above is what ends that.
        if (fd >= 0) {
            cb_eventbroker_request_server_shutdown(fd);
            ::shutdown(fd, SHUT_RDWR);
        }
    } else {
        lock.unlock();
    }
    // Set only after pthread_create succeeded, so a thread handle that was never filled in is not
    // joined.
    if (_readerStarted) {
        pthread_join(_event_reader_thread, nullptr);
        _log.info("event read thread join complete");
        int fd = __atomic_load_n(&eventbroker_socket, __ATOMIC_ACQUIRE);
        if (fd >= 0)
            cb_eventbroker_disconnect(fd);
    }
    lock.lock();
    bool broker = _event_broker_threadRunning;
    lock.unlock();
    // The broker thread raises its running flag itself, some time after creation. _brokerStarted
    // covers a thread that exists but has not got that far.
    if (broker || _brokerStarted) {
        cb_eventbroker_stop();
        if (_brokerStarted)
            pthread_join(_event_broker_thread, nullptr);
    }
    _log.info("clearing  lists");
    {
        // Both threads have been joined by now, so nothing of the monitor's own still uses the
        // lists, the condition or the pause mutex destroyed below.
        std::lock_guard<std::mutex> l(_listMutex);
        controller_list.clear();
        ctlr_needs_rescan.clear();
        ctlr_last_poll_time.clear();
        ctlr_identity.clear();
    }
    KAV::KAVPhysloc::close(255);
    pthread_cond_destroy(&_pauseCond);
    pthread_mutex_destroy(&_pauseMutex);
    _log.info("dxtor done");
}

long CobaltEventMonitor::find(const uint8_t* lun, const char* node, int slot) const
{
    // Node, all eight LUN bytes and slot must all match. The same node and LUN with another slot
    // is a different entry.
    for (size_t i = 0; i < controller_list.size(); ++i) {
        const CobaltControllerAddress& a = controller_list[i];
        if (std::strncmp(a.get_device_node(), node, CobaltControllerAddress::DeviceNodeSize) == 0 &&
            std::memcmp(a.get_lunaddress(), lun, 8) == 0 && a.get_slot() == slot)
            return static_cast<long>(i);
    }
    return -1;
}

void CobaltEventMonitor::addController(CobaltControllerAddress address)
{
    bool first = false;
    {
        std::lock_guard<std::mutex> lock(_listMutex);
        // Adding a known address again changes nothing, so its counter, poll time and identity are
        // kept.
        if (find(address.get_lunaddress(), address.get_device_node(), address.get_slot()) >= 0)
            return;
        // All four vectors grow inside one lock, because an index returned by find is used on each
        // of them.
        controller_list.push_back(address);
        ctlr_needs_rescan.push_back(initialize_event_counter());
        ctlr_last_poll_time.push_back(0);
        ctlr_identity.push_back(std::string());
        // Decided under the lock, so when two callers add at once just one of them starts the
        // threads. They are started after the lock is released, since the reader takes _listMutex
        // itself.
        first = !_everAdded;
        _everAdded = true;
    }
    if (!first)
        return;
    start_event_broker_thread();
    // Give the broker a moment to open its socket before the reader registers.
    KAVHost::sleepUs(25);
    // The short sleep need not be long enough: readEvents retries when the broker is not up yet.
    start_event_reading_thread();
}

void CobaltEventMonitor::identify(CobaltControllerAddress address, const std::string& identity)
{
    std::lock_guard<std::mutex> lock(_listMutex);
    // An address that was not added before is ignored, so identify has to come after
    // addController.
    long i = find(address.get_lunaddress(), address.get_device_node(), address.get_slot());
    if (i >= 0)
        ctlr_identity[static_cast<size_t>(i)] = identity;
}

void CobaltEventMonitor::setBeforeRegistering(std::function<void()> hook)
{
    std::lock_guard<std::mutex> lock(hookMutex);
    beforeRegistering = std::move(hook);
}

uint32_t CobaltEventMonitor::controller_needs_rescan(CobaltControllerAddress address)
{
    std::lock_guard<std::mutex> lock(_listMutex);
    long i = find(address.get_lunaddress(), address.get_device_node(), address.get_slot());
    // An unknown address gives 0, the same answer as one with nothing pending.
    return i < 0 ? 0 : evaluate_event_counter(ctlr_needs_rescan[static_cast<size_t>(i)]);
}

bool CobaltEventMonitor::time_for_rescan(CobaltControllerAddress address, unsigned poll_time)
{
    long diff;
    {
        std::lock_guard<std::mutex> lock(_listMutex);
        long i = find(address.get_lunaddress(), address.get_device_node(), address.get_slot());
        if (i < 0)
            return false;
        diff = static_cast<long>(KAVHost::timeNow()) - ctlr_last_poll_time[static_cast<size_t>(i)];
    }
    _log.info("time difference = %d\n", static_cast<int>(diff));
    // The comparison is strict: with poll_time 30, a difference of 30 is not yet due and 31 is.
    return diff > static_cast<long>(poll_time);
}

// Records a finished refresh. processed should be the value controller_needs_rescan returned
// before the refresh began; a total read afterwards could include events whose changes the refresh
// missed.
void CobaltEventMonitor::mark_controller_rescanned(CobaltControllerAddress address, unsigned processed)
{
    std::lock_guard<std::mutex> lock(_listMutex);
    long i = find(address.get_lunaddress(), address.get_device_node(), address.get_slot());
    if (i < 0)
        return;
    ctlr_last_poll_time[static_cast<size_t>(i)] = static_cast<long>(KAVHost::timeNow());
    update_processed_event_counter(ctlr_needs_rescan[static_cast<size_t>(i)], processed);
}

bool CobaltEventMonitor::readerRunning()
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _event_reader_threadRunning;
}

bool CobaltEventMonitor::brokerRunning()
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _event_broker_threadRunning;
}

unsigned long CobaltEventMonitor::registrationAttempts()
{
    std::lock_guard<std::mutex> lock(_listMutex);
    return _registrationAttempts;
}

unsigned long CobaltEventMonitor::passes()
{
    std::lock_guard<std::mutex> lock(_listMutex);
    return _passes;
}

// On failure only an error is logged: _brokerStarted stays false, so the destructor does not join,
// and the reader keeps retrying its registration.
void CobaltEventMonitor::start_event_broker_thread()
{
    int rc = pthread_create(&_event_broker_thread, nullptr, event_broker_thread, this);
    if (rc != 0) {
        _log.error("pthread create error return code: %d", rc);
        return;
    }
    _brokerStarted = true;
    _log.info("thread started");
}

void CobaltEventMonitor::start_event_reading_thread()
{
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // Raised before the thread exists, because readEvents checks it and a reader that found it
        // false would leave at once. A failed creation takes it back below.
        _event_reader_threadRunning = true;
    }
    int rc = pthread_create(&_event_reader_thread, nullptr, event_reader_thread, this);
    if (rc != 0) {
        _log.error("pthread create error return code: %d", rc);
        std::lock_guard<std::mutex> lock(_mutex);
        _event_reader_threadRunning = false;
        return;
    }
    _readerStarted = true;
    _log.info("thread started");
}

void* CobaltEventMonitor::event_broker_thread(void* p)
{
    CobaltEventMonitor* self = static_cast<CobaltEventMonitor*>(p);
    {
        std::lock_guard<std::mutex> lock(self->_mutex);
        self->_event_broker_threadRunning = true;
    }
    // Occupies this thread while the broker runs, so the running flag is true from just before
    // this call until it returns.
    cb_eventbroker_start(self->_log, 1);
    std::lock_guard<std::mutex> lock(self->_mutex);
    self->_event_broker_threadRunning = false;
    return nullptr;
}

void* CobaltEventMonitor::event_reader_thread(void* p)
{
    static_cast<CobaltEventMonitor*>(p)->readEvents();
    return nullptr;
}

void CobaltEventMonitor::readEvents()
{
    _log.info("event_reader_thread started");
    // A broker that is not up yet (or stopped) is tried again while the
    // reader is meant to run, the pause doubling from 1 to at most 30 s.
    int fd = -1;
    // The pauses run 1, 2, 4, 8, 16, 30, 30 and so on: after 16, doubling gives 32, which is over
    // the limit and becomes 30.
    for (int64_t pause = 1; fd < 0; pause = pause * 2 > kWaitSeconds ? kWaitSeconds : pause * 2) {
        runBeforeRegistering();
        {
            std::lock_guard<std::mutex> lock(_listMutex);
            ++_registrationAttempts;
        }
        fd = cb_eventbroker_register_for_events();
        if (fd >= 0)
            break;
        _log.info("cb_eventbroker_register_for_events failed.");
        pthread_mutex_lock(&_pauseMutex);
        // Tested with _pauseMutex held, so a stop request cannot slip in between the test and the
        // wait.
        if (readerRunning())
            KAVHost::condWaitFor(&_pauseCond, &_pauseMutex, pause * 1000000000LL);
        pthread_mutex_unlock(&_pauseMutex);
        if (!readerRunning())
            return;
    }
    // The release store pairs with the destructor's acquire load, which needs the descriptor to
    // cut short a reader blocked in cb_eventbroker_get_event.
    __atomic_store_n(&eventbroker_socket, fd, __ATOMIC_RELEASE);
    {
        // What changed before the broker took this reader in may have
        // reached no one (a broker keeps only a few events for its first
        // client): every controller is read whole once.
        std::lock_guard<std::mutex> lock(_listMutex);
        for (uint64_t& counter : ctlr_needs_rescan)
            increment_received_event_counter(counter);
    }
    for (;;) {
        _log.info("event_reading_thread running");
        {
            std::lock_guard<std::mutex> lock(_mutex);
            if (!_event_reader_threadRunning) {
                _log.info("leaving reader thread, _event_reader_threadRunning is false");
                return;
            }
        }
        // Yields a real event, a marker that no more are queued, or a timeout marker after 30
        // seconds. Each non-null result is freed on its own path below.
        cb_eventbroker_eventdata_t* ev = cb_eventbroker_get_event(fd, kWaitSeconds);
        if (ev == nullptr) {
            // The destructor cuts the connection: that end is no surprise.
            if (!readerRunning())
                _log.info("leaving reader thread, _event_reader_threadRunning is false");
            else
                _log.info("Unexpected NULL event at %s:%d\n",
                          "common/ManagedResourceAdapters/CobaltMRA/CobaltEventMonitor", 290);
            return;
        }
        // Real events are only counted here, and the refresh waits for the end of the delivery, so
        // ten events in a row lead to one pass instead of ten.
        if (!cb_eventbroker_no_more_events(ev) && !cb_eventbroker_timeout_event(ev)) {
            debug_log_event(ev);
            if (event_implies_rescan_needed(ev))
                credit(ev);
            cb_eventbroker_free_event(ev);
            continue;
        }
        cb_eventbroker_free_event(ev);
        // Timeouts also lead here, which is how controllers that send no events still get their
        // age checked.
        pass();
    }
}

void CobaltEventMonitor::credit(const cb_eventbroker_eventdata_t* ev)
{
    char node[CobaltControllerAddress::DeviceNodeSize];
    // The copy is terminated by force, since a node name that fills the field would otherwise have
    // no end for find and its string comparison.
    std::memcpy(node, ev->ctlr_addr.device_node, sizeof node);
    node[sizeof node - 1] = '\0';
    std::lock_guard<std::mutex> lock(_listMutex);
    long at = find(ev->ctlr_addr.lunaddrbytes, node, ev->ctlr_addr.slot);
    if (at < 0)
        return;
    const std::string identity = ctlr_identity[static_cast<size_t>(at)];
    // If two nodes reach a controller with the same identity, an event read through one raises
    // both counters. An empty identity matches nothing but the entry itself, so controllers not
    // yet identified are not lumped together.
    for (size_t i = 0; i < controller_list.size(); ++i)
        if (static_cast<long>(i) == at || (!identity.empty() && ctlr_identity[i] == identity))
            increment_received_event_counter(ctlr_needs_rescan[i]);
}

void CobaltEventMonitor::pass()
{
    // The pointers are copied so that the lock is free during the loop: controller_needs_rescan
    // and time_for_rescan take the same non-recursive mutex and would deadlock under it.
    std::vector<CobaltController*> controllers;
    {
        std::lock_guard<std::mutex> lock(_listMutex);
        if (cbList != nullptr)
            controllers = *cbList;
    }
    for (CobaltController* c : controllers) {
        CobaltControllerData data = c->getCBData();
        CobaltControllerAddress address = data.get_controller_address();
        // Pending events are enough by themselves; the age is looked at only when there are none.
        if (controller_needs_rescan(address) != 0 || time_for_rescan(address, kRescanAge))
            c->updateAll(this, data);
    }
    std::lock_guard<std::mutex> lock(_listMutex);
    // Counted after the loop, so a higher count means every controller in that copy has been
    // looked at.
    ++_passes;
}

bool CobaltEventMonitor::event_implies_rescan_needed(const cb_eventbroker_eventdata_t* ev)
{
    const bmic_notify_on_event_t* n = reinterpret_cast<const bmic_notify_on_event_t*>(ev->buffer);
    uint16_t cls = bmic16_to_cpu(&n->usEventClass);
    uint16_t sub = bmic16_to_cpu(&n->usEventSubClass);
    uint16_t detail = bmic16_to_cpu(&n->usEventDetail);
    // For 5/0/0 events the bytes at 2 and 3, logged below as previous and new state, decide; other
    // events go by their class numbers alone.
    if (cls == 5 && sub == 0 && detail == 0) {
        uint8_t prev = n->bEventData[2];
        uint8_t next = n->bEventData[3];
        // The test is not symmetric: 5 to 3 asks for a rescan but 3 to 5 does not, and 3 to 12
        // does but 12 to 3 does not. Equal states always do.
        return prev == next || prev == 2 || next == 2 || prev == 5 || prev == 10 || next == 10 || next == 12;
    }
    // 5/3 counts with any detail and classes 1 and 6 with any subclass, but class 0 only as
    // exactly 0/1/0: 0/1/1 is ignored.
    return (cls == 5 && sub == 3) || cls == 1 || cls == 6 || (cls == 0 && sub == 1 && detail == 0);
}

void CobaltEventMonitor::debug_log_event(const cb_eventbroker_eventdata_t* ev)
{
    const bmic_notify_on_event_t* n = reinterpret_cast<const bmic_notify_on_event_t*>(ev->buffer);
    uint16_t cls = bmic16_to_cpu(&n->usEventClass);
    uint16_t sub = bmic16_to_cpu(&n->usEventSubClass);
    uint16_t detail = bmic16_to_cpu(&n->usEventDetail);
    // Stays empty except for 5/0/0 events, so other events log just their message.
    char extra[100] = "";
    if (cls == 5 && sub == 0 && detail == 0)
        std::snprintf(extra, sizeof extra, "logical drive %d: prev state:%d, new state:%d, spare state:%d\n",
                      bmic16_to_cpu(&n->bEventData[0]), n->bEventData[2], n->bEventData[3], n->bEventData[4]);
    // The controller's texts are logged from terminated copies, as values.
    char node[CobaltControllerAddress::DeviceNodeSize];
    std::memcpy(node, ev->ctlr_addr.device_node, sizeof node);
    node[sizeof node - 1] = '\0';
    // One byte longer than the 80 copied, leaving room for the terminator.
    char message[81];
    std::memcpy(message, n->szMessage, 80);
    message[80] = '\0';
    const uint8_t* l = ev->ctlr_addr.lunaddrbytes;
    _log.info("Event received from: %s/%02x%02x%02x%02x%02x%02x%02x%02x\n", node, l[0], l[1], l[2], l[3], l[4], l[5],
              l[6], l[7]);
    _log.info("Event:  %d/%d/%d:'%s %s'\n", cls, sub, detail, message, extra);
}

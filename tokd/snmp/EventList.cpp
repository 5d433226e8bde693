#include "EventList.h"

#include "MessageQueue.h"
#include "NotifyQueue.h"
#include "Pdu.h"

#include "HostSeam.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <ctime>

// ---- msec ----------------------------------------------------------------------

msec::msec(long seconds, long milliseconds)
{
    m_time.tv_sec = seconds;
    m_time.tv_usec = milliseconds;
    m_output_buffer[0] = 0;
}

msec& msec::operator=(const msec& other)
{
    m_time = other.m_time;
    return *this;
}

msec& msec::operator=(const timeval& t)
{
    m_time.tv_sec = t.tv_sec;
    m_time.tv_usec = t.tv_usec / 1000;
    return *this;
}

void msec::refresh()
{
    timeval now;
    KAVHost::timeOfDay(&now);
    m_time.tv_sec = now.tv_sec;
    m_time.tv_usec = now.tv_usec / 1000;
    m_output_buffer[0] = 0;
}

msec::operator unsigned long() const
{
    return static_cast<unsigned long>(m_time.tv_sec) * 1000 + static_cast<unsigned long>(m_time.tv_usec);
}

void msec::SetInfinite()
{
    m_time.tv_sec = -1;
    m_time.tv_usec = 0;
}

int msec::IsInfinite() const { return m_time.tv_sec == -1 && m_time.tv_usec == 0; }

msec& msec::operator+=(const timeval& t)
{
    if (IsInfinite())
        return *this;
    m_time.tv_usec += t.tv_usec / 1000;
    if (m_time.tv_usec >= 1000) {
        m_time.tv_sec += m_time.tv_usec / 1000;
        m_time.tv_usec %= 1000;
    }
    m_time.tv_sec += t.tv_sec;
    return *this;
}

msec& msec::operator+=(long milliseconds)
{
    timeval t;
    t.tv_sec = milliseconds / 1000;
    t.tv_usec = (milliseconds % 1000) * 1000;
    return *this += t;
}

msec& msec::operator-=(const timeval& t)
{
    if (IsInfinite())
        return *this;
    long ms = t.tv_usec / 1000;
    if (m_time.tv_usec < ms) {
        m_time.tv_sec -= 1;
        m_time.tv_usec += 1000;
    }
    m_time.tv_usec -= ms;
    m_time.tv_sec -= t.tv_sec;
    return *this;
}

msec& msec::operator-=(long milliseconds)
{
    timeval t;
    t.tv_sec = milliseconds / 1000;
    t.tv_usec = (milliseconds % 1000) * 1000;
    return *this -= t;
}

void msec::GetDelta(const msec& future, timeval& out) const
{
    if (future.IsInfinite()) {
        out.tv_sec = 1000000000;
        out.tv_usec = 0;
        return;
    }
    if (future > *this) {
        long sec = future.m_time.tv_sec - m_time.tv_sec;
        long ms = future.m_time.tv_usec - m_time.tv_usec;
        if (ms < 0) {
            sec -= 1;
            ms += 1000;
        }
        out.tv_sec = sec;
        out.tv_usec = ms * 1000;
        return;
    }
    out.tv_sec = 0;
    out.tv_usec = 0;
}

void msec::GetDeltaFromNow(timeval& out) const
{
    msec now;
    now.GetDelta(*this, out);
}

const char* msec::get_printable()
{
    time_t seconds = m_time.tv_sec;
    struct tm local;
    localtime_r(&seconds, &local);
    size_t n = strftime(m_output_buffer, sizeof(m_output_buffer), "%H:%M:%S.", &local);
    snprintf(m_output_buffer + n, sizeof(m_output_buffer) - n, "%.3ld", m_time.tv_usec);
    return m_output_buffer;
}

bool operator==(const msec& a, const msec& b)
{
    return a.m_time.tv_sec == b.m_time.tv_sec && a.m_time.tv_usec == b.m_time.tv_usec;
}
bool operator!=(const msec& a, const msec& b) { return !(a == b); }
bool operator<(const msec& a, const msec& b)
{
    if (a.IsInfinite())
        return false;
    if (b.IsInfinite())
        return true;
    if (a.m_time.tv_sec != b.m_time.tv_sec)
        return a.m_time.tv_sec < b.m_time.tv_sec;
    return a.m_time.tv_usec < b.m_time.tv_usec;
}
bool operator>(const msec& a, const msec& b)
{
    if (b.IsInfinite())
        return false;
    if (a.IsInfinite())
        return true;
    if (a.m_time.tv_sec != b.m_time.tv_sec)
        return a.m_time.tv_sec > b.m_time.tv_sec;
    return a.m_time.tv_usec > b.m_time.tv_usec;
}
bool operator<=(const msec& a, const msec& b) { return a < b || a == b; }
bool operator>=(const msec& a, const msec& b) { return a > b || a == b; }

// ---- the event list ----------------------------------------------------------

CEventList eventList;
CSNMPMessageQueue* snmpEventList = nullptr;
CNotifyEventQueue* notifyEventList = nullptr;
CUDEventQueue* udEventList = nullptr;
CUTEventQueue* utEventList = nullptr;

CEventList::CEventList() : m_done(0)
{
    snmpEventList = new CSNMPMessageQueue();
    AddEntry(snmpEventList);
    notifyEventList = new CNotifyEventQueue();
    AddEntry(notifyEventList);
    udEventList = new CUDEventQueue();
    AddEntry(udEventList);
    utEventList = new CUTEventQueue();
    AddEntry(utEventList);
}

CEventList::~CEventList()
{
    m_queues.clear();
    snmpEventList = nullptr;
    notifyEventList = nullptr;
    udEventList = nullptr;
    utEventList = nullptr;
}

void CEventList::AddEntry(CEvents* events) { m_queues.push_front(events); }

int CEventList::GetNextTimeout(msec& timeout)
{
    timeout.SetInfinite();
    for (auto e = m_queues.first(); e; e = e->next) {
        if (e->item->GetCount() == 0)
            continue;
        msec t;
        if (e->item->GetNextTimeout(t) == 0 && t < timeout)
            timeout = t;
    }
    return 0;
}

void CEventList::GetFdSets(int& maxfds, fd_set& readfds, fd_set& writefds, fd_set& exceptfds)
{
    maxfds = 0;
    FD_ZERO(&readfds);
    FD_ZERO(&writefds);
    FD_ZERO(&exceptfds);
    for (auto e = m_queues.first(); e; e = e->next) {
        if (e->item->GetCount())
            e->item->GetFdSets(maxfds, readfds, writefds, exceptfds);
    }
}

int CEventList::GetCount()
{
    int count = 0;
    for (auto e = m_queues.first(); e; e = e->next)
        count += e->item->GetCount();
    return count;
}

int CEventList::HandleEvents(int maxfds, const fd_set& readfds, const fd_set& writefds, const fd_set& exceptfds)
{
    int status = 0;
    for (auto e = m_queues.first(); e; e = e->next) {
        if (e->item->GetCount())
            status = e->item->HandleEvents(maxfds, readfds, writefds, exceptfds);
    }
    return status;
}

int CEventList::DoRetries(const msec& now)
{
    int status = 0;
    for (auto e = m_queues.first(); e; e = e->next) {
        if (e->item->GetCount())
            status = e->item->DoRetries(now);
    }
    return status;
}

int CEventList::Done()
{
    if (m_done > 0) {
        --m_done;
        return 1;
    }
    for (auto e = m_queues.first(); e; e = e->next) {
        if (e->item->GetCount()) {
            int d = e->item->Done();
            if (d)
                return d;
        }
    }
    return 0;
}

namespace {

void yield_pump() {}

// Waits until a descriptor is ready or the earliest due time comes.
void waitForEvents()
{
    msec now;
    msec due;
    eventList.GetNextTimeout(due);
    timeval limit;
    now.GetDelta(due, limit);
    int maxfds = 0;
    fd_set readfds, writefds, exceptfds;
    eventList.GetFdSets(maxfds, readfds, writefds, exceptfds);
    select(maxfds, &readfds, &writefds, &exceptfds, &limit);
}

} // namespace

int SNMPProcessPendingEvents()
{
    for (;;) {
        int maxfds = 0;
        fd_set readfds, writefds, exceptfds;
        eventList.GetFdSets(maxfds, readfds, writefds, exceptfds);
        timeval zero = {0, 0};
        int ready = select(maxfds, &readfds, &writefds, &exceptfds, &zero);
        msec now;
        if (ready <= 0)
            return eventList.DoRetries(now);
        eventList.HandleEvents(maxfds, readfds, writefds, exceptfds);
    }
}

int SNMPProcessEvents()
{
    waitForEvents();
    return SNMPProcessPendingEvents();
}

void SNMPMainLoop()
{
    do {
        SNMPProcessEvents();
    } while (!eventList.Done());
}

void SNMPExitMainLoop() { eventList.SetDone(); }

Uint32 SNMPGetNextTimeout()
{
    msec due;
    eventList.GetNextTimeout(due);
    if (due.IsInfinite())
        return static_cast<Uint32>(LONG_MAX);
    msec now;
    // A due time already past is due now.
    if (due <= now)
        return 0;
    return (static_cast<unsigned long>(due) - static_cast<unsigned long>(now)) / 10;
}

void SNMPGetFdSets(int& maxfds, fd_set& readfds, fd_set& writefds, fd_set& exceptfds)
{
    eventList.GetFdSets(maxfds, readfds, writefds, exceptfds);
}

int SNMPBlockForResponse(unsigned long id, Pdu& pdu)
{
    snmpEventList->PushId(id);
    // Each pass waits in select() for the answer or the next due retry,
    // rather than polling without pause.
    while (!snmpEventList->Done()) {
        yield_pump();
        waitForEvents();
        SNMPProcessPendingEvents();
    }
    snmpEventList->PopId();
    CSNMPMessage* entry = snmpEventList->GetEntry(id);
    if (entry == nullptr)
        return -5;
    int reason = 0;
    entry->GetPdu(reason, pdu);
    snmpEventList->DeleteEntry(id);
    return reason;
}

UdId SNMPAddInput(int fd, unsigned long condition, ud_callback callback, const void* data)
{
    return udEventList->AddEntry(fd, condition, callback, const_cast<void*>(data));
}

void SNMPRemoveInput(UdId id) { udEventList->DeleteEntry(id); }

UtId SNMPAddTimeOut(unsigned long interval, ut_callback callback, const void* data)
{
    msec due;
    due += static_cast<long>(interval);
    return utEventList->AddEntry(due, callback, const_cast<void*>(data));
}

void SNMPRemoveTimeOut(UtId id) { utEventList->DeleteEntry(id); }

// ---- user inputs ---------------------------------------------------------------

CUDEvent* CUDEventQueue::find(UdId id)
{
    return m_list.find([id](const CUDEvent* e) { return e->m_uniqueId == id; });
}

UdId CUDEventQueue::AddEntry(int fd, UdInputMask condition, ud_callback callback, void* data)
{
    do {
        ++m_id;
    } while (m_id == 0 || find(m_id));
    m_list.push_front(new CUDEvent{m_id, 0, fd, condition, callback, data});
    return m_id;
}

void CUDEventQueue::DeleteEntry(UdId id)
{
    m_list.erase_first([id](const CUDEvent* e) { return e->m_uniqueId == id; });
}

void CUDEventQueue::GetFdSets(int& maxfds, fd_set& readfds, fd_set& writefds, fd_set& exceptfds)
{
    for (auto e = m_list.first(); e; e = e->next) {
        const CUDEvent* ev = e->item;
        if (ev->m_source < 0 || ev->m_source >= FD_SETSIZE)
            continue;
        if (ev->m_condition & UdInputReadMask)
            FD_SET(ev->m_source, &readfds);
        if (ev->m_condition & UdInputWriteMask)
            FD_SET(ev->m_source, &writefds);
        if (ev->m_condition & UdInputExceptMask)
            FD_SET(ev->m_source, &exceptfds);
        if (ev->m_source + 1 > maxfds)
            maxfds = ev->m_source + 1;
    }
}

int CUDEventQueue::HandleEvents(int maxfds, const fd_set& readfds, const fd_set& writefds, const fd_set& exceptfds)
{
    for (int fd = 0; fd < maxfds; ++fd) {
        if (!FD_ISSET(fd, &readfds) && !FD_ISSET(fd, &writefds) && !FD_ISSET(fd, &exceptfds))
            continue;
        // Collect first: a callback may remove entries, its own included.
        UdId ids[64];
        int n = 0;
        for (auto e = m_list.first(); e && n < 64; e = e->next) {
            if (e->item->m_source == fd)
                ids[n++] = e->item->m_uniqueId;
        }
        for (int i = 0; i < n; ++i) {
            CUDEvent* ev = find(ids[i]);
            if (ev && ev->m_callBack)
                ev->m_callBack(ev->m_callData, fd, ev->m_uniqueId);
        }
    }
    return 0;
}

// ---- user time-outs --------------------------------------------------------------

CUTEvent* CUTEventQueue::find(UtId id)
{
    return m_list.find([id](const CUTEvent* e) { return e->m_uniqueId == id; });
}

// The earliest due entry; among equal times the one nearest the head (the
// newest).
CUTEvent* CUTEventQueue::earliest() const
{
    CUTEvent* best = nullptr;
    for (auto e = m_list.first(); e; e = e->next) {
        if (best == nullptr || e->item->m_timeout < best->m_timeout)
            best = e->item;
    }
    return best;
}

UtId CUTEventQueue::AddEntry(const msec& due, ut_callback callback, void* data)
{
    do {
        ++m_id;
    } while (m_id == 0 || find(m_id));
    m_list.push_front(new CUTEvent{m_id, due, callback, data});
    return m_id;
}

void CUTEventQueue::DeleteEntry(UtId id)
{
    m_list.erase_first([id](const CUTEvent* e) { return e->m_uniqueId == id; });
}

int CUTEventQueue::GetNextTimeout(msec& timeout)
{
    CUTEvent* e = earliest();
    if (e == nullptr)
        return 1;
    timeout = e->m_timeout;
    return 0;
}

int CUTEventQueue::HandleEvents(int, const fd_set&, const fd_set&, const fd_set&)
{
    msec now;
    return DoRetries(now);
}

int CUTEventQueue::DoRetries(const msec& now)
{
    for (;;) {
        CUTEvent* e = earliest();
        if (e == nullptr || e->m_timeout > now)
            return 0;
        UtId id = e->m_uniqueId;
        ut_callback callback = e->m_callBack;
        void* data = e->m_callData;
        // Removed before the call, so that the callback may add time-outs
        // (or remove this one) freely.
        DeleteEntry(id);
        if (callback)
            callback(data, id);
    }
}

#ifndef TOKD_SNMP_EVENTLIST_H
#define TOKD_SNMP_EVENTLIST_H
// The library's millisecond time value and its one process-wide event
// list over select(): outstanding requests, notification listeners, and a
// program's own inputs and time-outs. Everything runs in the caller's
// thread; callbacks may add and remove entries while the loop runs.

#include "OwningList.h"

#include <sys/select.h>
#include <sys/time.h>

class Pdu;

// A point in time (seconds since the epoch and milliseconds), or infinity.
class msec {
public:
    msec() { refresh(); }
    msec(const msec& other) : m_time(other.m_time) { m_output_buffer[0] = 0; }
    msec(long seconds, long milliseconds);
    msec& operator=(const msec& other);
    msec& operator=(const timeval& t);

    void refresh();
    operator unsigned long() const;
    void SetInfinite();
    int IsInfinite() const;

    msec& operator+=(const timeval& t);
    msec& operator+=(long milliseconds);
    msec& operator-=(const timeval& t);
    msec& operator-=(long milliseconds);

    void GetDelta(const msec& future, timeval& out) const;
    void GetDeltaFromNow(timeval& out) const;
    const char* get_printable();

    long seconds() const { return m_time.tv_sec; }
    long milliseconds() const { return m_time.tv_usec; }

    friend bool operator==(const msec& a, const msec& b);
    friend bool operator!=(const msec& a, const msec& b);
    friend bool operator<(const msec& a, const msec& b);
    friend bool operator>(const msec& a, const msec& b);
    friend bool operator<=(const msec& a, const msec& b);
    friend bool operator>=(const msec& a, const msec& b);

private:
    // tv_usec holds milliseconds (0 to 999); infinity is tv_sec -1.
    timeval m_time;
    char m_output_buffer[20];
};

class CEvents {
public:
    virtual ~CEvents() {}
    virtual int GetNextTimeout(msec& timeout) = 0;
    virtual void GetFdSets(int& maxfds, fd_set& readfds, fd_set& writefds, fd_set& exceptfds) = 0;
    virtual int GetCount() = 0;
    virtual int HandleEvents(int maxfds, const fd_set& readfds, const fd_set& writefds,
                             const fd_set& exceptfds) = 0;
    virtual int DoRetries(const msec& now) = 0;
    virtual int Done() = 0;
};

class CEventList {
public:
    CEventList();
    ~CEventList();
    void AddEntry(CEvents* events);
    int GetNextTimeout(msec& timeout);
    void GetFdSets(int& maxfds, fd_set& readfds, fd_set& writefds, fd_set& exceptfds);
    int GetCount();
    int HandleEvents(int maxfds, const fd_set& readfds, const fd_set& writefds, const fd_set& exceptfds);
    int DoRetries(const msec& now);
    int Done();
    void SetDone() { ++m_done; }
    int GetDone() const { return m_done; }

private:
    OwningList<CEvents> m_queues;
    int m_done;
};

typedef unsigned long UdId;
typedef unsigned long UtId;
typedef unsigned long UdInputMask;
enum { UdInputReadMask = 1, UdInputWriteMask = 2, UdInputExceptMask = 4 };
typedef void (*ud_callback)(void* callData, int source, UdId id);
typedef void (*ut_callback)(void* callData, UtId id);
typedef unsigned long Uint32;

class CUDEventQueue;
class CUTEventQueue;
class CSNMPMessageQueue;
class CNotifyEventQueue;

extern CEventList eventList;
extern CSNMPMessageQueue* snmpEventList;
extern CNotifyEventQueue* notifyEventList;
extern CUDEventQueue* udEventList;
extern CUTEventQueue* utEventList;

int SNMPProcessEvents();
int SNMPProcessPendingEvents();
void SNMPMainLoop();
void SNMPExitMainLoop();
Uint32 SNMPGetNextTimeout();
void SNMPGetFdSets(int& maxfds, fd_set& readfds, fd_set& writefds, fd_set& exceptfds);
int SNMPBlockForResponse(unsigned long id, Pdu& pdu);
UdId SNMPAddInput(int fd, unsigned long condition, ud_callback callback, const void* data);
void SNMPRemoveInput(UdId id);
UtId SNMPAddTimeOut(unsigned long interval, ut_callback callback, const void* data);
void SNMPRemoveTimeOut(UtId id);

// User inputs and time-outs.
struct CUDEvent {
    UdId m_uniqueId;
    int m_context;
    int m_source;
    UdInputMask m_condition;
    ud_callback m_callBack;
    void* m_callData;
};

class CUDEventQueue : public CEvents {
public:
    CUDEventQueue() : m_id(0) {}
    UdId AddEntry(int fd, UdInputMask condition, ud_callback callback, void* data);
    void DeleteEntry(UdId id);
    int GetNextTimeout(msec&) override { return -16; }
    void GetFdSets(int& maxfds, fd_set& readfds, fd_set& writefds, fd_set& exceptfds) override;
    int GetCount() override { return m_list.size(); }
    int HandleEvents(int maxfds, const fd_set& readfds, const fd_set& writefds, const fd_set& exceptfds) override;
    int DoRetries(const msec&) override { return 0; }
    int Done() override { return 0; }

private:
    CUDEvent* find(UdId id);
    OwningList<CUDEvent> m_list;
    UdId m_id;
};

struct CUTEvent {
    UtId m_uniqueId;
    msec m_timeout;
    ut_callback m_callBack;
    void* m_callData;
};

class CUTEventQueue : public CEvents {
public:
    CUTEventQueue() : m_id(0) {}
    UtId AddEntry(const msec& due, ut_callback callback, void* data);
    void DeleteEntry(UtId id);
    int GetNextTimeout(msec& timeout) override;
    void GetFdSets(int&, fd_set&, fd_set&, fd_set&) override {}
    int GetCount() override { return m_list.size(); }
    int HandleEvents(int maxfds, const fd_set& readfds, const fd_set& writefds, const fd_set& exceptfds) override;
    int DoRetries(const msec& now) override;
    int Done() override { return 0; }

private:
    CUTEvent* find(UtId id);
    CUTEvent* earliest() const;
    OwningList<CUTEvent> m_list;
    UtId m_id;
};

#endif

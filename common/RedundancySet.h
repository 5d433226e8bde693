#ifndef KAV_REDUNDANCYSET_H
#define KAV_REDUNDANCYSET_H
// The redundancy set of a module whose devices back each other up (fans,
// power supplies): one per redundancy group its adapter reports. It shows
// the group's sizes and redundancy status and, on each worker run, re-reads
// the group's state and raises the redundancy events (restored, reduced,
// lost, set failed). A set that is already non-redundant when it is built
// raises no lost event for that state and does not degrade its collection
// until it has left it.
//
// What differs from one module to the other is its traits:
//   State, Record, Sender   the adapter's state enum (numbered as
//                           RedundancyState), its record and the sender;
//   readState, readGroupId, readMinNeeded, readMaxSupported (record, out);
//   restored(old, new)      whether a change restores redundancy;
//   senderNameSpace(own)    the namespace the sender is built with;
//   send(sender, event, set number, the set's path text, context);
//   text                    a RedundancySetText.
// A module instantiates the set once in its own unit (extern template in
// its header).
//
// The module's one collection rolls its devices and sets up into a group
// status with the rules below; its texts are the module's. The module's
// worker makes its first pass over the instances with workerPass.

#include <string>
#include <vector>

#include "CmpiCpp.h"
#include "CmpiManagedInstance.h"
#include "CmpiManagedInstanceCollection.h"
#include "HardwareProvider.h"
#include "KAVUtil.h"
#include "Logger.h"
#include "ManagedResourceAdapters/MRA.h"
#include "ProviderClass.h"

namespace KAV {

// The adapters' redundancy states, by number.
enum RedundancyState {
    RedundancyIllegal = 0,
    RedundancyFull = 1,
    RedundancyDegraded = 2,
    RedundancyNone = 3,
    RedundancyFailed = 4
};

struct RedundancySetText {
    const char* caption;     // "Caption" and "ElementName", then the group number
    const char* description; // follows the caption in "Description"
    bool sizesWhenUnread;    // sizes the record cannot give are shown as 0 (else left out)
    const char* sender;      // the sender's name in "Creating ... object"
    const char* bootedStart; // the log line of _bootedNonRedundant before the change
    const char* bootedEnd;   // and after it
    const char* failedNote;  // logged on a change to overall failure, indications or not
    const char* restoredLine;
    const char* reducedLine;
    const char* lostLine;
    const char* failedLine;
    int restoredEvent, reducedEvent, lostEvent, failedEvent;
};

// A collection's roll-up; in order OK < degraded < error, unknown giving
// way only to an error or to a set that lost redundancy.
enum CollectionStatus { CollectionOK = 0, CollectionUnknown = 1, CollectionDegraded = 2, CollectionError = 3 };

inline CollectionStatus raiseToDegraded(CollectionStatus current)
{
    return current == CollectionOK ? CollectionDegraded : current;
}

// How a device's status counts in the roll-up.
enum DeviceHealth { DeviceCountsNothing, DeviceDegraded, DeviceFailed };

// A device outside any redundancy group: degraded degrades, failed fails.
inline CollectionStatus rollUpDevice(CollectionStatus current, DeviceHealth health)
{
    if (health == DeviceDegraded)
        return raiseToDegraded(current);
    return health == DeviceFailed ? CollectionError : current;
}

// A device in a group can at worst degrade (its set decides about an
// error): degraded or failed, or absent after it had failed.
inline CollectionStatus rollUpDeviceInSet(CollectionStatus current, DeviceHealth health, bool absentAfterFailure)
{
    return health != DeviceCountsNothing || absentAfterFailure ? raiseToDegraded(current) : current;
}

// A set's share: degraded redundancy degrades; lost redundancy degrades
// unless it is the set's first roll-up or the set has been non-redundant
// since it was built (or the collection has failed already); a failed set
// fails the collection.
inline CollectionStatus rollUpRedundancy(CollectionStatus current, RedundancyState state, bool firstRollUp,
                                         bool bootedNonRedundant)
{
    switch (state) {
    case RedundancyDegraded: return raiseToDegraded(current);
    case RedundancyNone:
        return (!firstRollUp && !bootedNonRedundant && current != CollectionError) ? CollectionDegraded : current;
    case RedundancyFailed: return CollectionError;
    default: return current;
    }
}

// What a collection shows: its caption, and for each roll-up status its
// "GroupOperationalStatus" and text ("GroupStatusDescriptions", and the
// end of "Description" after the lead).
struct CollectionText {
    struct Row {
        CMPIUint16 operational;
        const char* text;
    };
    const char* caption;        // "Caption" and "ElementName"
    Row rows[4];                // by CollectionStatus
    CollectionStatus otherwise; // whose row any other status shows
    const char* lead;
};

// The one collection of the module: its roll-up status (OK at first; the
// worker starts each roll-up anew) and what it shows of it. The module
// rolls its instances up into _collectionState.
class RedundantCollection : public CmpiManagedInstance {
public:
    RedundantCollection(const std::string& className, const CollectionText& text, Logger& log,
                        const std::string& nameSpace)
        : _className(className), _text(text), _nameSpace(nameSpace), _log(classLogger(log, className)), _id(1),
          _collectionState(CollectionOK), _firstState(true)
    {
        _log.info("cxtor()");
    }
    ~RedundantCollection() override { _log.info("dxtor()"); }
    CmpiCpp::CmpiObjectPath getPath() override
    {
        CmpiCpp::CmpiObjectPath path = classPath(_nameSpace, _className);
        path.addKey("InstanceID", "QNZ:" + _className + ":" + std::to_string(_id));
        return path;
    }
    CmpiCpp::CmpiInstance getInstance() override
    {
        CmpiCpp::CmpiInstance inst = makeCmpiInstance(CmpiCpp::CmpiBroker(KAVUtil::getBroker()), getPath());
        inst.addProperty("InstanceID", "QNZ:" + _className + ":" + std::to_string(_id));
        inst.addProperty("Caption", _text.caption);
        inst.addProperty("ElementName", _text.caption);
        unsigned state = static_cast<unsigned>(_collectionState);
        const CollectionText::Row& row = _text.rows[state < 4 ? state : static_cast<unsigned>(_text.otherwise)];
        inst.addProperty("GroupOperationalStatus", uint16Array({row.operational}));
        inst.addProperty("GroupStatusDescriptions", stringArray({row.text}));
        inst.addProperty("Description", std::string(_text.lead) + row.text);
        return inst;
    }
    CmpiCpp::CmpiName getClassName() override { return CmpiCpp::CmpiName(_className); }

protected:
    const std::string& _className;
    const CollectionText& _text;
    const std::string _nameSpace;
    Logger _log;
    const int _id;
    CollectionStatus _collectionState;
    bool _firstState;
};

template <class Traits>
class RedundancySet : public CmpiManagedInstance {
public:
    using State = typename Traits::State;
    using Record = typename Traits::Record;

    RedundancySet(const std::string& className, Logger& log, const std::string& nameSpace, int setNumber,
                  const Record& rec);
    ~RedundancySet() override;
    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
    CmpiCpp::CmpiName getClassName() override { return CmpiCpp::CmpiName(_className); }
    // Reads the group's state and raises the redundancy events.
    void manageDynamic(bool sendIndications, const CmpiCpp::CmpiContext& context);

    State getRedundancyState() const { return _redundancyState; }
    bool getBootedNonRedundant() const { return _bootedNonRedundant; }
    bool getFirstStateCollection() const { return _firstStateCollection; }
    void clearFirstStateCollection() { _firstStateCollection = false; }
    // The group id, or the set number when it cannot be read.
    int groupNumber();

protected:
    static State state(RedundancyState s) { return static_cast<State>(s); }

    const std::string& _className;
    const std::string _nameSpace;
    Logger _log;
    const int _id;
    State _redundancyState;
    bool _firstStateCollection;
    bool _bootedNonRedundant;
    Record _record;
};

template <class Traits>
RedundancySet<Traits>::RedundancySet(const std::string& className, Logger& log, const std::string& nameSpace,
                                     int setNumber, const Record& rec)
    : _className(className), _nameSpace(nameSpace), _log(classLogger(log, className)), _id(setNumber),
      _redundancyState(state(RedundancyFull)), _firstStateCollection(true), _bootedNonRedundant(false), _record(rec)
{
    _log.info("cxtor()");
    State s = state(RedundancyIllegal);
    if (Traits::readState(_record, s) == MRA_STATUS_SUCCESS && s == state(RedundancyNone)) {
        _bootedNonRedundant = true;
        _redundancyState = state(RedundancyNone);
    }
}

template <class Traits>
RedundancySet<Traits>::~RedundancySet()
{
    _log.info("dxtor()");
}

template <class Traits>
int RedundancySet<Traits>::groupNumber()
{
    int g = 0;
    return Traits::readGroupId(_record, g) == MRA_STATUS_SUCCESS ? g : _id;
}

template <class Traits>
CmpiCpp::CmpiObjectPath RedundancySet<Traits>::getPath()
{
    CmpiCpp::CmpiObjectPath path = classPath(_nameSpace, _className);
    path.addKey("InstanceID", "QNZ:" + _className + ":" + std::to_string(groupNumber()));
    return path;
}

template <class Traits>
CmpiCpp::CmpiInstance RedundancySet<Traits>::getInstance()
{
    const RedundancySetText& t = Traits::text;
    CmpiCpp::CmpiBroker broker(KAVUtil::getBroker());
    CmpiCpp::CmpiInstance inst = makeCmpiInstance(broker, getPath());
    std::string caption = t.caption + std::to_string(groupNumber());
    inst.addProperty("InstanceID", "QNZ:" + _className + ":" + std::to_string(groupNumber()));
    inst.addProperty("Caption", caption);
    inst.addProperty("ElementName", caption);
    inst.addProperty("Description", caption + t.description);
    int n = 0;
    if (Traits::readMinNeeded(_record, n) == MRA_STATUS_SUCCESS || t.sizesWhenUnread)
        inst.addProperty("MinNumberNeeded", static_cast<CMPIUint32>(n));
    n = 0;
    if (Traits::readMaxSupported(_record, n) == MRA_STATUS_SUCCESS || t.sizesWhenUnread)
        inst.addProperty("MaxNumberSupported", static_cast<CMPIUint32>(n));
    inst.addProperty("LoadBalanceAlgorithm", static_cast<CMPIUint16>(0));
    inst.addProperty("TypeOfSet", uint16Array({3}));
    CMPIUint16 status = 0;
    switch (static_cast<RedundancyState>(_redundancyState)) {
    case RedundancyFull: status = 2; break;
    case RedundancyDegraded: status = 3; break;
    case RedundancyNone: status = 4; break;
    case RedundancyFailed: status = 5; break;
    default: status = 0; break;
    }
    inst.addProperty("RedundancyStatus", status);
    return inst;
}

template <class Traits>
void RedundancySet<Traits>::manageDynamic(bool sendIndications, const CmpiCpp::CmpiContext& context)
{
    const RedundancySetText& t = Traits::text;
    _log.info("manageDynamic()");
    State now = state(RedundancyIllegal);
    if (Traits::readState(_record, now) != MRA_STATUS_SUCCESS)
        return;
    _log.info("old status %d", static_cast<int>(_redundancyState));
    _log.info("new status %d", static_cast<int>(now));
    _log.info(t.bootedStart, static_cast<int>(_bootedNonRedundant));
    if (now != state(RedundancyNone)) {
        _log.info("setting bootedNonRedundant to false, no longer non-red");
        _bootedNonRedundant = false;
    } else if (now != _redundancyState) {
        _log.info("setting bootedNonRedundant to false, changed to non-redun");
        _bootedNonRedundant = false;
    }
    if (now != _redundancyState) {
        _log.info("Creating %s object", t.sender);
        typename Traits::Sender sender(_log, Traits::senderNameSpace(_nameSpace));
        _log.info("Done creating %s object", t.sender);
        std::string element = getPath().str();
        auto send = [&](int event, const char* line) {
            if (!sendIndications)
                return;
            _log.info("%s", line);
            Traits::send(sender, event, _id, element, context);
        };
        RedundancyState was = static_cast<RedundancyState>(_redundancyState);
        RedundancyState is = static_cast<RedundancyState>(now);
        if (Traits::restored(was, is))
            send(t.restoredEvent, t.restoredLine);
        if (is == RedundancyDegraded)
            send(t.reducedEvent, t.reducedLine);
        if (is == RedundancyNone)
            send(t.lostEvent, t.lostLine);
        if (is == RedundancyFailed) {
            _log.info("%s", t.failedNote);
            send(t.failedEvent, t.failedLine);
        }
    }
    _log.info(t.bootedEnd, static_cast<int>(_bootedNonRedundant));
    _redundancyState = now;
}

// The first pass of a worker run over the module's instances, in order:
// an element whose visibility the worker tracks re-reads its hardware
// (element(instance, visible) does so and returns false for an instance
// that is no such element), a redundancy set re-reads its state and may
// raise its events (when ready), and the first collection is kept in
// collection for the roll-up. Gives the elements whose visibility changed,
// which have taken it.
template <class Set, class Collection, class Element>
std::vector<ChangedElement> workerPass(CmpiManagedInstanceCollection& instances, bool ready,
                                       const CmpiCpp::CmpiContext& context, Collection*& collection, Element element)
{
    std::vector<ChangedElement> changed;
    for (unsigned z = 0; z < instances.size(); ++z) {
        CmpiManagedInstance* mi = instances.getManagedInstance(z);
        bool visible = mi->visible();
        if (element(mi, visible)) {
            if (visible != mi->visible()) {
                mi->setVisible(visible);
                changed.push_back({-1, visible, mi});
            }
        } else if (auto* set = dynamic_cast<Set*>(mi)) {
            set->manageDynamic(ready, context);
        } else if (auto* c = dynamic_cast<Collection*>(mi)) {
            if (collection == nullptr)
                collection = c;
        }
    }
    return changed;
}

} // namespace KAV

#endif

/*
 * Builds the graph of managed instances for the server when a request finds it empty and answers
 * from it, while a periodic worker call turns recorded conditions into alerts. Requests for the
 * computer system pass through a wrapper that adds the rolled-up group status; the others go to
 * the base class. The build also leaves state for the worker: the boot time, the shutdown cause
 * and the POST errors. Posted statuses and a requested test event wait in members until a delivery
 * or a worker pass picks them up. Separate mutexes guard the build, the status map, the test event
 * and the worker.
 */
#include "KAVBaseServerProvider.h"

#include <cerrno>
#include <cinttypes>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include "AutoMutex.h"
#include "HostSeam.h"
#include "KAVEVFilters.h"
#include "KAVPhysloc.h"
#include "KAVUtil.h"
#include "KAVWorkerGuard.h"
#include "KAV_AggregateProduct.h"
#include "KAV_BaseServerIndication.h"
#include "KAV_CPLDFirmware.h"
#include "KAV_ComputerSystem.h"
#include "KAV_ComputerSystemChassis.h"
#include "KAV_ComputerSystemPackage.h"
#include "KAV_InstalledOS.h"
#include "KAV_KAVSoftwareIdentity.h"
#include "KAV_OperatingSystem.h"
#include "KAV_RunningOS.h"
#include "KAV_ServerProduct.h"
#include "KAV_SystemFirmware.h"
#include "ManagedResourceAdapters/MPMRA/MPMRA.h"
#include "ManagedResourceAdapters/SFWMRA/SFWMRA.h"
#include "OpStatusDecorator.h"
#include "OpstatusUtils.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAVBaseServerProvider::providerName = "KAVBaseServer";
const std::string KAVBaseServerProvider::providerNameSpace = "root/qnz";
const char* const KAVBaseServerProvider::bootMarkerPath = "/opt/kav/os-start-up.txt";

namespace {

// The boot time is appended straight after this text, so the closing newline puts the time on a
// line of its own.
const char* const bootMarkerText = "OS boot completed Indication is sent.\n This file is used for sending boot up "
                                   "indication. Do not delete this file manually. \n";

} // namespace

// The match is exact and case-sensitive. _postStatus asks here before it writes the status map, so
// the map holds at most these 13 keys and the arrays made from it at most 14 elements. A new
// collection has to be listed here before its posts are accepted.
bool KAVBaseServerProvider::knownStatusClass(const std::string& className)
{
    static const std::set<std::string> known = {
        "KAV_BladeEnclosureCollection",
        "KAV_CBStorageSpecificCollection",
        "KAV_CBStorageSpecificCollectionArraySystem",
        "KAV_EthernetCollection",
        "KAV_FCHBAGroupSystemSpecificCollection",
        "KAV_FanCollection",
        "KAV_MPCollection",
        "KAV_MemoryCollection",
        "KAV_PowerCollection",
        "KAV_ProcessorCollection",
        "KAV_SASStorageSpecificCollection",
        "KAV_SCSIHBAGroupCollection",
        "KAV_SensorCollection",
    };
    return known.count(className) != 0;
}

// A failure code from the services opened here does not stop construction; the provider goes on
// without them. _indicationSent starts as true, which the worker reads as "a periodic test alert
// is due at once", not as "one was sent".
KAVBaseServerProvider::KAVBaseServerProvider(const CmpiBroker& broker, Logger& log)
    : ManagedCollectionProvider(log, neverUnload), _startOfDayIndicationsSent(false),
      _heartBeatIndicationEnabled(false), _testIndicationEventID(0), _shutdownCause(CauseUnknown),
      _postErrOccurred(false), _timeOfLastStateChange(0), _computerSystemMRA(nullptr), _rkChassisCPLD(false),
      _EVval(0), _lastIndicationSentTime(0), _indicationSent(true), _evFiltersOpen(false),
      _physlocOpen(false)
{
    // The build and the roll-up fetch the broker back through KAVUtil::getBroker, so it is stored
    // before any other work.
    KAVUtil::setBroker(broker);
    pthread_mutex_init(&_groupStatusValuesMutex, nullptr);
    pthread_mutex_init(&_eventIDMutex, nullptr);
    pthread_mutex_init(&_mutex, nullptr);
    pthread_mutex_init(&_workerMutex, nullptr);
    _heartBeatIndicationEnabled = KAVUtil::HeartBeatIndicationsEnabled();
    _log.info("cxtor()");
    // The result is kept because the destructor may close with the same argument 2 only if this
    // call succeeded.
    _physlocOpen = KAVPhysloc::init(2) == 0;
    _setHostNameInMP();
    int rc = KAVEVFilters::init();
    if (rc != 0) {
        _log.info("Init EV filter failed with %d", rc);
    } else {
        _evFiltersOpen = true;
        _log.info("Init EV filter SUCCESS %d", rc);
        rc = KAVEVFilters::getTimeIntervalEV(&_EVval);
        if (rc != 0) {
            _log.info("KAVBaseServerProvider Constructor:getTimeIntervalEV() failed, rtn is %d", rc);
            // Zero stands for "no interval": the worker then sends no periodic test alert. Setting
            // it here discards whatever the failed call may have left in the member.
            _EVval = 0;
        } else {
            _log.info("KAVBaseServerProvider Constructor: getTimeIntervalEV() is SUCCESS, rtn is %d", rc);
        }
    }
    _log.info(" KAVBaseServerProvider Constructor: _EVval in day is %d", _EVval);
    _log.info("KAV Providers Version:%s\n", KAVProvidersVersion);
}

KAVBaseServerProvider::~KAVBaseServerProvider()
{
    _log.info("dxtor()");
    // The adapter belongs to the provider, although KAV_ComputerSystem was given the same pointer.
    // It is null if no build ran or the factory returned none, which delete accepts.
    delete _computerSystemMRA;
    // The management processor handle is shared with other modules: only a
    // reference this provider took is dropped.
    if (_evFiltersOpen)
        KAVEVFilters::close();
    // Likewise the location services' processor side, so that a module
    // that is unloaded leaves no handle behind.
    if (_physlocOpen)
        KAVPhysloc::close(2);
    pthread_mutex_destroy(&_groupStatusValuesMutex);
    pthread_mutex_destroy(&_eventIDMutex);
    pthread_mutex_destroy(&_mutex);
    pthread_mutex_destroy(&_workerMutex);
}

// Tells the management processor the host's name once, at construction. Both failures are only
// logged, so a server without a reachable processor still gets its provider. The adapter from the
// factory is owned here and deleted after its single use.
void KAVBaseServerProvider::_setHostNameInMP()
{
    MPMRA* mp = mpMRAFactory(_log);
    if (mp == nullptr) {
        _log.error("failed to create MPMRA from factory!");
        return;
    }
    if (mp->setOSHostNameInMP(KAVUtil::getHostName()) != MRA_STATUS_SUCCESS)
        _log.error("failed to set Host Name in MP!");
    delete mp;
}

// ---- the instance graph --------------------------------------------------------

void KAVBaseServerProvider::_loadFactory(const CmpiContext& context)
{
    // The lock covers both the check and the build, so two first requests cannot each fill the
    // collection. The build runs with the mutex held, so nothing it calls may come back to this
    // method on the same thread.
    AutoMutex lock(&_mutex);
    // An empty collection is the only sign that a build is needed. If the adapters yielded nothing
    // last time, the next request therefore tries again; once one instance exists, the graph stays
    // as it is.
    if (_managedCollection.size() == 0)
        _cmpiManagedInstanceFactory(&context);
}

// Asks the broker for the hypervisor's software identity and keeps its name and start time as
// text. A filled caption ends later calls early. It is called from the build alone, so _mutex
// protects both texts.
void KAVBaseServerProvider::_getCaptionAndBootTime(const CmpiContext& context)
{
    if (!_OScaption.empty())
        return;
    try {
        CmpiMBService mb(KAVUtil::getBroker(), _log);
        CmpiEnumeration en = mb.enumInstances(
            context, makeCmpiObjectPath(CmpiBroker(KAVUtil::getBroker()), "root/cimv2", "VMware_HypervisorSoftwareIdentity"),
            nullptr);
        while (en.hasNext()) {
            CmpiInstance inst = en.getNext();
            std::string name = inst.getProperty("ElementName");
            // The alternate boot bank is passed over; the first other identity supplies both
            // values and ends the search.
            if (name.find("Alt Boot Bank") != std::string::npos)
                continue;
            CmpiDateTime start = inst.getProperty("LastStartTime");
            _OScaption = name;
            _lastBootUpTime = start.str();
            _log.info("VMware Caption: %s, Last Boot Up Time: %s", _OScaption.c_str(), _lastBootUpTime.c_str());
            break;
        }
    } catch (...) {
        // Both texts are cleared together, so a caption never stands without its boot time, and
        // the next build asks again. The current build goes on with an empty caption and a boot
        // time of 0.
        _OScaption.clear();
        _lastBootUpTime.clear();
    }
}

namespace {

// The boot time text as seconds; a text that is empty or no CIM date and
// time gives 0 (no boot time known).
time_t bootTimeOf(const std::string& text)
{
    if (text.empty())
        return 0;
    try {
        return makeCmpiDateTime(CmpiBroker(KAVUtil::getBroker()), text).getTimeT();
    } catch (const CmpiStatus&) {
        return 0;
    }
}

} // namespace

// Reads the adapters and fills the collection in two independent parts: the computer system with
// all that hangs on it, then the system firmware. Objects come before the associations that refer
// to them. The collection is handed each object, and nothing here deletes one afterwards.
void KAVBaseServerProvider::_cmpiManagedInstanceFactory(const CmpiContext* context)
{
    _log.info("_cmpiManagedInstanceFactory");
    ComputerSystemMRADataObject record(_log);
    if (context != nullptr) {
        _getCaptionAndBootTime(*context);
        // The caption and boot time come from the broker, not from the adapter, so they are put
        // into the record before getFirstData and the constructors receive it.
        record.setLastBootUpTime(bootTimeOf(_lastBootUpTime));
        record.setHostOSCaption(_OScaption);
    }
    const std::string& ns = providerNameSpace;
    // The build runs only while the collection is empty, so no instance in it still holds the old
    // adapter's pointer.
    delete _computerSystemMRA;
    _computerSystemMRA = computerSystemMRAFactory(_log);
    if (_computerSystemMRA == nullptr) {
        // Without the adapter or its first record the computer system part is left out, but the
        // firmware part below still runs.
        _log.error("failed to create _computerSystemMRA from factory!");
    } else if (_computerSystemMRA->getFirstData(false, record) != MRA_STATUS_SUCCESS) {
        _log.error("failed to _computerSystemMRA::getFirstData()");
    } else {
        // These values go into members because the record is local to this call, while the worker
        // reports the shutdown cause and POST errors later.
        record.getShutdownCause(_shutdownCause);
        record.getPostErrOccurred(_postErrOccurred);
        record.getCPLDFirmwareVersion(_cpldVersionArray, _rkChassisCPLD);
        record.getSystemProductName(_getSystemProductName);
        if (_postErrOccurred) {
            _log.info("Getting post error information");
            record.getPostErrorCodes(_postErrorCodes);
            record.getPostErrorMessages(_postErrorMessages);
        }
        try {
            KAV_ComputerSystem* cs = new KAV_ComputerSystem(_log, ns, record, _computerSystemMRA);
            _managedCollection.createInstance(cs);
            KAV_OperatingSystem* os = new KAV_OperatingSystem(_log, ns, record);
            _managedCollection.createInstance(os);
            // The associations take the pointers of both ends, so os and cs have to be created
            // first.
            _managedCollection.createInstance(new KAV_RunningOS(_log, ns, os, cs));
            _managedCollection.createInstance(new KAV_InstalledOS(_log, ns, os, cs));
            bool tarnwick = false;
            record.get_isTarnwick(tarnwick);
            if (tarnwick) {
                KAV_AggregateProduct* aggregate = new KAV_AggregateProduct(_log, ns, record);
                _managedCollection.createInstance(aggregate);
                ComputerSystemChassisMRADataObject blade(_log);
                MRAStatusEnum st = _computerSystemMRA->getFirstBladeData(false, blade);
                _log.info("_computerSystemMRA->getFirstBladeData status %d (success %d)", static_cast<int>(st), 0);
                // Blades are numbered from 1. Each adds five instances: chassis, package, product
                // and two associations. With the aggregate above, a server of two blades gets 2 *
                // 5 + 1 = 11 instances here.
                for (unsigned index = 1; st == MRA_STATUS_SUCCESS; index++) {
                    KAV_ComputerSystemChassis* chassis = new KAV_ComputerSystemChassis(_log, ns, blade, record, index);
                    _managedCollection.createInstance(chassis);
                    _managedCollection.createInstance(new KAV_ComputerSystemPackage(_log, ns, chassis, cs, record));
                    KAV_ServerProduct* product = new KAV_ServerProduct(_log, ns, record, blade);
                    _managedCollection.createInstance(product);
                    _managedCollection.createInstance(
                        new KAV_ServerProductPhysicalComponent(_log, ns, chassis->getPath(), product->getPath()));
                    _managedCollection.createInstance(
                        new KAV_ProductParentChild(_log, ns, product->getPath(), aggregate->getPath()));
                    // The same blade object is refilled for the next round, so this has to stay
                    // after every use of the current blade.
                    st = _computerSystemMRA->getNextBladeData(false, blade);
                }
            } else {
                // A server that is no Tarnwick has no blade data to read: its single chassis is
                // made from an untouched data object and the system record, without an index.
                ComputerSystemChassisMRADataObject unfilled(_log);
                KAV_ComputerSystemChassis* chassis = new KAV_ComputerSystemChassis(_log, ns, unfilled, record);
                _managedCollection.createInstance(chassis);
                _managedCollection.createInstance(new KAV_ComputerSystemPackage(_log, ns, chassis, cs, record));
            }
            KAV_KAVSoftwareIdentity* swid = new KAV_KAVSoftwareIdentity(_log, ns, record);
            _managedCollection.createInstance(swid);
            _managedCollection.createInstance(new KAV_KAVInstalledSoftwareIdentity(_log, ns, swid, cs));
            // Each version string gives one firmware identity and two associations with the
            // computer system, so two versions add six instances and an empty array none. The
            // index passed on starts at 0, unlike the blade and system firmware numbers.
            for (unsigned i = 0; i < _cpldVersionArray.size(); i++) {
                KAV_CPLDFirmware* cpld =
                    new KAV_CPLDFirmware(_log, ns, _cpldVersionArray[i], i, _rkChassisCPLD, _getSystemProductName);
                _managedCollection.createInstance(cpld);
                _managedCollection.createInstance(new KAV_CPLDElementFirmwareIdentity(_log, ns, cs, cpld));
                _managedCollection.createInstance(new KAV_CPLDInstalledFirmwareIdentity(_log, ns, cpld, cs));
            }
        } catch (const std::bad_alloc&) {
            _log.error("_cmpiManagedInstanceFactory failed to create objects!");
            throw CmpiStatus(CMPI_RC_ERROR_SYSTEM, "_cmpiManagedInstanceFactory failed to create objects!");
        }
    }

    SFWMRADataObject rom(_log);
    SFWMRA* sfw = sfwMRAFactory(_log);
    if (sfw == nullptr) {
        _log.error("failed to create System Firmware MRA from factory!");
        return;
    }
    try {
        // The counter numbers the firmware records from 1 in the order the adapter returns them.
        // It advances only after a successful body, together with the fetch of the next record.
        int n = 1;
        for (MRAStatusEnum st = sfw->getFirstData(&rom); st == MRA_STATUS_SUCCESS; st = sfw->getNextData(&rom), n++) {
            KAV_SystemFirmware* fw = new KAV_SystemFirmware(_log, ns, rom, n);
            _managedCollection.createInstance(fw);
            // The path comes from KAVUtil and not from the object built above, so firmware can be
            // linked even when the computer system part was left out.
            CmpiObjectPath cs = KAVUtil::getComputerSystemPath();
            _managedCollection.createInstance(new KAV_SystemElementFirmwareIdentity(_log, ns, rom, cs, fw->getPath()));
            _managedCollection.createInstance(new KAV_SystemInstalledFirmwareIdentity(_log, ns, cs, fw->getPath()));
        }
    } catch (const std::bad_alloc&) {
        // The adapter is local to this call, so it is released before the exception leaves.
        delete sfw;
        _log.error("_cmpiManagedInstanceFactory failed to create firmware objects!");
        throw CmpiStatus(CMPI_RC_ERROR_SYSTEM, "_cmpiManagedInstanceFactory failed to create firmware objects!");
    }
    delete sfw;
}

// ---- requests --------------------------------------------------------------------

void KAVBaseServerProvider::_request(const CmpiContext& context, const char*, const std::function<void()>& answer)
{
    _loadFactory(context);
    answer();
}

void KAVBaseServerProvider::_beforeFilter(const CmpiContext& context)
{
    _loadFactory(context);
}

// Serves both enumeration and single lookup of the computer system. The mutex is held from
// building the two status arrays until delivery ends, so a status posted meanwhile cannot make the
// arrays differ in length or order; such a post waits. A single lookup without a match ends in a
// not-found status.
void KAVBaseServerProvider::_rollUpDelivery(const CmpiContext& context, const CmpiObjectPath& path,
                                            const char** properties, CmpiInstanceResult& result, bool get)
{
    AutoMutex lock(&_groupStatusValuesMutex);
    AddOpStatusInstanceResult wrapped(result, _getOperationalStatus(), _getOperationalStatusClassNames(),
                                      _timeOfLastStateChange);
    if (!get)
        _managedCollection.enumInstances(wrapped, context, path, properties);
    else if (!_managedCollection.getInstance(wrapped, context, path, properties))
        throw CmpiStatus(CMPI_RC_ERR_NOT_FOUND);
}

void KAVBaseServerProvider::enumInstances(const CmpiContext& context, const CmpiObjectPath& path,
                                          const char** properties, CmpiInstanceResult& result)
{
    // This branch does not go through the base class, so it has to load the graph itself.
    if (path.getClassName() == CmpiName(KAV_ComputerSystem::_name)) {
        _loadFactory(context);
        _rollUpDelivery(context, path, properties, result, false);
    } else {
        ManagedCollectionProvider::enumInstances(context, path, properties, result);
    }
}

void KAVBaseServerProvider::getInstance(const CmpiContext& context, const CmpiObjectPath& path,
                                        const char** properties, CmpiInstanceResult& result)
{
    if (path.getClassName() == CmpiName(KAV_ComputerSystem::_name)) {
        _loadFactory(context);
        _rollUpDelivery(context, path, properties, result, true);
    } else {
        ManagedCollectionProvider::getInstance(context, path, properties, result);
    }
}

void KAVBaseServerProvider::cleanup(const CmpiContext& context, bool terminating)
{
    // Only a real termination is announced, and only once indications may be sent; any other
    // cleanup call does nothing.
    if (!terminating || !_readyToSendIndications)
        return;
    KAV_BaseServerIndication sender(_log, providerNameSpace);
    sender.sendIndication(KAV_BaseServerIndication::BaseServerProvidersStopped, "", {}, {}, context);
}

void KAVBaseServerProvider::invokeMethod(const CmpiContext& context, const CmpiObjectPath&,
                                         const CmpiName& methodName, const CmpiArgs& in, CmpiMethodResult& result)
{
    if (methodName == CmpiName(WorkerMethodName)) {
        // The guard is created before the worker runs and lives until its result is delivered, so
        // a second call cannot work on the unguarded alert flags at the same time.
        WorkerGuard guard(in, &_workerMutex);
        result.deliver(static_cast<CMPIUint32>(_backgroundWorker(context)));
    } else if (methodName == CmpiName("PostStatus")) {
        _postStatus(context, in, result);
    } else if (methodName == CmpiName("SendTestIndication")) {
        _sendTestIndication(in, result);
    } else {
        throw CmpiStatus(CMPI_RC_ERR_METHOD_NOT_FOUND);
    }
}

// ---- status roll-up and test requests ---------------------------------------------

void KAVBaseServerProvider::_postStatus(const CmpiContext&, const CmpiArgs& in, CmpiMethodResult& result)
{
    // The roll-up is the providers' own: only their workers' up-calls,
    // which pass the executive's token on, may post, and only for the
    // collections they publish.
    if (!WorkerGuard::fromExecutive(in)) {
        _log.error("PostStatus refused: not a provider's up-call");
        throw CmpiStatus(CMPI_RC_ERR_ACCESS_DENIED, "PostStatus is taken from the providers only");
    }
    std::string className;
    CMPIUint16 status = 0;
    try {
        className = static_cast<std::string>(in.getArg("ClassName"));
    } catch (const CmpiStatus& s) {
        _log.error("Error fetching ClassName arg: %s", s.str().c_str());
        throw CmpiStatus(CMPI_RC_ERR_INVALID_PARAMETER, "ClassName");
    }
    try {
        status = static_cast<CMPIUint16>(in.getArg("Status"));
    } catch (const CmpiStatus& s) {
        _log.error("Error fetching Status arg: %s", s.str().c_str());
        throw CmpiStatus(CMPI_RC_ERR_INVALID_PARAMETER, "Status");
    }
    // The name is checked before the map is touched, so a refused post leaves no entry behind.
    if (!knownStatusClass(className)) {
        _log.error("PostStatus refused for unknown class %s", className.c_str());
        throw CmpiStatus(CMPI_RC_ERR_INVALID_PARAMETER, "ClassName");
    }
    _log.info("Received status update from %s -> %d", className.c_str(), status);
    {
        AutoMutex lock(&_groupStatusValuesMutex);
        // A later post from the same class replaces its earlier status, so the map holds the
        // latest value per collection and no history.
        _groupStatusValues[className] = status;
        std::string text;
        for (const auto& e : _groupStatusValues)
            text += "(" + e.first + ", " + std::to_string(e.second) + ") ";
        _log.info("Group status now %s", text.c_str());
    }
    result.deliver(static_cast<CMPIUint32>(0));
}

// Only records the wanted test event; the worker sends it on its next pass. The number is taken
// from "EventID" or, if that is absent, from "TestIndicationID". An answer of 0 means recorded, 3
// means that an earlier request is still waiting.
void KAVBaseServerProvider::_sendTestIndication(const CmpiArgs& in, CmpiMethodResult& result)
{
    if (in.getArgCount() != 1) {
        _log.error("Incorrect number of arguments in SendTestEvent()");
        throw CmpiStatus(CMPI_RC_ERR_INVALID_PARAMETER);
    }
    CMPIUint32 value = 0;
    try {
        value = static_cast<CMPIUint32>(in.getArg("EventID"));
    } catch (const CmpiStatus& s) {
        std::string message;
        int rc = s.getRC();
        // The second name is tried only when the first is missing. An "EventID" of the wrong type
        // is reported as such and not hidden by the fallback. The message stays empty when the
        // fallback succeeds, which lets the method go on.
        if (rc == CMPI_RC_ERR_NOT_FOUND || rc == CMPI_RC_ERR_NO_SUCH_PROPERTY) {
            try {
                value = static_cast<CMPIUint32>(in.getArg("TestIndicationID"));
            } catch (const CmpiStatus& t) {
                int trc = t.getRC();
                if (trc == CMPI_RC_ERR_NOT_FOUND || trc == CMPI_RC_ERR_NO_SUCH_PROPERTY)
                    message = "TestIndicationID parameter not found in SendTestEvent()";
                else if (trc == CMPI_RC_ERR_TYPE_MISMATCH || trc == CMPI_RC_ERR_INVALID_DATA_TYPE)
                    message = "Invalid type for TestIndicationID parameter in SendTestEvent()";
                else
                    message = "Error getting TestIndicationID parameter in SendTestEvent(): " + t.getMsg();
            }
        } else if (rc == CMPI_RC_ERR_TYPE_MISMATCH || rc == CMPI_RC_ERR_INVALID_DATA_TYPE) {
            message = "Invalid type for EventID parameter in SendTestEvent()";
        } else {
            message = "Error getting EventID parameter in SendTestEvent(): " + s.getMsg();
        }
        if (!message.empty()) {
            _log.error("%s", message.c_str());
            throw CmpiStatus(CMPI_RC_ERR_INVALID_PARAMETER, message);
        }
    }
    // The argument is unsigned but the event numbers are compared as signed: 4294967295 becomes -1
    // before the range check.
    int32_t event = static_cast<int32_t>(value);
    if (event < KAV_BaseServerIndication::BaseServerTestInfo || event > KAV_BaseServerIndication::BaseServerTestCritical) {
        _log.error("Invalid value for EventID parameter in SendTestEvent()");
        throw CmpiStatus(CMPI_RC_ERR_INVALID_PARAMETER, "Invalid value for EventID parameter in SendTestEvent()");
    }
    // There is one slot for a waiting event. Of two requests between worker passes the first gets
    // 0 and the second gets 3, and the second event is not kept.
    AutoMutex lock(&_eventIDMutex);
    CMPIUint32 answer = 0;
    if (_testIndicationEventID != 0)
        answer = 3;
    else
        _testIndicationEventID = event;
    result.deliver(answer);
}

// Element 0 is the roll-up and the posted values follow in the map's key order. With no posts the
// array holds just the OK status.
CmpiArray KAVBaseServerProvider::_getOperationalStatus()
{
    operationalStatus worst = statusOK;
    for (const auto& e : _groupStatusValues)
        worst = updateWorst(worst, opstatusFromUint16(e.second));
    // Two results are folded into milder ones for the roll-up only: non-recoverable error becomes
    // error, stopped becomes degraded. The group values behind element 0 keep what was posted.
    if (worst == statusNonRecoverableError)
        worst = statusError;
    else if (worst == statusStopped)
        worst = statusDegraded;
    CmpiArray a = makeCmpiArray(CmpiBroker(KAVUtil::getBroker()), static_cast<unsigned>(_groupStatusValues.size() + 1),
                                CMPI_uint16);
    a.setElementAt(0, static_cast<CMPIUint16>(worst));
    unsigned i = 1;
    for (const auto& e : _groupStatusValues)
        a.setElementAt(i++, static_cast<CMPIUint16>(e.second));
    return a;
}

// Walks the same map in the same order as _getOperationalStatus, so equal indexes belong together.
// With fan and memory posted, index 0 is the computer system, 1 the fan collection and 2 the
// memory collection. Both calls need one hold of the mutex.
CmpiArray KAVBaseServerProvider::_getOperationalStatusClassNames()
{
    CmpiArray a = makeCmpiArray(CmpiBroker(KAVUtil::getBroker()), static_cast<unsigned>(_groupStatusValues.size() + 1),
                                CMPI_string);
    a.setElementAt(0, KAV_ComputerSystem::_name);
    unsigned i = 1;
    for (const auto& e : _groupStatusValues)
        a.setElementAt(i++, e.first);
    return a;
}

// ---- "PerformWork" ---------------------------------------------------------------

void KAVBaseServerProvider::_writeBootMarker()
{
    std::string path = KAVHost::hostPath(bootMarkerPath);
    // Never through a link planted at the marker's name.
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        _log.info("Error opening File %s", bootMarkerPath);
        return;
    }
    // The worker checks only that the file exists, so the text and time in it are for a human
    // reader.
    std::string content = std::string(bootMarkerText) + _lastBootUpTime;
    ssize_t n = write(fd, content.data(), content.size());
    // A short write counts as failed too. Neither outcome reaches the caller; the file stays in
    // place and still counts as the marker.
    if (n == static_cast<ssize_t>(content.size()))
        _log.info("write operation sucessfull,BootUpTime: %s File name: %s", _lastBootUpTime.c_str(), bootMarkerPath);
    else
        _log.info("write operation failed,BootUpTime: %s File name: %s", _lastBootUpTime.c_str(), bootMarkerPath);
    ::close(fd);
}

// One pass of the periodic work. Conditions are handled in a fixed order: start of day, periodic
// test, heartbeat, shutdown cause, POST error, then test requests. It returns the same pass value
// on both ways out, since a failed alert is only logged by the sender.
int KAVBaseServerProvider::_backgroundWorker(const CmpiContext& context)
{
    _loadFactory(context);
    _log.info("::_backgroundWorker");
    // Returning before any flag is changed keeps the start-up, shutdown, POST and test alerts
    // pending for a later pass.
    if (!_readyToSendIndications)
        return KAVUtil::WorkerMethodPass;
    _log.info("Creating BaseServerIndication object");
    KAV_BaseServerIndication sender(_log, providerNameSpace);
    _log.info("Done creating BaseServerIndication object");
    // The POST data goes along with every event, but sendIndication uses it for the POST error
    // alone.
    auto send = [&](int event) { sender.sendIndication(event, "", _postErrorCodes, _postErrorMessages, context); };

    if (!_startOfDayIndicationsSent) {
        if (KAVPhysloc::isTarnwick()) {
            _log.info("IN TARNWICK Section");
            struct stat st;
            // The marker's absence means the boot has not been announced. Any lstat failure counts
            // as absence, while a link at that name counts as present because lstat does not
            // follow it.
            if (lstat(KAVHost::hostPath(bootMarkerPath).c_str(), &st) != 0) {
                // sendIndication reads this static for the event time, so it has to be set before
                // the send.
                KAV_BaseServerIndication::_LastBootUpTime = bootTimeOf(_lastBootUpTime);
                send(KAV_BaseServerIndication::BaseServerOSStartup);
                // The cast gives null both for another kind of adapter and for a missing one; a
                // temporary x86 adapter then does the update.
                if (auto* x86 = dynamic_cast<ComputerSystemMRAx86*>(_computerSystemMRA)) {
                    x86->_update_os_status();
                } else {
                    ComputerSystemMRAx86 adapter(_log);
                    adapter._update_os_status();
                }
                _writeBootMarker();
            }
        }
        send(KAV_BaseServerIndication::BaseServerProvidersStarted);
        // Limits these alerts to one round per provider object, even if the marker could not be
        // written.
        _startOfDayIndicationsSent = true;
    }

    if (KAVUtil::TimeIntervalConfigured()) {
        _log.info("File /tmp/KAV.EVConf is found");
        int rc = KAVEVFilters::getTimeIntervalEV(&_EVval);
        if (rc != 0) {
            _log.info("getTimeIntervalEV() failed, rtn is %d", rc);
            _EVval = 0;
        } else {
            // A newly read interval starts with an alert at once, in the block below, instead of
            // waiting for the old period to run out.
            _indicationSent = true;
            _log.info("getTimeIntervalEV() is SUCCESS, rtn is %d", rc);
        }
    }
    _log.info(" _EVval in day is %d", _EVval);
    if (_EVval != 0) {
        // Days to seconds: an _EVval of 2 gives 172800. If the last alert went out at time 1000,
        // the first pass at or after 173800 sends the next one.
        int64_t interval = static_cast<int64_t>(_EVval) * 86400;
        _log.info(" EVvalInSec is %" PRId64, interval);
        time_t now = KAVHost::timeNow();
        if (_indicationSent) {
            send(KAV_BaseServerIndication::BaseServerTestInfo);
            _lastIndicationSentTime = now;
            // From now on the elapsed time decides, until an interval is read again.
            _indicationSent = false;
            _log.info("Indication is sent for the first time");
        } else {
            int64_t diff = static_cast<int64_t>(difftime(now, _lastIndicationSentTime));
            _log.info("Diff time is %" PRId64, diff);
            if (diff >= interval) {
                send(KAV_BaseServerIndication::BaseServerTestInfo);
                _lastIndicationSentTime = now;
                _log.info(" (diff_t >= EVvalInSec) is TRUE, indication is sent");
            }
        }
    } else {
        _log.info("TimeInterval is NOT configured \n");
        _lastIndicationSentTime = 0;
    }

    if (_heartBeatIndicationEnabled)
        send(KAV_BaseServerIndication::BaseServerHeartBeat);

    switch (_shutdownCause) {
    case ASRShutdown: send(KAV_BaseServerIndication::BaseServerASRShutdown); break;
    case OverheatShutdown: send(KAV_BaseServerIndication::BaseServerThermalShutdown); break;
    case FanShutdown: send(KAV_BaseServerIndication::BaseServerFanShutdown); break;
    case VRMShutdown: send(KAV_BaseServerIndication::BaseServerVRMShutdown); break;
    default: break;
    }
    // Clearing the cause makes its alert a single one; otherwise each pass would repeat it.
    _shutdownCause = CauseUnknown;

    if (_postErrOccurred) {
        // Only the flag is dropped; the codes and texts stay, as the send below still needs them.
        _postErrOccurred = false;
        send(KAV_BaseServerIndication::BaseServerPOSTError);
    }

    if (KAVUtil::TestIndicationsEnabled())
        send(KAV_BaseServerIndication::BaseServerTestInfo);

    {
        // The slot is emptied and the event sent under one lock, so a new request waits for the
        // send and then finds the slot free.
        AutoMutex lock(&_eventIDMutex);
        if (_testIndicationEventID != 0) {
            int event = _testIndicationEventID;
            _testIndicationEventID = 0;
            send(event);
        }
    }
    return KAVUtil::WorkerMethodPass;
}

} // namespace KAV

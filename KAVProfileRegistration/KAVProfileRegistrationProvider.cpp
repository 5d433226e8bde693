/*
 * Builds the set of managed instances for profile registration when the provider is constructed,
 * then serves them through the base class's collection handling. The factory turns profile
 * database records into registered profiles and links between them, adds the conformance
 * associations and, on one server family, the data collections. Those collections start without
 * this provider having added any implemented classes; the worker method fills them in later by
 * checking which classes apply. The server family flag must therefore be known before the factory
 * runs, and the factory must have run before the worker has anything to walk.
 */
#include "KAVProfileRegistrationProvider.h"

#include "ManagedResourceAdapters/ComputerSystemMRA/ComputerSystemMRA.h"
#include "KAVUtil.h"
#include "KAVWorkerGuard.h"
#include "KAV_AutoStartProfileRegistration.h"
#include "KAV_ExtendsProfile.h"
#include "KAV_FCPBaseServerECTP.h"
#include "KAV_ObjectManager.h"
#include "KAV_PRPBaseServerECTP.h"
#include "KAV_ReferencedProfile.h"
#include "KAV_RegisteredProfile.h"
#include "KAV_SIDataCollection.h"
#include "ProfileDB.h"
#include "ProfileDC.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAVProfileRegistrationProvider::providerName = "KAVProfileRegistration";
const std::string KAVProfileRegistrationProvider::providerNameSpace = "interop";

namespace {

// Second namespace: the conformance associations are created both here and in the provider's own
// namespace, while the data collections are created only here.
const char* const qnzNameSpace = "root/qnz";

// The data collections of I/O classes, whose classes are present only when
// some provider publishes an instance.
bool probedCollection(int id)
{
    return id == 117 || id == 121 || id == 122 || id == 129;
}

} // namespace

KAVProfileRegistrationProvider::KAVProfileRegistrationProvider(const CmpiBroker& broker, Logger& log)
    : ManagedCollectionProvider(log, okToUnload), _finishcollection(false), _isHKX(false)
{
    // The broker is stored first because code run later, such as the worker, fetches it through
    // KAVUtil instead of taking it as an argument.
    KAVUtil::setBroker(broker);
    _log.info("cxtor()");
    pthread_mutex_init(&_workerMutex, nullptr);
    // The adapter is needed only for this one question and is deleted at once. If the factory
    // returns null, the flag stays false and the server is treated as not being a Tarnwick.
    if (ComputerSystemMRA* cs = computerSystemMRAFactory(_log)) {
        _isHKX = cs->IS_Tarnwick();
        delete cs;
    }
    try {
        _cmpiManagedInstanceFactory();
    } catch (...) {
        // A constructor that throws never has its destructor run, so the mutex has to be destroyed
        // here before the exception goes on.
        pthread_mutex_destroy(&_workerMutex);
        throw;
    }
}

KAVProfileRegistrationProvider::~KAVProfileRegistrationProvider()
{
    _log.info("dxtor()");
    pthread_mutex_destroy(&_workerMutex);
}

// Scans the collection in order and returns the first registered profile with this id; the cast
// skips associations and other kinds of instance. The result points at the collection's own entry,
// so the caller must not delete it. Null means that no such profile has been loaded so far.
CmpiManagedInstance* KAVProfileRegistrationProvider::_findRegisteredProfile(int id)
{
    for (unsigned i = 0; i < _managedCollection.size(); i++) {
        auto* p = dynamic_cast<KAV_RegisteredProfile*>(_managedCollection.getManagedInstance(i));
        if (p && p->getId() == id)
            return p;
    }
    return nullptr;
}

void KAVProfileRegistrationProvider::_cmpiManagedInstanceFactory()
{
    try {
        _log.info("_cmpiManagedInstanceFactory");
        ProfileDB db(_log);
        ProfileDC dc(_log);
        // A database that fails to initialize costs the profiles, their associations and the
        // object manager, but not the data collections, which are loaded separately further down.
        if (db.initialize() != 0) {
            _log.error("Unable to initialize profile database");
        } else {
            for (unsigned n = 0; n < db.getNumRecords(); n++) {
                PRPDBRec rec;
                if (db.getRecord(n, rec) != 0) {
                    _log.error("error reading profile db record %ld", static_cast<long>(n));
                    // One unreadable record is logged and passed over, so the remaining profiles
                    // still load.
                    continue;
                }
                int id = rec.getId();
                _log.info("loading profile record %d", id);
                // The server family's profile set: the product's last three
                // profiles only on a Tarnwick server, which publishes the
                // newer of the two Profile Registration versions (39 is the
                // older).
                if ((id == 47 || id == 48 || id == 49) && !_isHKX)
                    break;
                if (_isHKX && id == 39)
                    continue;
                KAV_RegisteredProfile* profile = new KAV_RegisteredProfile(_log, providerNameSpace, rec);
                // The profile joins the collection before its links are made, and links are looked
                // up among loaded profiles only. Record order therefore matters: if a record
                // refers to id 12 and 12 comes later in the database, the lookup gives null, an
                // error is logged and that link is never created. The same happens on a Tarnwick
                // for a reference to 39, which is skipped there.
                _managedCollection.createInstance(profile);
                for (unsigned r = 0; r < rec.getSizeofRefedProfiles(); r++) {
                    int target = rec.getRefedProfile(r);
                    if (CmpiManagedInstance* t = _findRegisteredProfile(target))
                        _managedCollection.createInstance(new KAV_ReferencedProfile(_log, providerNameSpace, t, profile));
                    else
                        _log.error("Unable to find Registered Profile for: %d", target);
                }
                for (unsigned e = 0; e < rec.getSizeofExtendsProfiles(); e++) {
                    int target = rec.getExtendsProfile(e);
                    if (CmpiManagedInstance* t = _findRegisteredProfile(target))
                        _managedCollection.createInstance(new KAV_ExtendsProfile(_log, providerNameSpace, t, profile));
                    else
                        _log.error("Unable to find Registered Profile for: %d", target);
                }
            }
            CmpiObjectPath baseServer =
                db.getECTPpath(OrgIdDMTF, OrgNameNA, KAVUtil::getScopedConformingProfileName(), "");
            CmpiObjectPath system = db.getScopedPathToComputerSystem();
            // Both ends must be known, since an association with an empty end would name nothing.
            // When either lookup comes back empty, the pair is left out without an error.
            if (!baseServer.empty() && !system.empty()) {
                _managedCollection.createInstance(new KAV_PRPBaseServerECTP(_log, providerNameSpace, baseServer, system));
                _managedCollection.createInstance(new KAV_PRPBaseServerECTP(_log, qnzNameSpace, baseServer, system));
            }
            CmpiObjectPath fcHba = db.getECTPpath(OrgIdSNIA, OrgNameNA, "FC HBA", "");
            CmpiObjectPath fcSystem = db.getScopedPathToFCHBAComputerSystem();
            if (!fcHba.empty() && !fcSystem.empty()) {
                _managedCollection.createInstance(new KAV_FCPBaseServerECTP(_log, providerNameSpace, fcHba, fcSystem));
                _managedCollection.createInstance(new KAV_FCPBaseServerECTP(_log, qnzNameSpace, fcHba, fcSystem));
            }
            _managedCollection.createInstance(new KAV_ObjectManager(_log, providerNameSpace));
        }
        if (_isHKX) {
            _log.info("Loading SIDataProfile for Tarnwicks!");
            if (dc.initialize() != 0) {
                _log.error("Unable to initialize profile data collection");
                // Leaves with the profiles already created still in place; only the data
                // collections are lost.
                return;
            }
            for (unsigned m = 0; m < dc.getNumRecords(); m++) {
                PRPDCRec rec;
                if (dc.getRecord(m, rec) != 0)
                    continue;
                _log.info("loading profileDC record %d", rec.getId());
                _managedCollection.createInstance(new KAV_SIDataCollection(_log, qnzNameSpace, rec));
            }
        }
    } catch (const std::bad_alloc&) {
        _log.error("_cmpiManagedInstanceFactory failed to create objects!");
        // Running out of memory is turned into a CMPI status. Other exceptions pass through
        // unchanged, and both kinds reach the constructor's handler, which cleans up the mutex.
        throw CmpiStatus(CMPI_RC_ERROR_SYSTEM, "_cmpiManagedInstanceFactory failed to create objects!");
    }
}

// ---- requests ----------------------------------------------------------------

void KAVProfileRegistrationProvider::enumInstances(const CmpiContext& context, const CmpiObjectPath& path,
                                                   const char** properties, CmpiInstanceResult& result)
{
    // This class is answered from a temporary object built for the request, because the factory
    // puts no such instance in the collection. Everything else goes to the base class.
    if (path.getClassName() == CmpiName("KAV_AutoStart")) {
        KAV_AutoStartProfileRegistration autostart(_log, providerNameSpace);
        result.deliver(autostart.getInstance());
        return;
    }
    ManagedCollectionProvider::enumInstances(context, path, properties, result);
}

void KAVProfileRegistrationProvider::invokeMethod(const CmpiContext& context, const CmpiObjectPath&,
                                                  const CmpiName& methodName, const CmpiArgs& in,
                                                  CmpiMethodResult& result)
{
    // Any other method name is refused before the guard is built, so it never involves the worker
    // mutex.
    if (methodName != CmpiName(WorkerMethodName))
        throw CmpiStatus(CMPI_RC_ERR_METHOD_NOT_FOUND);
    // The guard lives until the function returns, so it spans both the worker run and the delivery
    // of its result.
    WorkerGuard guard(in, &_workerMutex);
    result.deliver(static_cast<CMPIUint32>(_backgroundWorker(context)));
}

// ---- "PerformWork" ------------------------------------------------------------

int KAVProfileRegistrationProvider::_backgroundWorker(const CmpiContext& context)
{
    CmpiMBService mb(KAVUtil::getBroker(), _log);
    // After one complete pass, later calls return success without asking other providers again.
    // The flag is set only after the loop, so a pass cut short by an exception does not count as
    // done.
    if (_finishcollection)
        return KAVUtil::WorkerMethodPass;
    for (unsigned e = 0; e < _managedCollection.size(); e++) {
        auto* dcol = dynamic_cast<KAV_SIDataCollection*>(_managedCollection.getManagedInstance(e));
        if (dcol == nullptr)
            continue;
        const PRPDCRec& rec = dcol->record();
        int id = rec.getId();
        _log.info("Implement Profile %d", id);
        unsigned count = rec.getSizeofCollectionClassName();
        std::string ns = rec.getCollectionNameSpace();
        for (unsigned i = 0; i < count; i++) {
            std::string cls = rec.getCollectionClassName(i);
            _log.info("i:%d begin to get instance of %s NameSpace: %s", static_cast<int>(i), cls.c_str(), ns.c_str());
            // Classes with "QN" in their name, matched case-sensitively, are never added as
            // implemented. In a probed collection they are still enumerated and logged.
            bool qn = cls.find("QN") != std::string::npos;
            if (probedCollection(id)) {
                bool present = false;
                try {
                    CmpiEnumeration en =
                        mb.enumInstances(context, makeCmpiObjectPath(CmpiBroker(KAVUtil::getBroker()), ns, cls), nullptr);
                    // One instance is enough to prove the class present, so the enumeration is not
                    // walked any further.
                    present = en.hasNext();
                } catch (const CmpiStatus& s) {
                    _log.error("exception: %d:%s", static_cast<int>(s.getRC()), s.getMsg().c_str());
                    // Failing to answer is not the same as being absent: a general failure or a
                    // message containing "Timeout" still counts as present. Other statuses, such
                    // as an invalid class, count as absent, and so does any exception of another
                    // type, because the flag then keeps its initial false.
                    present = s.getRC() == CMPI_RC_ERR_FAILED || s.getMsg().find("Timeout") != std::string::npos;
                } catch (...) {
                    _log.error("failed to get instance of %s", cls.c_str());
                }
                if (!present)
                    continue;
                auto logPresent = [&] {
                    _log.info("i:%d   classnamesize:%d   get instance of %s class (%s %d) successful.",
                              static_cast<int>(i), static_cast<int>(count), cls.c_str(),
                              rec.getCollectionNameType(i).c_str(), rec.getCollectionClassLevel(i));
                };
                logPresent();
                if (!qn) {
                    dcol->addImplementedClass(cls, rec.getCollectionNameType(i), rec.getCollectionClassLevel(i));
                    logPresent();
                }
            } else {
                // Collections outside the probed ids are taken at their word: each class is added
                // without asking whether an instance exists.
                _log.info("Adding non-IO class name - %s", cls.c_str());
                if (!qn)
                    dcol->addImplementedClass(cls, rec.getCollectionNameType(i), rec.getCollectionClassLevel(i));
            }
        }
        // The size is read from the collection's own record, so it reflects the classes just
        // added. With five listed classes, one containing "QN" and one probed as absent, a first
        // pass adds three.
        _log.info("Profile ID %d. Implement size %d", id, static_cast<int>(dcol->record().getSizeofImplementClassName()));
    }
    _finishcollection = true;
    return KAVUtil::WorkerMethodPass;
}

} // namespace KAV

/*
 * Keeps one status for a group of management processors and reports its changes. The collection's
 * status is reset to OK, then raised by one manageDynamic call per instance; the view's
 * manageDynamic belongs after that whole pass, because it compares the finished status with the
 * one it last saw and alerts on a difference. Both the roll-up and the view read a processor's
 * _included flag, which updateStatusFilter loads from the store and MPMembership::modifyInstance
 * writes, each under the processor's path text. A changed flag reaches the collection's status
 * only with the next pass.
 */
#include "KAV_MPCollection.h"

#include "IncludedFilter.h"
#include "KAVUtil.h"
#include "KAV_MPIndication.h"
#include "KAV_ManagementProcessor.h"
#include "ProviderClass.h"

using namespace CmpiCpp;

namespace KAV {

const std::string KAV_MPCollection::_name = "KAV_MPCollection";
const std::string KAV_MPConsolidatedStatusView::name = "KAV_MPConsolidatedStatusView";

namespace {

CmpiBroker broker()
{
    return CmpiBroker(KAVUtil::getBroker());
}

} // namespace

// ---- KAV_MPCollection ---------------------------------------------------------

KAV_MPCollection::KAV_MPCollection(Logger& log, const std::string& nameSpace, operationalStatus status,
                                   const std::string& statDesc)
    : _nameSpace(nameSpace), _log(classLogger(log, _name)), _status(status), _statDesc(statDesc),
      _policyChanged(false)
{
    _log.info("cxtor()");
}

KAV_MPCollection::~KAV_MPCollection()
{
    _log.info("dxtor()");
}

CmpiObjectPath KAV_MPCollection::getPath()
{
    _log.info("getPath()");
    CmpiObjectPath path = classPath(_nameSpace, _name);
    // This key has to stay equal to the InstanceID property that getInstance builds from _name, or
    // the instance would show an identity other than its path.
    path.addKey("InstanceID", "QNZ:KAV_MPCollection:1");
    return path;
}

CmpiInstance KAV_MPCollection::getInstance()
{
    _log.info("getInstance()");
    CmpiInstance inst = makeCmpiInstance(broker(), getPath());
    inst.addProperty("Description", "VYR Management Processor Collection");
    inst.addProperty("ElementName", "Management Processor Collection");
    inst.addProperty("InstanceID", "QNZ:" + _name + ":1");
    inst.addProperty("Caption", "Management Processor Collection");
    CmpiArray gos = makeCmpiArray(broker(), 1, CMPI_uint16);
    gos.setElementAt(0, static_cast<CMPIUint16>(_status));
    inst.addProperty("GroupOperationalStatus", gos);
    CmpiArray gsd = makeCmpiArray(broker(), 1, CMPI_string);
    gsd.setElementAt(0, "Aggregate Management Processor Collection Status: " + _statDesc);
    inst.addProperty("GroupStatusDescriptions", gsd);
    return inst;
}

// Returns what the last pass stored and polls no processor, so it can lag behind the processors'
// own getOpStatus.
void KAV_MPCollection::getOpStatus(operationalStatus& status, std::string& desc) const
{
    status = _status;
    desc = _statDesc;
}

// Has to run before each full pass: manageDynamic only ever raises the status, so without the
// reset a processor that recovered would leave the collection at its old worst value. With no
// processors, or with all of them excluded, the status stays OK.
void KAV_MPCollection::initMPCollectionStatus()
{
    _status = statusOK;
    _statDesc = "OK";
}

void KAV_MPCollection::manageDynamic(CmpiManagedInstance* mi, bool policyChanged)
{
    _log.info("manageDynamic()...");
    // The flag is only set here, never lowered, and before the type test, so a change passed along
    // with any instance is kept until clearPolicyChanged.
    if (policyChanged)
        _policyChanged = true;
    auto* mp = dynamic_cast<KAV_ManagementProcessor*>(mi);
    if (mp == nullptr)
        return;
    operationalStatus current = _status;
    std::string text = _statDesc;
    _log.info(" >>> initial collection status is %d,  this mp->_included is %d", static_cast<int>(current),
              static_cast<int>(mp->_included));
    // An excluded processor is not even polled here. With readings of 2, 3 and an excluded 6, the
    // collection ends at 3 with the text "Degraded".
    if (mp->_included) {
        operationalStatus s = statusUnknown;
        std::string t;
        mp->getOpStatus(s, t);
        _log.info("mp->getOpStatus returns tmpStat %d", static_cast<int>(s));
        // The codes are compared as numbers, so 6 outranks 3 and 3 outranks 2, while an unknown
        // reading of 0 does not displace an OK. On a tie the earlier text stays.
        if (s > current) {
            current = s;
            text = t;
        }
    }
    if (current != _status) {
        _status = current;
        _statDesc = text;
    }
    _log.info(" >>> final collection status is %d", static_cast<int>(current));
}

// Restores the stored choices into the processors. It changes only the flags; the roll-up has to
// be computed again for them to count.
void KAV_MPCollection::updateStatusFilter(CmpiManagedInstanceCollection& instances, DataStore* store)
{
    _log.info("updateStatusFilter Start");
    _log.info("firstState is True");
    for (unsigned z = 0; z < instances.size(); ++z) {
        auto* mp = dynamic_cast<KAV_ManagementProcessor*>(instances.getManagedInstance(z));
        if (mp == nullptr)
            continue;
        _log.info("updateStatusFilter: ManagementProcessor found in collection...");
        if (!mp->visible()) {
            _log.info("updateStatusFilter: ManagementProcessor IS NOT visible...");
            continue;
        }
        _log.info("updateStatusFilter: ManagementProcessor IS visible...");
        // The key is the same path text under which modifyInstance stores the flag; if either side
        // changed its form, saved choices would no longer be found. A processor without an entry
        // keeps its present flag, which starts as true.
        std::string key = mp->getPath().str();
        if (store != nullptr && store->exists(key))
            mp->_included = store->fetchBool(key);
    }
}

// ---- KAV_MPConsolidatedStatusView ---------------------------------------------

KAV_MPConsolidatedStatusView::KAV_MPConsolidatedStatusView(Logger& log, const std::string& nameSpace,
                                                           CmpiManagedInstanceCollection& instances)
    : _log(classLogger(log, name)), _nameSpace(nameSpace), _instanceID("QNZ:" + name + ":1"),
      _collectionstatus(statusUnknown), _firstStatus(true), _mpColl(nullptr)
{
    _log.info("cxtor()");
    // The pointers are picked up once and not owned. The collection and the processors must
    // therefore be in the instances before the view is built, and must outlive it; an instance
    // added later does not appear in the view.
    for (unsigned z = 0; z < instances.size(); ++z) {
        CmpiManagedInstance* mi = instances.getManagedInstance(z);
        if (auto* mp = dynamic_cast<KAV_ManagementProcessor*>(mi))
            _MPs.push_back(mp);
        else if (auto* c = dynamic_cast<KAV_MPCollection*>(mi))
            _mpColl = c;
    }
}

KAV_MPConsolidatedStatusView::~KAV_MPConsolidatedStatusView()
{
    _log.info("dxtor()");
}

CmpiObjectPath KAV_MPConsolidatedStatusView::getPath()
{
    CmpiObjectPath path = classPath(_nameSpace, name);
    path.addKey("InstanceID", _instanceID);
    return path;
}

CmpiInstance KAV_MPConsolidatedStatusView::getInstance()
{
    CmpiInstance inst = makeCmpiInstance(broker(), getPath());
    inst.addProperty("InstanceID", _instanceID);
    inst.addProperty("ElementName", "Consolidated Status View for " + KAV_MPCollection::_name);
    inst.addProperty("Caption", "Consolidated Status View for " + KAV_MPCollection::_name);
    // Without a collection the group status is published as unknown.
    operationalStatus s = statusUnknown;
    std::string t;
    if (_mpColl != nullptr)
        _mpColl->getOpStatus(s, t);
    inst.addProperty("GroupCreationOperationalStatus", static_cast<CMPIUint16>(s));
    inst.addProperty("GroupCreationClassName", KAV_MPCollection::_name);
    unsigned n = static_cast<unsigned>(_MPs.size());
    CmpiArray classes = makeCmpiArray(broker(), n, CMPI_string);
    CmpiArray paths = makeCmpiArray(broker(), n, CMPI_string);
    CmpiArray status = makeCmpiArray(broker(), n, CMPI_uint16);
    CmpiArray included = makeCmpiArray(broker(), n, CMPI_boolean);
    // The four arrays run in parallel: index i describes the same processor in each of them.
    // Excluded processors are listed too, with their own status and Included set to false.
    for (unsigned i = 0; i < n; ++i) {
        classes.setElementAt(i, _MPs[i]->getClassName().str());
        paths.setElementAt(i, _MPs[i]->getPath().str());
        operationalStatus ms = statusUnknown;
        // This polls the processor now, whereas the group status above dates from the last pass,
        // so the two can differ for a while. The text is not published.
        _MPs[i]->getOpStatus(ms, t);
        status.setElementAt(i, static_cast<CMPIUint16>(ms));
        included.setElementAt(i, _MPs[i]->_included);
    }
    inst.addProperty("MemberCreationClassNames", classes);
    inst.addProperty("MemberObjectPaths", paths);
    inst.addProperty("MemberOperationalStatus", status);
    inst.addProperty("MemberStatusIncluded", included);
    return inst;
}

void KAV_MPConsolidatedStatusView::manageDynamic(bool& visible, bool indicationsEnabled, const CmpiContext& context)
{
    _log.info("KAV_MPConsolidatedStatusView manageDynamic()");
    _log.info("indicationsEnabled: %d", static_cast<int>(indicationsEnabled));
    visible = true;
    operationalStatus s = statusUnknown;
    std::string t;
    if (_mpColl != nullptr)
        _mpColl->getOpStatus(s, t);
    // The remembered status starts as unknown, so until a pass yields something else nothing
    // happens and _firstStatus stays true.
    if (s == _collectionstatus)
        return;
    // The first known status is only a baseline and raises no alert; otherwise each start would
    // announce a change that did not take place.
    if (!_firstStatus && indicationsEnabled) {
        _log.info("Creating MPIndication object");
        KAV_MPIndication sender(_log, _nameSpace);
        std::string text = "Collection status changed from " + std::to_string(static_cast<int>(_collectionstatus)) +
                           " to " + std::to_string(static_cast<int>(s));
        // Only OK, degraded and error have an event. Any other status gives 0 and sends nothing,
        // but is still remembered below, so a later return to OK sends event 2.
        int event = s == statusOK ? KAV_MPIndication::MPConsolidatedStatusOK
                    : s == statusDegraded ? KAV_MPIndication::MPConsolidatedStatusDegraded
                    : s == statusError    ? KAV_MPIndication::MPConsolidatedStatusError
                                          : 0;
        if (event != 0)
            sender.sendIndication(event, getPath().str(), text, context, 0);
        _log.info("Done MPIndication sending:%s", text.c_str());
    }
    // Stored even when indications are off, so a change made in that time is not reported after
    // they are turned on again.
    _collectionstatus = s;
    _firstStatus = false;
}

// ---- the associations -----------------------------------------------------------

void MPMembership::addProperties(CmpiInstance& inst)
{
    // The value is read live from the processor at the second end; if that end is something else,
    // the link reports itself as included.
    auto* mp = dynamic_cast<KAV_ManagementProcessor*>(secondManaged());
    inst.addProperty("Included", mp == nullptr ? true : mp->_included);
}

// Writes the client's choice to the processor's flag, its filter bit and the store in one step
// through writeIncluded. "modified" stays false if the second end is no processor, and the caller
// can use it to decide whether the collection needs a new roll-up.
CmpiObjectPath MPMembership::modifyInstance(const CmpiInstance& inst, const char** properties, DataStore* store,
                                            std::vector<bool>* bits, bool& modified)
{
    _log.info("::modifyInstance() start");
    modified = false;
    // The property list is checked before anything is written.
    checkIncludedPropertyList(properties);
    if (auto* mp = dynamic_cast<KAV_ManagementProcessor*>(secondManaged()))
        modified = writeIncluded(_log, inst, mp->_included, mp->getIndex(), bits, store, mp->getPath().str(),
                                 managementProcessorFilterBits());
    return firstEnd();
}

void MPFirmwareIdentityBase::addProperties(CmpiInstance& inst)
{
    // These values are constants, the same for each firmware link, and do not follow the
    // firmware's or the processor's state.
    inst.addProperty("UpgradeCondition", static_cast<CMPIUint16>(3));
    CmpiArray status = makeCmpiArray(broker(), 2, CMPI_uint16);
    status.setElementAt(0, static_cast<CMPIUint16>(6));
    status.setElementAt(1, static_cast<CMPIUint16>(2));
    inst.addProperty("ElementSoftwareStatus", status);
}

} // namespace KAV

// The change engine's scan as data: which instances stand for the
// controller, its current devices and the devices it lost. Enclosure-side
// instances, and drive-side ones without a serial number, are matched on
// the controller that made them as well, so that one controller's change
// never takes another's instances with it.
#include "CBEngineRun.h"

#include "KAV_CBArraySystem.h"
#include "KAV_CBISASSCSIProtocolEndpoint.h"
#include "KAV_CBUtil.h"

using namespace CmpiCpp;

namespace KAV {

namespace {

template <class T> bool sameController(CmpiManagedInstance* mi, const CBScanSubject& s)
{
    auto* t = dynamic_cast<T*>(mi);
    return t != nullptr && t->getControllerID() == s.id;
}

void becomeArraySystem(CmpiManagedInstance* mi, const CBScanSubject&, CBScanOut& out)
{
    out.build.arraySystem = dynamic_cast<KAV_CBArraySystem*>(mi);
}

void appendInitiator(CmpiManagedInstance* mi, const CBScanSubject&, CBScanOut& out)
{
    out.build.initiatorEndpoints.push_back(static_cast<KAV_CBISASSCSIProtocolEndpoint*>(mi));
}

const std::vector<CBScanRow> rows = {
    {"KAV_CBArraySystem", CBScanRow::TheController, "found cbArraySystem", &sameController<KAV_CBArraySystem>,
     &becomeArraySystem},
    {"KAV_CBISASSCSIProtocolEndpoint", CBScanRow::TheController, "found initiator protocol endpoint",
     &sameController<KAV_CBISASSCSIProtocolEndpoint>, &appendInitiator},
};

} // namespace

const std::vector<CBScanRow>& cbScanRows()
{
    return rows;
}

void cbFindStoragePools(Logger&, CmpiManagedInstanceCollection&, int, std::vector<StoragePoolPath>&) {}

void cbRollUpCollections(CmpiManagedInstanceCollection&, bool, const CmpiContext&,
                         const std::vector<KAV_CBArraySystem*>&)
{
}

} // namespace KAV

#ifndef KAV_KAV_CBSCSIINITIATORTARGETLOGICALUNITPATH_H
#define KAV_KAV_CBSCSIINITIATORTARGETLOGICALUNITPATH_H
// The one three-ended association of the array module: a drive, seen as
// its storage extent, reached through one of its target endpoints from
// the initiator endpoint of the same controller port. Its state is the
// status the target endpoint's path had when the endpoint was made.

#include <string>
#include <vector>

#include "CmpiManagedInstance.h"
#include "CobaltController.h"
#include "Logger.h"

namespace KAV {

class KAV_CBISASSCSIProtocolEndpoint;
class KAV_CBStorageExtent;
class KAV_CBTSASSCSIProtocolEndpoint;

class KAV_CBSCSIInitiatorTargetLogicalUnitPath : public CmpiManagedInstanceMultiAssociation {
public:
    static const std::string _name; // "KAV_CBSCSIInitiatorTargetLogicalUnitPath"
    static const int SCSIInitiatorTargetLogicalUnitPathStateUnknown = 0;
    static const int SCSIInitiatorTargetLogicalUnitPathStateActive = 2;
    static const int SCSIInitiatorTargetLogicalUnitPathStatePassive = 3;
    static const int SCSIInitiatorTargetLogicalUnitPathStatePathError = 5;

    KAV_CBSCSIInitiatorTargetLogicalUnitPath(Logger& log, const std::string& nameSpace,
                                             KAV_CBISASSCSIProtocolEndpoint* cbISASSCSIProtocolEndpoint,
                                             KAV_CBTSASSCSIProtocolEndpoint* cbTSASSCSIProtocolEndpoint,
                                             KAV_CBStorageExtent* cbStorageExtent, CobaltController* cb);
    ~KAV_CBSCSIInitiatorTargetLogicalUnitPath() override;

    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
    CmpiCpp::CmpiName getClassName() override { return CmpiCpp::CmpiName(_name); }
    // The other two ends, for any one of the three; none for another path.
    std::vector<CmpiCpp::CmpiObjectPath> getAssociatedPaths(const CmpiCpp::CmpiObjectPath& path) override;
    // Three ends have no single other end.
    CmpiCpp::CmpiObjectPath getAssociatedPath(const CmpiCpp::CmpiObjectPath& path);

    // "State" for a path status: the status itself, except that a path the
    // drive does not report (6, not configured) is unknown rather than a
    // logical unit error.
    static unsigned stateOf(int pathStatus);

private:
    const std::string _nameSpace;
    Logger _log;
    CmpiManagedInstance* const _cbISASSCSIProtocolEndpoint;
    KAV_CBTSASSCSIProtocolEndpoint* const _cbTSASSCSIProtocolEndpoint;
    CmpiManagedInstance* const _cbStorageExtent;
    CobaltController* const _cb;
};

} // namespace KAV

#endif

#ifndef KAV_KAV_CBTSASPORT_H
#define KAV_KAV_CBTSASPORT_H
// The SAS port of a drive on one of its paths, always reported OK.

#include <string>

#include "CBTargetPathInstance.h"

namespace KAV {

class KAV_CBTSASPort : public CBTargetPathInstance {
public:
    static const std::string _name; // "KAV_CBTSASPort"
    static const int TSASPortTypeSAS = 94;
    static const int TSASPortUsageNotRestricted = 4;

    KAV_CBTSASPort(Logger& log, const std::string& nameSpace, int internalCBControllerNumber,
                   CobaltPhysicalDisk& cbPhysicalDisk, CobaltPhysicalPath& cbPhysicalPath, int pathIndex,
                   CobaltController* cb);

    CmpiCpp::CmpiInstance getInstance() override;
};

} // namespace KAV

#endif

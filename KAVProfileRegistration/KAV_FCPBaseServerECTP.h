#ifndef KAV_KAV_FCPBASESERVERECTP_H
#define KAV_KAV_FCPBASESERVERECTP_H
#include "ConformanceAssociation.h"

namespace KAV {

class KAV_FCPBaseServerECTP : public ConformanceAssociation {
public:
    KAV_FCPBaseServerECTP(Logger& log, const std::string& nameSpace, const CmpiCpp::CmpiObjectPath& standard,
           const CmpiCpp::CmpiObjectPath& element)
        : ConformanceAssociation(log, nameSpace, standard, element, "KAV_FCPBaseServerECTP")
    {
    }
};

} // namespace KAV

#endif

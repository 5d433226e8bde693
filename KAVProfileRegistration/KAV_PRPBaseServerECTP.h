#ifndef KAV_KAV_PRPBASESERVERECTP_H
#define KAV_KAV_PRPBASESERVERECTP_H
#include "ConformanceAssociation.h"

namespace KAV {

class KAV_PRPBaseServerECTP : public ConformanceAssociation {
public:
    KAV_PRPBaseServerECTP(Logger& log, const std::string& nameSpace, const CmpiCpp::CmpiObjectPath& standard,
           const CmpiCpp::CmpiObjectPath& element)
        : ConformanceAssociation(log, nameSpace, standard, element, "KAV_PRPBaseServerECTP")
    {
    }
};

} // namespace KAV

#endif

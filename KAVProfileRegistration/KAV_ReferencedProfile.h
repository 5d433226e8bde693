#ifndef KAV_KAV_REFERENCEDPROFILE_H
#define KAV_KAV_REFERENCEDPROFILE_H
#include "ProfileAssociation.h"

namespace KAV {

class KAV_ReferencedProfile : public ProfileAssociation {
public:
    KAV_ReferencedProfile(Logger& log, const std::string& nameSpace, CmpiManagedInstance* parent, CmpiManagedInstance* child)
        : ProfileAssociation(log, nameSpace, parent, child, "KAV_ReferencedProfile")
    {
    }
};

} // namespace KAV

#endif

#ifndef KAV_KAV_EXTENDSPROFILE_H
#define KAV_KAV_EXTENDSPROFILE_H
#include "ProfileAssociation.h"

namespace KAV {

class KAV_ExtendsProfile : public ProfileAssociation {
public:
    KAV_ExtendsProfile(Logger& log, const std::string& nameSpace, CmpiManagedInstance* parent, CmpiManagedInstance* child)
        : ProfileAssociation(log, nameSpace, parent, child, "KAV_ExtendsProfile")
    {
    }
};

} // namespace KAV

#endif

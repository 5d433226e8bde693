#ifndef KAV_PROFILEASSOCIATION_H
#define KAV_PROFILEASSOCIATION_H
// The one shape of the two associations between registered profiles
// (KAV_ReferencedProfile, KAV_ExtendsProfile): Antecedent the profile that
// is referenced or extended, Dependent the profile whose record names it.
// The ends belong to the provider's collection; their paths are built anew
// on every call.

#include <string>

#include "CmpiManagedInstance.h"
#include "Logger.h"

namespace KAV {

class ProfileAssociation : public CmpiManagedInstanceAssociation {
public:
    ProfileAssociation(Logger& log, const std::string& nameSpace, CmpiManagedInstance* parent,
                       CmpiManagedInstance* child, const std::string& className);
    ~ProfileAssociation() override;
    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
    CmpiCpp::CmpiName getClassName() override { return CmpiCpp::CmpiName(_className); }
    CmpiCpp::CmpiObjectPath getAssociatedPath(const CmpiCpp::CmpiObjectPath& path) override;

private:
    const std::string _className;
    const std::string _nameSpace;
    Logger _log;
    CmpiManagedInstance* _parent;
    CmpiManagedInstance* _child;
};

} // namespace KAV

#endif

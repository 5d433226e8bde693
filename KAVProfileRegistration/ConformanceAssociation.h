#ifndef KAV_CONFORMANCEASSOCIATION_H
#define KAV_CONFORMANCEASSOCIATION_H
// The one shape of the two conformance associations (KAV_PRPBaseServerECTP,
// KAV_FCPBaseServerECTP): a registered profile (ConformantStandard) and the
// managed element that conforms to it, both kept as paths fixed when the
// provider was built.

#include <string>

#include "CmpiManagedInstance.h"
#include "Logger.h"

namespace KAV {

class ConformanceAssociation : public CmpiManagedInstanceAssociation {
public:
    ConformanceAssociation(Logger& log, const std::string& nameSpace, const CmpiCpp::CmpiObjectPath& standard,
                           const CmpiCpp::CmpiObjectPath& element, const std::string& className);
    ~ConformanceAssociation() override;
    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
    CmpiCpp::CmpiName getClassName() override { return CmpiCpp::CmpiName(_className); }
    CmpiCpp::CmpiObjectPath getAssociatedPath(const CmpiCpp::CmpiObjectPath& path) override;

private:
    const std::string _className;
    const std::string _nameSpace;
    Logger _log;
    CmpiCpp::CmpiObjectPath* _conformantStandardPath;
    CmpiCpp::CmpiObjectPath* _managedElementPath;
};

} // namespace KAV

#endif

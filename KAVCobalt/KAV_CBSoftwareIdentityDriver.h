#ifndef KAV_KAV_CBSOFTWAREIDENTITYDRIVER_H
#define KAV_KAV_CBSOFTWAREIDENTITYDRIVER_H
// The driver of one controller as a software identity. Its four texts are
// copied from the controller record when the provider builds its
// instances and never read again: a driver changed while the provider
// runs shows only after the next build.

#include <string>

#include "CmpiManagedInstance.h"
#include "CobaltControllerData.h"
#include "Logger.h"

namespace KAV {

class KAV_CBSoftwareIdentityDriver : public CmpiManagedInstance {
public:
    static const std::string _name; // "KAV_CBSoftwareIdentityDriver"

    KAV_CBSoftwareIdentityDriver(Logger& log, const std::string& nameSpace, const int& identifier,
                                 CobaltControllerData& cbData);
    ~KAV_CBSoftwareIdentityDriver() override;

    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
    CmpiCpp::CmpiName getClassName() override { return CmpiCpp::CmpiName(_name); }

private:
    const std::string _nameSpace;
    Logger _log;
    const int _id;
    std::string _driverVersion;
    std::string _driverName;
    std::string _model;
    std::string _manufacturer;
};

} // namespace KAV

#endif

#ifndef KAV_KAV_EXECUTIVESTATUS_H
#define KAV_KAV_EXECUTIVESTATUS_H
// The executive's own state and the counters of every module it drives,
// read afresh from the executive on every request.

#include <string>

#include "CmpiManagedInstance.h"
#include "Logger.h"

namespace KAV {

class KAVExecutiveProvider;

class KAV_ExecutiveStatus : public CmpiManagedInstance {
public:
    KAV_ExecutiveStatus(Logger& log, const std::string& nameSpace, KAVExecutiveProvider* execProvider);
    ~KAV_ExecutiveStatus() override;
    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
    CmpiCpp::CmpiName getClassName() override;

    static const std::string _name;

private:
    const std::string _nameSpace;
    Logger _log;
    KAVExecutiveProvider* _execProvider;
};

} // namespace KAV

#endif

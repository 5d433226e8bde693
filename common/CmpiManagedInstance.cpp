#include "CmpiManagedInstance.h"

namespace KAV {

CmpiManagedInstance::CmpiManagedInstance() : _visible(true) {}

CmpiManagedInstance::~CmpiManagedInstance() {}

void CmpiManagedInstance::invokeMethod(const CmpiCpp::CmpiName&, const CmpiCpp::CmpiArgs&,
                                       CmpiCpp::CmpiMethodResult&)
{
    throw CmpiCpp::CmpiStatus(CMPI_RC_ERR_METHOD_NOT_FOUND);
}

} // namespace KAV

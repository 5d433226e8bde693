#ifndef KAV_BASESERVERCLASS_H
#define KAV_BASESERVERCLASS_H
// What the classes of the base server share besides the common logger and
// path of a provider class: the broker and the arrays of their properties.
// Their two-ended associations are rows of the shared association template.
#include <string>
#include <vector>

#include "CmpiCpp.h"
#include "CmpiManagedInstance.h"
#include "KAVUtil.h"
#include "Logger.h"
#include "PathAssociation.h"
#include "ProviderClass.h"

namespace KAV {

inline CmpiCpp::CmpiBroker baseServerBroker()
{
    return CmpiCpp::CmpiBroker(KAVUtil::getBroker());
}

inline CmpiCpp::CmpiArray baseServerStrings(const std::vector<std::string>& values)
{
    CmpiCpp::CmpiArray a =
        CmpiCpp::makeCmpiArray(baseServerBroker(), static_cast<unsigned>(values.size()), CMPI_string);
    for (unsigned i = 0; i < values.size(); i++)
        a.setElementAt(i, values[i]);
    return a;
}

inline CmpiCpp::CmpiArray baseServerUint16s(const std::vector<CMPIUint16>& values)
{
    CmpiCpp::CmpiArray a =
        CmpiCpp::makeCmpiArray(baseServerBroker(), static_cast<unsigned>(values.size()), CMPI_uint16);
    for (unsigned i = 0; i < values.size(); i++)
        a.setElementAt(i, values[i]);
    return a;
}

} // namespace KAV

#endif

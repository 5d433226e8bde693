#ifndef KAV_BASESERVERCLASS_H
#define KAV_BASESERVERCLASS_H
// What every class of the base server shares: its own copy of the
// provider's logger with ":" and the class name appended, the path of its
// class under the local host name; its two-ended associations are rows of
// the shared association template.
#include <string>
#include <vector>

#include "CmpiCpp.h"
#include "CmpiManagedInstance.h"
#include "KAVUtil.h"
#include "Logger.h"
#include "PathAssociation.h"

namespace KAV {

inline Logger baseServerLogger(Logger& log, const std::string& className)
{
    Logger l(log);
    l.appendLogSource(":" + className);
    return l;
}

inline CmpiCpp::CmpiBroker baseServerBroker()
{
    return CmpiCpp::CmpiBroker(KAVUtil::getBroker());
}

inline CmpiCpp::CmpiObjectPath baseServerPath(const std::string& nameSpace, const std::string& className)
{
    CmpiCpp::CmpiObjectPath path = CmpiCpp::makeCmpiObjectPath(baseServerBroker(), nameSpace, className);
    path.setHost(KAVUtil::getHostName());
    return path;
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

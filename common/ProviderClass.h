#ifndef KAV_PROVIDERCLASS_H
#define KAV_PROVIDERCLASS_H
// What every class of a provider module shares: its own copy of the
// provider's logger with ":" and the class name appended, and the path of
// its class in its namespace under the local host name.

#include <string>
#include <vector>

#include "CmpiCpp.h"
#include "KAVUtil.h"
#include "Logger.h"

namespace KAV {

inline Logger classLogger(Logger& log, const std::string& className)
{
    Logger l(log);
    l.appendLogSource(":" + className);
    return l;
}

inline CmpiCpp::CmpiObjectPath classPath(const std::string& nameSpace, const std::string& className)
{
    CmpiCpp::CmpiObjectPath path =
        CmpiCpp::makeCmpiObjectPath(CmpiCpp::CmpiBroker(KAVUtil::getBroker()), nameSpace, className);
    path.setHost(KAVUtil::getHostName());
    return path;
}

// Array values of the classes' properties.
inline CmpiCpp::CmpiArray uint16Array(const std::vector<unsigned short>& values)
{
    CmpiCpp::CmpiArray a = CmpiCpp::makeCmpiArray(CmpiCpp::CmpiBroker(KAVUtil::getBroker()),
                                                  static_cast<unsigned>(values.size()), CMPI_uint16);
    for (unsigned i = 0; i < values.size(); ++i)
        a.setElementAt(i, static_cast<CMPIUint16>(values[i]));
    return a;
}

inline CmpiCpp::CmpiArray stringArray(const std::vector<std::string>& values)
{
    CmpiCpp::CmpiArray a = CmpiCpp::makeCmpiArray(CmpiCpp::CmpiBroker(KAVUtil::getBroker()),
                                                  static_cast<unsigned>(values.size()), CMPI_string);
    for (unsigned i = 0; i < values.size(); ++i)
        a.setElementAt(i, values[i]);
    return a;
}

} // namespace KAV

#endif

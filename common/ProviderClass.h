#ifndef KAV_PROVIDERCLASS_H
#define KAV_PROVIDERCLASS_H
// What every class of a provider module shares: its own copy of the
// provider's logger with ":" and the class name appended, and the path of
// its class in its namespace under the local host name.

#include <string>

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

} // namespace KAV

#endif

#ifndef KAV_CMPIARRAYS_H
#define KAV_CMPIARRAYS_H
// Array property values made from lists, through the broker the framework
// keeps.

#include <string>
#include <vector>

#include "CmpiCpp.h"
#include "KAVUtil.h"

namespace KAV {

inline CmpiCpp::CmpiArray cmpiUint16Array(const std::vector<CMPIUint16>& values)
{
    CmpiCpp::CmpiArray a = CmpiCpp::makeCmpiArray(CmpiCpp::CmpiBroker(KAVUtil::getBroker()),
                                                  static_cast<unsigned>(values.size()), CMPI_uint16);
    for (unsigned i = 0; i < values.size(); ++i)
        a.setElementAt(i, values[i]);
    return a;
}

inline CmpiCpp::CmpiArray cmpiStringArray(const std::vector<std::string>& values)
{
    CmpiCpp::CmpiArray a = CmpiCpp::makeCmpiArray(CmpiCpp::CmpiBroker(KAVUtil::getBroker()),
                                                  static_cast<unsigned>(values.size()), CMPI_string);
    for (unsigned i = 0; i < values.size(); ++i)
        a.setElementAt(i, values[i]);
    return a;
}

} // namespace KAV

#endif

#ifndef KAV_KAV_ETHERNETSTATISTICS_H
#define KAV_KAV_ETHERNETSTATISTICS_H
// A port's traffic and error counters, read anew from the NIC interface on
// every request.

#include "EthernetAdapterElement.h"

namespace KAV {

class KAV_EthernetStatistics : public EthernetPortElement {
public:
    static const std::string _name;
    KAV_EthernetStatistics(Logger& log, const std::string& nameSpace, const int& instanceNum, const int& ctrlId,
                           const EthernetPort& ethPortMRADataObject);
    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;

private:
    const int _ctrlId;
};

} // namespace KAV

#endif

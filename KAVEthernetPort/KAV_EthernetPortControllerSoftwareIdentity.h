#ifndef KAV_KAV_ETHERNETPORTCONTROLLERSOFTWAREIDENTITY_H
#define KAV_KAV_ETHERNETPORTCONTROLLERSOFTWAREIDENTITY_H
// The driver that runs one Ethernet adapter.

#include "EthernetAdapterElement.h"

namespace KAV {

class KAV_EthernetPortControllerSoftwareIdentity : public EthernetAdapterElement {
public:
    static const std::string _name;
    KAV_EthernetPortControllerSoftwareIdentity(Logger& log, const std::string& nameSpace, const int& identifier,
                                               EthernetAdapterDataObject& adapter);
    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
};

// "QNZ:" and the adapter's model, or "Unknown" when it has none.
std::string identityFamily(EthernetAdapterDataObject& adapter);

} // namespace KAV

#endif

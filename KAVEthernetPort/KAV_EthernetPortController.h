/*
 * Declares the controller view of an adapter, which overrides only the path and instance builders
 * and leaves the record and identifier to EthernetAdapterElement.
 */
#ifndef KAV_KAV_ETHERNETPORTCONTROLLER_H
#define KAV_KAV_ETHERNETPORTCONTROLLER_H
// One Ethernet adapter as the controller of its ports.

#include "EthernetAdapterElement.h"

namespace KAV {

class KAV_EthernetPortController : public EthernetAdapterElement {
public:
    // Handed to the base constructor, so this string must be initialised before an object is
    // built.
    static const std::string _name;
    static const int CapabilitiesUnknown = 0;
    static const int EnabledCapabilitiesUnknown = 0;
    KAV_EthernetPortController(Logger& log, const std::string& nameSpace, const int& identifier,
                               const EthernetAdapterDataObject& ethAdapterDo);
    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
};

} // namespace KAV

#endif

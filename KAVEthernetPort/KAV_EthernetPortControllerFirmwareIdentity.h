/*
 * Declares the firmware view of an adapter, a sibling of the driver's software identity built on
 * the same base class.
 */
#ifndef KAV_KAV_ETHERNETPORTCONTROLLERFIRMWAREIDENTITY_H
#define KAV_KAV_ETHERNETPORTCONTROLLERFIRMWAREIDENTITY_H
// The firmware one Ethernet adapter carries.

#include "EthernetAdapterElement.h"

namespace KAV {

class KAV_EthernetPortControllerFirmwareIdentity : public EthernetAdapterElement {
public:
    static const std::string _name;
    // Takes the adapter by non-const reference, unlike the controller and package classes.
    KAV_EthernetPortControllerFirmwareIdentity(Logger& log, const std::string& nameSpace, const int& identifier,
                                               EthernetAdapterDataObject& adapter);
    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
};

} // namespace KAV

#endif

#ifndef KAV_KAV_ETHERNETCONTROLLERLOCATION_H
#define KAV_KAV_ETHERNETCONTROLLERLOCATION_H
// Where an Ethernet adapter's package sits: a PCI slot or the system board.

#include "EthernetAdapterElement.h"

namespace KAV {

class KAV_EthernetControllerLocation : public EthernetAdapterElement {
public:
    static const std::string _name;
    KAV_EthernetControllerLocation(Logger& log, const std::string& nameSpace, const int& identifier,
                                   const EthernetAdapterDataObject& ethAdapterDo);
    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
    void manageDynamic(bool indicationsEnabled, const CmpiCpp::CmpiContext& context);

private:
    std::string locationKind();
    std::string locationText();
};

} // namespace KAV

#endif

/*
 * Declares the package view of an adapter together with the PackageType numbers that its instance
 * builder chooses from.
 */
#ifndef KAV_KAV_ETHERNETPORTCONTROLLERPHYSICALPACKAGE_H
#define KAV_KAV_ETHERNETPORTCONTROLLERPHYSICALPACKAGE_H
// The card or on-board package that carries one Ethernet adapter.

#include "EthernetAdapterElement.h"

namespace KAV {

class KAV_EthernetPortControllerPhysicalPackage : public EthernetAdapterElement {
public:
    static const std::string _name;
    static const int PkgTypeUnknown = 0;
    static const int PkgTypeOther = 1;
    // Goes with CanBeFRUed true; the other two types go with false. PkgTypeOther also needs the
    // OtherPackageType text beside it.
    static const int PkgTypeCard = 9;
    KAV_EthernetPortControllerPhysicalPackage(Logger& log, const std::string& nameSpace, const int& identifier,
                                              const EthernetAdapterDataObject& ethAdapterDo);
    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
};

} // namespace KAV

#endif

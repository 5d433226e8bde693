#ifndef KAV_KAV_CBPHYSICALPACKAGE_H
#define KAV_KAV_CBPHYSICALPACKAGE_H
// The physical package of one array system: what the array's product,
// port controller, controller card and enclosures hang from.

#include <string>

#include "CBArrayInstance.h"

namespace KAV {

class KAV_CBPhysicalPackage : public CBArrayInstance {
public:
    static const std::string _name; // "KAV_CBPhysicalPackage"

    KAV_CBPhysicalPackage(Logger& log, const std::string& nameSpace, int internalCBControllerNumber,
                          CobaltController* cb);

    // CreationClassName, then Tag: the array system name.
    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;

    // The location text of the packages and the product: "Cobalt Unknown "
    // without a location, "Cobalt in " in a PCI slot, else "Cobalt ".
    static std::string elementName(const CobaltControllerData& cd);
    // The properties both packages of a controller carry, after their
    // CreationClassName and Tag; the controller card's package shows its
    // ElementName after SerialNumber and Name instead of before them.
    static void addPackageProperties(CmpiCpp::CmpiInstance& inst, const CobaltControllerData& cd,
                                     bool elementNameFirst);
    // CreationClassName and Tag of a package class.
    static CmpiCpp::CmpiObjectPath packagePath(CmpiCpp::CmpiObjectPath path, const std::string& className,
                                               const CobaltControllerData& cd, int controllerID);
};

} // namespace KAV

#endif

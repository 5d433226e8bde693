#ifndef KAV_KAV_CBARRAYCONTROLLERPHYSICALPACKAGE_H
#define KAV_KAV_CBARRAYCONTROLLERPHYSICALPACKAGE_H
// The package of the controller card itself, inside the array's package:
// the same Tag and values as that package under its own class name.

#include <string>

#include "CBArrayInstance.h"

namespace KAV {

class KAV_CBArrayControllerPhysicalPackage : public CBArrayInstance {
public:
    static const std::string _name; // "KAV_CBArrayControllerPhysicalPackage"

    KAV_CBArrayControllerPhysicalPackage(Logger& log, const std::string& nameSpace, int internalCBControllerNumber,
                                         CobaltController* cb);

    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
};

} // namespace KAV

#endif

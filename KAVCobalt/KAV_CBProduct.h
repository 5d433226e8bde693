#ifndef KAV_KAV_CBPRODUCT_H
#define KAV_KAV_CBPRODUCT_H
// The product record of one controller: its model, vendor and firmware
// version, containing the array's package.

#include <string>

#include "CBArrayInstance.h"

namespace KAV {

class KAV_CBProduct : public CBArrayInstance {
public:
    static const std::string _name; // "KAV_CBProduct"

    KAV_CBProduct(Logger& log, const std::string& nameSpace, int internalCBControllerNumber, CobaltController* cb);

    // IdentifyingNumber ("KAV_CBProduct-" and the controller number), Name
    // (the model), Vendor, Version (the firmware version).
    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;

private:
    struct Keys {
        std::string identifyingNumber, name, vendor, version;
    };
    Keys keys(const CobaltControllerData& cd) const;
};

} // namespace KAV

#endif

#ifndef KAV_KAV_CBARRAYSYSTEMLOCATION_H
#define KAV_KAV_CBARRAYSYSTEMLOCATION_H
// Where one array system sits in the server: its PCI slot, or the
// controller number when it sits in none, with the location library's
// levels of the controller's location.

#include <string>

#include "CBArrayInstance.h"

namespace KAV {

class KAV_CBArraySystemLocation : public CBArrayInstance {
public:
    static const std::string _name; // "KAV_CBArraySystemLocation"

    KAV_CBArraySystemLocation(Logger& log, const std::string& nameSpace, int internalCBControllerNumber,
                              CobaltController* cb);

    // Name (the array system tag), PhysicalPosition.
    CmpiCpp::CmpiObjectPath getPath() override;
    // Throws CmpiStatus 100 when the location library cannot give the
    // location's levels.
    CmpiCpp::CmpiInstance getInstance() override;

private:
    std::string physicalPosition(const CobaltControllerData& cd) const;
};

} // namespace KAV

#endif

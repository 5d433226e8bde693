#ifndef KAV_KAV_CBSTORAGEENCLOSUREPROCESSOR_H
#define KAV_KAV_CBSTORAGEENCLOSUREPROCESSOR_H
// The processor of one box behind a controller, as a computer system
// that carries the box's health: the overall status, then the fan,
// power-supply and temperature states as reported.

#include <string>

#include "CBEnclosureInstance.h"

namespace KAV {

// The box's overall status as published: OperationalStatus element 0 and
// HealthState; a status the map does not know is published as 0 and 0.
struct EnclosureStatusMapRow {
    int overall;
    unsigned operational;
    unsigned health;
};
extern const EnclosureStatusMapRow enclosureStatusMap[3];
EnclosureStatusMapRow enclosureStatusOf(int overall);

class KAV_CBStorageEnclosureProcessor : public CBEnclosureInstance {
public:
    static const std::string _name; // "KAV_CBStorageEnclosureProcessor"
    static const int DedicatedOther = 2;

    KAV_CBStorageEnclosureProcessor(Logger& log, const std::string& nameSpace, int internalCBControllerNumber,
                                    CobaltEnclosure& cbEnclosure, CobaltController* cb);

    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
};

} // namespace KAV

#endif

#ifndef KAV_KAV_CBSTORAGEENCLOSURELOCATION_H
#define KAV_KAV_CBSTORAGEENCLOSURELOCATION_H
// Where a box sits: the ports and box numbers it is reached through now,
// and whether that makes it internal or external.

#include <string>

#include "CBEnclosureInstance.h"

namespace KAV {

class KAV_CBStorageEnclosureLocation : public CBEnclosureInstance {
public:
    static const std::string _name; // "KAV_CBStorageEnclosureLocation"
    static const int enclosureElementLocationTagDescBox = 19;

    KAV_CBStorageEnclosureLocation(Logger& log, const std::string& nameSpace, int internalCBControllerNumber,
                                   CobaltEnclosure& enclosure, CobaltController* cb);

    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
};

} // namespace KAV

#endif

#ifndef KAV_KAV_CBDRIVECAGELOCATION_H
#define KAV_KAV_CBDRIVECAGELOCATION_H
// Where a drive cage sits: its duplex position and the controller ports
// the box was reached through when the location was made.

#include <string>

#include "CBEnclosureInstance.h"

namespace KAV {

class KAV_CBDriveCageLocation : public CBEnclosureInstance {
public:
    static const std::string _name; // "KAV_CBDriveCageLocation"
    static const int cageElementLocationTagDescDriveCage = 22;
    static const int cageLocationInfoDescPort = 13;

    KAV_CBDriveCageLocation(Logger& log, const std::string& nameSpace, int internalCBControllerNumber,
                            CobaltEnclosure& enclosure, CobaltController* cb);

    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;
};

} // namespace KAV

#endif

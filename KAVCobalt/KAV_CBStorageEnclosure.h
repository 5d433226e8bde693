#ifndef KAV_KAV_CBSTORAGEENCLOSURE_H
#define KAV_KAV_CBSTORAGEENCLOSURE_H
// One box behind a controller as a physical package: tagged by the
// controller number and the box's enclosure box number, internal or
// external by the ports it is reached through now.

#include <string>

#include "CBEnclosureInstance.h"

namespace KAV {

class KAV_CBStorageEnclosure : public CBEnclosureInstance {
public:
    static const std::string _name; // "KAV_CBStorageEnclosure"
    static const int enclosureLocationUnknown = 0;
    static const int enclosureLocationInternal = 1;
    static const int enclosureLocationExternal = 2;

    KAV_CBStorageEnclosure(Logger& log, const std::string& nameSpace, int internalCBControllerNumber,
                           CobaltEnclosure& enclosure, CobaltController* cb);

    CmpiCpp::CmpiObjectPath getPath() override;
    CmpiCpp::CmpiInstance getInstance() override;

    // Internal when a port name holds "I", else external with "E" or "X",
    // else unknown (upper case only; "I" wins).
    static int locationOf(const std::string& text);
};

} // namespace KAV

#endif

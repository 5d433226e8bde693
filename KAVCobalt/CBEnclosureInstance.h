#ifndef KAV_CBENCLOSUREINSTANCE_H
#define KAV_CBENCLOSUREINSTANCE_H
// What the instance classes made from one box behind a controller share
// (storage enclosure, drive cage, enclosure processor, their locations
// and the processor's firmware): the box's identity, the controller
// number and the box's enclosure box number, with the serial number, box
// number and paths the box had when the object was made. Every published
// value is read again from the controller's last-seen enclosure list.

#include <cstdint>
#include <string>
#include <vector>

#include "CBArrayInstance.h"
#include "CobaltEnclosure.h"
#include "CobaltPhysicalPath.h"

namespace KAV {

// The text of a box that left the last-seen list.
extern const std::string enclosureNotFoundText; // "getInstance, findEnclosureInVector could not find enclosure"

class CBEnclosureInstance : public CBArrayInstance {
public:
    CBEnclosureInstance(Logger& log, const std::string& nameSpace, const std::string& className,
                        int internalCBControllerNumber, CobaltEnclosure& enclosure, CobaltController* cb);

    std::string getSerialNumber() const { return _serialNumber; }
    std::string getPortStr() const { return _portStr; }
    std::vector<CobaltPhysicalPath> getPhysicalPaths() const { return _paths; }
    uint32_t getBoxNumber() const { return _boxNumber; }
    uint32_t getEnclosureBoxNumber() const { return _enclosureBoxNumber; }

protected:
    // The controller number, "-" and the enclosure box number.
    std::string boxText() const;
    // The box as last seen; logs and throws CmpiStatus 100 when it is gone.
    CobaltEnclosure lastEnclosure();

    const std::string _serialNumber;
    const uint32_t _boxNumber;
    const uint32_t _enclosureBoxNumber;
    const std::vector<CobaltPhysicalPath> _paths;
    const std::string _portStr;
};

} // namespace KAV

#endif

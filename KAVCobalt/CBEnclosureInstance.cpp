/*
 * Keeps a box's identity as it was at construction, but finds the box again by its enclosure box
 * number alone, in the list the controller last saw.
 */
#include "CBEnclosureInstance.h"

using namespace CmpiCpp;

namespace KAV {

const std::string enclosureNotFoundText = "getInstance, findEnclosureInVector could not find enclosure";

// _portStr is built from the member _paths, not from the enclosure, so _paths must stay declared
// before it in the class.
CBEnclosureInstance::CBEnclosureInstance(Logger& log, const std::string& nameSpace, const std::string& className,
                                         int internalCBControllerNumber, CobaltEnclosure& enclosure,
                                         CobaltController* cb)
    : CBArrayInstance(log, nameSpace, className, internalCBControllerNumber, cb),
      _serialNumber(enclosure.getSerialNumber()), _boxNumber(enclosure.getBoxNumber()),
      _enclosureBoxNumber(enclosure.getEnclosureBoxNumber()), _paths(enclosure.getLastAllPhysicalPaths()),
      _portStr(pathsToPortStr(_paths))
{
}

std::string CBEnclosureInstance::boxText() const
{
    // With _id 2 and enclosure box number 5 this gives "2-5".
    return std::to_string(_id) + "-" + std::to_string(_enclosureBoxNumber);
}

CobaltEnclosure CBEnclosureInstance::lastEnclosure()
{
    std::vector<CobaltEnclosure> boxes = _cb->getLastAllEnclosures();
    // The result is an index into this same local list, negative when no box matches, so it must
    // be tested before the cast to size_t.
    long at = findEnclosureInVector(_enclosureBoxNumber, boxes);
    if (at < 0) {
        _log.error("%s", enclosureNotFoundText.c_str());
        throw CmpiStatus(100, enclosureNotFoundText);
    }
    return boxes[static_cast<size_t>(at)];
}

} // namespace KAV

#ifndef KAV_ETHERNETADAPTERELEMENT_H
#define KAV_ETHERNETADAPTERELEMENT_H
// The classes that describe one adapter as it was found: each keeps its
// own copy of the adapter record, never refreshed.

#include "EthernetElement.h"
#include "ManagedResourceAdapters/EthernetMRA/EthernetMRA.h"

namespace KAV {

class EthernetAdapterElement : public EthernetElement {
protected:
    EthernetAdapterElement(const std::string& className, Logger& log, const std::string& nameSpace, int id,
                           const EthernetAdapterDataObject& adapter)
        : EthernetElement(className, log, nameSpace, id), _ethAdapterDo(adapter)
    {
    }
    // The adapter's location detail, or -1 without a location.
    int locationDetail()
    {
        physloc_t loc;
        if (_ethAdapterDo.getPhysLoc(loc) != MRA_STATUS_SUCCESS)
            return -1;
        return loc.detail;
    }
    static bool inSlot(int detail) { return detail == 5 || detail == 3 || detail == 4; }

    EthernetAdapterDataObject _ethAdapterDo;
};

// A record copy for the port-level classes.
class EthernetPortElement : public EthernetElement {
protected:
    EthernetPortElement(const std::string& className, Logger& log, const std::string& nameSpace, int id,
                        const EthernetPort& port)
        : EthernetElement(className, log, nameSpace, id), _ethPortMRADo(port)
    {
    }
    EthernetPort _ethPortMRADo;
};

} // namespace KAV

#endif

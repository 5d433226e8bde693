#ifndef KAV_CBINITIATORPORTINSTANCE_H
#define KAV_CBINITIATORPORTINSTANCE_H
// What the initiator port and the initiator endpoint of one controller
// port share: the port's name and their identifier, the controller serial
// number, ":" and the port name, read afresh from the last-seen record.

#include <string>

#include "CBArrayInstance.h"

namespace KAV {

class CBInitiatorPortInstance : public CBSystemScopedInstance {
public:
    std::string getPort() const { return _port; }
    // The serial number (spaces removed), ":" and the port name.
    static std::string portID(const CobaltControllerData& cd, const std::string& port);

protected:
    // idKey names the fourth key ("DeviceID" for the port, "Name" for the
    // endpoint).
    CBInitiatorPortInstance(Logger& log, const std::string& nameSpace, const std::string& className,
                            int controllerID, CobaltController* cb, std::string port, const char* idKey);
    std::string identifier(const CobaltControllerData& cd) const override { return portID(cd, _port); }

    const std::string _port;
};

} // namespace KAV

#endif

#ifndef KAV_KAV_CBISASPORT_H
#define KAV_KAV_CBISASPORT_H
// One SAS port of a controller, on the initiator side. Its device ID is
// the controller serial number, ":" and the port name, read afresh from
// the last-seen record; it always reports OK.

#include <string>

#include "CBInitiatorPortInstance.h"

namespace KAV {

class KAV_CBISASPort : public CBInitiatorPortInstance {
public:
    static const std::string _name; // "KAV_CBISASPort"
    static const int ISASPortTypeSAS = 94;
    static const int ISASPortUsageNotRestricted = 4;

    KAV_CBISASPort(Logger& log, const std::string& nameSpace, int internalCBControllerNumber, CobaltController* cb,
                   std::string port);
    ~KAV_CBISASPort() override;

    CmpiCpp::CmpiInstance getInstance() override;
};

} // namespace KAV

#endif

#ifndef KAV_KAV_CPUINDICATION_H
#define KAV_KAV_CPUINDICATION_H
// Turns one processor event into an alert indication and, for a predicted
// failure, into trap 1001.

#include <string>

#include "HardwareIndication.h"

namespace KAV {

class KAV_CPUIndication : public HardwareIndicationSender {
public:
    static const int CPUPOSTFailure = 1;
    static const int CPUBIOSDisabled = 2;
    static const int CPUPredictiveFailure = 3;
    static const int CPUHeartBeat = 100;
    static const std::string _name;

    KAV_CPUIndication(Logger& log, const std::string& nameSpace);
    // element: the KAV_Processor of a predicted failure, else null.
    void sendIndication(int eventID, int identifier, std::string alertingElement, const CmpiCpp::CmpiContext& context,
                        void* element);
};

} // namespace KAV

#endif

#ifndef KAV_KAV_PCIINDICATION_H
#define KAV_KAV_PCIINDICATION_H
// The PCI module's indication sender: only the heartbeat, without a trap.
// The event catalogue holds no record of this class, so the heartbeat
// ends at the look-up and nothing is delivered.

#include <string>

#include "CmpiCpp.h"
#include "HardwareIndication.h"
#include "Logger.h"

namespace KAV {

class KAV_PCIIndication : public HardwareIndicationSender {
public:
    static const std::string _name;
    static const int PCIHeartBeat = 100;
    KAV_PCIIndication(Logger& log, const std::string& nameSpace);
    void sendIndication(int eventID, const std::string& element, const std::string& addition,
                        const CmpiCpp::CmpiContext& context);
};

} // namespace KAV

#endif

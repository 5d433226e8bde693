#ifndef KAV_KAV_FANINDICATION_H
#define KAV_KAV_FANINDICATION_H
// The fan module's indication sender: its event numbers and its one table
// of traps.

#include <string>

#include "CmpiCpp.h"
#include "HardwareIndication.h"
#include "Logger.h"

namespace KAV {

class KAV_FanIndication : public HardwareIndicationSender {
public:
    static const std::string _name;
    enum Event {
        FanRemoved = 1,
        FanInserted = 2,
        FanFailed = 3,
        FanRepaired = 4,
        FanRedundancyReduced = 5,
        FanRedundancyLost = 6,
        FanRedundancyRestored = 8,
        FanDegraded = 9,
        FanRedundancyFailed = 10,
        FanHeartBeat = 100
    };
    KAV_FanIndication(Logger& log, const std::string& nameSpace);
    // fanType: the adapter's type (1 a processor fan); inSet: the fan
    // belongs to a redundancy group.
    void sendIndication(int event, int identifier, int fanType, bool inSet, const std::string& element,
                        const CmpiCpp::CmpiContext& context);
    // What the event adds to its indication and trap.
    static TrapPlan trapPlan(int event, int identifier, int fanType, bool inSet);
};

} // namespace KAV

#endif

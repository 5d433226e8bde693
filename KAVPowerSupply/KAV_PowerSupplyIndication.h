#ifndef KAV_KAV_POWERSUPPLYINDICATION_H
#define KAV_KAV_POWERSUPPLYINDICATION_H
// The power supply module's indication sender: its event numbers and its
// one table of traps.

#include <string>

#include "CmpiCpp.h"
#include "HardwareIndication.h"
#include "Logger.h"

namespace KAV {

class KAV_PowerSupply;

class KAV_PowerSupplyIndication : public HardwareIndicationSender {
public:
    static const std::string _name;
    enum Event {
        PowerSupplyRemoved = 1,
        PowerSupplyInserted = 2,
        PowerSupplyFailed = 3,
        PowerSupplyRepaired = 4,
        PowerRedundancyReduced = 5,
        PowerRedundancyLost = 6,
        PowerRedundancyRestored = 8,
        PowerSupplyACInputLost = 9,
        PowerSupplyDegraded = 20,
        PowerRedundancyFailed = 21,
        PowerSupplyHeartBeat = 100,
        PowerCollectionPolicyChanged = 201
    };
    KAV_PowerSupplyIndication(Logger& log, const std::string& nameSpace);
    // n: the supply's or the set's number (0 for 100 and 201); element: the
    // supply whose serial and part numbers the trap carries, or null.
    void sendIndication(int event, int n, const std::string& elementText, const CmpiCpp::CmpiContext& context,
                        KAV_PowerSupply* element);
    // What the event adds to its indication and trap.
    static TrapPlan trapPlan(Logger& log, int event, int n, const std::string& serial, const std::string& part);
};

} // namespace KAV

#endif

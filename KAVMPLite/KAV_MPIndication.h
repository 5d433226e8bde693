#ifndef KAV_KAV_MPINDICATION_H
#define KAV_KAV_MPINDICATION_H
// The management processor module's indication sender: its event numbers
// and its one table of traps.

#include <string>

#include "CmpiCpp.h"
#include "HardwareIndication.h"
#include "Logger.h"

namespace KAV {

class KAV_MPIndication : public HardwareIndicationSender {
public:
    static const std::string _name;
    static const int CollectionPolicyChanged = 1;
    static const int MPConsolidatedStatusOK = 2;
    static const int MPConsolidatedStatusDegraded = 3;
    static const int MPConsolidatedStatusError = 4;
    static const int MPUnauthorizedLoginAttempts = 5;
    static const int MPSelfTestError = 6;
    static const int MPInterfaceError = 7;
    static const int MPHeartBeat = 100;

    KAV_MPIndication(Logger& log, const std::string& nameSpace);
    // mpAME: the alerting element's path text; descriptions: a text added
    // to the description in parentheses; data: the alarm's value.
    void sendIndication(int eventID, const std::string& mpAME, const std::string& descriptions,
                        const CmpiCpp::CmpiContext& context, int data);
    static TrapPlan trapPlan(int eventID, const std::string& descriptions, int data);
};

} // namespace KAV

#endif

#ifndef KAV_KAV_COBALTCNTLRINDICATION_H
#define KAV_KAV_COBALTCNTLRINDICATION_H
// The controller status alerts of the array module.

#include <cstdint>
#include <string>

#include "CmpiCpp.h"
#include "CobaltAlertParts.h"
#include "HardwareIndication.h"
#include "Logger.h"

namespace KAV {

class KAV_CobaltCntlrIndication : public HardwareIndicationSender {
public:
    static const std::string _name; // "KAV_CobaltCntlrIndication"
    static const int ControllerOk = 1;
    static const int ControllerError = 2;

    KAV_CobaltCntlrIndication(Logger& log, const std::string& nameSpace);

    void sendIndication(int eventID, int controllerIndex, int controllerSlotNum, const std::string& firmwareVersion,
                        const std::string& logicalLocation, const std::string& manufacturer,
                        const std::string& serialNumber, const std::string& deviceModel,
                        const std::string& failureDescription, uint32_t cacheSizeTotal,
                        const std::string& cacheSerialNumber, const std::string& cbAME,
                        const CmpiCpp::CmpiContext& context);

    static TrapPlan trapPlan(int eventID, int controllerIndex, int controllerSlotNum);
};

} // namespace KAV

#endif

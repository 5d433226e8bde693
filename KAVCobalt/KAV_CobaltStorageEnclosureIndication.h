#ifndef KAV_KAV_COBALTSTORAGEENCLOSUREINDICATION_H
#define KAV_KAV_COBALTSTORAGEENCLOSUREINDICATION_H
// The drive enclosure alerts of the array module: power supply and fan.

#include <string>

#include "CmpiCpp.h"
#include "CobaltAlertParts.h"
#include "HardwareIndication.h"
#include "Logger.h"

namespace KAV {

class KAV_CobaltStorageEnclosureIndication : public HardwareIndicationSender {
public:
    static const std::string _name; // "KAV_CobaltStorageEnclosureIndication"
    static const int EnclosurePowerSupplyNonRedundant = 1;
    static const int EnclosurePowerSupplyOK = 2;
    static const int EnclosurePowerSupplyRedundancyDegraded = 3;
    static const int EnclosureFanOK = 4;
    static const int EnclosureFanDegraded = 5;
    static const int EnclosureFanFailed = 6;

    KAV_CobaltStorageEnclosureIndication(Logger& log, const std::string& nameSpace);

    void sendIndication(int eventID, const std::string& logicalLocation, std::string controllerLogicalLocation,
                        const std::string& serialNumber, const std::string& deviceModel, std::string vendor,
                        int controllerIndex, int boxNumber, const std::string& cbAME,
                        const CmpiCpp::CmpiContext& context);

    static TrapPlan trapPlan(int eventID, const std::string& logicalLocation,
                             const std::string& controllerLogicalLocation, const std::string& serialNumber,
                             const std::string& deviceModel, const std::string& vendor, int controllerIndex,
                             int boxNumber);
};

} // namespace KAV

#endif

#ifndef KAV_KAV_COBALTSTORAGEENCLOSURETEMPINDICATION_H
#define KAV_KAV_COBALTSTORAGEENCLOSURETEMPINDICATION_H
#include <string>

#include "CmpiCpp.h"
#include "CobaltAlertParts.h"
#include "HardwareIndication.h"
#include "Logger.h"

namespace KAV {

// The temperature alerts of a drive enclosure.
class KAV_CobaltStorageEnclosureTempIndication : public HardwareIndicationSender {
public:
    static const std::string _name; // "KAV_CobaltStorageEnclosureTempIndication"
    static const int EnclosureTempSensorOK = 7;
    static const int EnclosureTempSensorWarning = 8;
    static const int EnclosureTempSensorCritical = 9;

    KAV_CobaltStorageEnclosureTempIndication(Logger& log, const std::string& nameSpace);

    void sendIndication(int eventID, const std::string& logicalLocation, const std::string& serialNumber,
                        const std::string& deviceModel, int controllerIndex, int boxNumber, const std::string& cbAME,
                        const CmpiCpp::CmpiContext& context);

    static TrapPlan trapPlan(int eventID, int controllerIndex, int boxNumber);
};

} // namespace KAV

#endif

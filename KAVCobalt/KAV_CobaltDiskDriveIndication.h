#ifndef KAV_KAV_COBALTDISKDRIVEINDICATION_H
#define KAV_KAV_COBALTDISKDRIVEINDICATION_H
// The physical drive alerts of the array module: status and SSD wear.

#include <cstdint>
#include <string>

#include "CmpiCpp.h"
#include "CobaltAlertParts.h"
#include "HardwareIndication.h"
#include "Logger.h"

namespace KAV {

class KAV_CobaltDiskDriveIndication : public HardwareIndicationSender {
public:
    static const std::string _name; // "KAV_CobaltDiskDriveIndication"
    static const int PhysicalDiskOk = 1;
    static const int PhysicalDiskError = 2;
    static const int PhysicalDiskRebuilding = 3;
    static const int PhysicalDiskPredictiveFailure = 4;
    static const int PhysicalDiskDegraded = 5;
    static const int PhysicalDiskSSDWearOut = 6;
    static const int PhysicalDiskNonAuthenticated = 7;
    static const int PhysicalDiskSSDWearOutOK = 8;
    static const int PhysicalDiskSSDWearOut2PercentThreshold = 9;
    static const int PhysicalDiskSSDWearOut5PercentThreshold = 10;
    static const int PhysicalDiskSSDWearOut56DayThreshold = 11;
    static const int PhysicalDiskSSDWearOutUnknown = 12;
    static const int PhysicalDiskEraseInProgress = 13;
    static const int PhysicalDiskEraseCompleted = 14;

    KAV_CobaltDiskDriveIndication(Logger& log, const std::string& nameSpace);

    void sendIndication(int eventID, uint16_t oldStatus, uint16_t newStatus, const std::string& firmwareVersion,
                        const std::string& logicalLocation, const std::string& physicalLocation,
                        const std::string& controllerLogicalLocation, const std::string& serialNumber,
                        const std::string& deviceModel, int controllerIndex, int driveIndex, uint16_t driveInterface,
                        uint16_t failureCode, int boxNumber, const std::string& lastFailureReasonStr,
                        const std::string& failureDescription, const std::string& cbAME,
                        const CmpiCpp::CmpiContext& context);

    // The trap of an event; false when the event is not sent at all.
    static bool trapPlan(int eventID, uint16_t oldStatus, uint16_t newStatus, const std::string& firmwareVersion,
                         const std::string& logicalLocation, const std::string& controllerLogicalLocation,
                         const std::string& serialNumber, const std::string& deviceModel, int controllerIndex,
                         int driveIndex, uint16_t driveInterface, uint16_t failureCode, int boxNumber,
                         TrapPlan& plan);
};

} // namespace KAV

#endif

#ifndef KAV_KAV_COBALTINDICATION_H
#define KAV_KAV_COBALTINDICATION_H
// The controller-wide alerts of the array module: battery, cache,
// encryption and the heartbeat.

#include <cstdint>
#include <string>

#include "CmpiCpp.h"
#include "CobaltAlertParts.h"
#include "HardwareIndication.h"
#include "Logger.h"

namespace KAV {

class KAV_CobaltIndication : public HardwareIndicationSender {
public:
    static const std::string _name; // "KAV_CobaltIndication"
    static const int ControllerBatteryOk = 6;
    static const int ControllerBatteryNotFull = 7;
    static const int ControllerBatteryFailed = 8;
    static const int ControllerCacheOk = 9;
    static const int ControllerCacheTempDisabled = 10;
    static const int ControllerCachePermDisabled = 11;
    static const int ControllerCacheNotConfigured = 12;
    static const int ControllerEncryptionSelfTestOk = 13;
    static const int ControllerEncryptionSelfTestFailed = 14;
    static const int ControllerEncryptionCSPNVRAMOk = 15;
    static const int ControllerEncryptionCSPNVRAMFailed = 16;
    static const int CobaltHeartBeat = 100;

    KAV_CobaltIndication(Logger& log, const std::string& nameSpace);

    void sendIndication(int eventID, int controllerIndex, uint16_t cacheErrCode, const std::string& firmwareVersion,
                        const std::string& logicalLocation, const std::string& manufacturer,
                        const std::string& serialNumber, const std::string& deviceModel,
                        const std::string& failureDescription, uint32_t cacheSizeTotal,
                        const std::string& cacheSerialNumber, const std::string& cbAME,
                        const CmpiCpp::CmpiContext& context);

    // The trap of an event (trapId 0: none) with its element bindings.
    static TrapPlan trapPlan(int eventID, int controllerIndex, uint16_t cacheErrCode,
                             const std::string& logicalLocation, uint32_t cacheSizeTotal,
                             const std::string& cacheSerialNumber);
    // The accelerator error code a cache error code travels as.
    static int acceleratorErrorCode(int eventID, uint16_t cacheErrCode);
};

} // namespace KAV

#endif

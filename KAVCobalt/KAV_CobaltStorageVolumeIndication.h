#ifndef KAV_KAV_COBALTSTORAGEVOLUMEINDICATION_H
#define KAV_KAV_COBALTSTORAGEVOLUMEINDICATION_H
// The logical drive alerts of the array module.

#include <string>
#include <vector>

#include "CmpiCpp.h"
#include "CobaltAlertParts.h"
#include "HardwareIndication.h"
#include "Logger.h"

namespace KAV {

class KAV_CobaltStorageVolumeIndication : public HardwareIndicationSender {
public:
    static const std::string _name; // "KAV_CobaltStorageVolumeIndication"
    static const int StorageVolumeOk = 1;
    static const int StorageVolumeError = 2;
    static const int StorageVolumeDegraded = 3;
    static const int StorageVolumeMultiPathFailure = 4;
    static const int StorageVolumeExpanding = 5;
    static const int StorageVolumeExpansionQueued = 6;
    static const int StorageVolumeNotYetAvailable = 7;
    static const int StorageVolumeNoAccessEncryptedwithNoControllerKey = 8;
    static const int StorageVolumeTransformingFromUnencryptedToEncrypted = 9;
    static const int StorageVolumeNoAccessEncryptedwithControllerEncryptionNotEnabled = 10;
    static const int StorageVolumeFPIInProgress = 11;
    static const int StorageVolumeFPIPending = 12;
    static const int StorageVolumeNewLogicalDriveKeyRekeyInProgress = 13;

    KAV_CobaltStorageVolumeIndication(Logger& log, const std::string& nameSpace);

    void sendIndication(int eventID, const std::string& logicalLocation, int controllerIndex, int driveIndex,
                        int extendedStatus, const std::vector<int>& oldOpStatus, const std::vector<int>& newOpStatus,
                        const std::string& failureDescription, const std::string& cbAME,
                        const CmpiCpp::CmpiContext& context);

    static TrapPlan trapPlan(int eventID, const std::string& logicalLocation, int controllerIndex, int driveIndex,
                             int extendedStatus);
};

} // namespace KAV

#endif

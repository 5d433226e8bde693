#ifndef SIM_TESTS_EVERYMODULE_H
#define SIM_TESTS_EVERYMODULE_H
// The system's modules and the host's classes they reach, as a server
// loads them all.

namespace KAVTest {

// The modules, by their registration files' places in the build tree.
inline const char* const everyModule[] = {
    "KAVBaseServer/KAVBaseServer.reg",
    "KAVCPU/KAVCPU.reg",
    "KAVCobalt/KAVCobalt.reg",
    "KAVEthernetPort/KAVEthernetPort.reg",
    "KAVExecutive/KAVExecutive.reg",
    "KAVFCHBA/KAVFCHBA.reg",
    "KAVFan/KAVFan.reg",
    "KAVMPLite/KAVMPLite.reg",
    "KAVMemory/KAVMemory.reg",
    "KAVPCI/KAVPCI.reg",
    "KAVPQInstaller/KAVPQInstaller.reg",
    "KAVPowerSupply/KAVPowerSupply.reg",
    "KAVProfileRegistration/KAVProfileRegistration.reg",
    "KAVRVLRecordLog/KAVRVLRecordLog.reg",
    "KAVRackhiveLite/KAVRackhiveLite.reg",
    "KAVSASHBA/KAVSASHBA.reg",
    "KAVSCSI/KAVSCSI.reg",
    "KAVSensor/KAVSensor.reg",
    // The host's own classes, which the modules' up-calls reach.
    "platform/hostnet/KAVHostNetwork.reg",
    "platform/authz/KAVUserAuthorization.reg",
};

} // namespace KAVTest

#endif

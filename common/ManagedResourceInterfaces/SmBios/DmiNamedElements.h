#ifndef KAV_DMINAMEDELEMENTS_H
#define KAV_DMINAMEDELEMENTS_H
// Standard record types that the system lists but does not decode: each
// class only names its record.
#include "DmiElement.h"

#define KAV_DMI_NAMED(Class, Name)                                                                                   \
    class KAV_EXPORT Class : public DmiElement {                                                                     \
    public:                                                                                                          \
        explicit Class(const DmiElement& e) : DmiElement(e) { name = Name; }                                        \
    };

KAV_DMI_NAMED(DmiMemoryController, "Memory Controller")
KAV_DMI_NAMED(DmiMemoryModule, "Memory Module")
KAV_DMI_NAMED(DmiPortConnector, "Port Connector")
KAV_DMI_NAMED(DmiOnBoardDevice, "On-Board Device")
KAV_DMI_NAMED(DmiSystemConfigOptions, "System Config Options")
KAV_DMI_NAMED(DmiBiosLanguageOptions, "BIOS Language Options")
KAV_DMI_NAMED(DmiGroupAssociations, "Group Associations")
KAV_DMI_NAMED(DmiSystemEventLog, "System Event Log")
KAV_DMI_NAMED(DmiMemoryErrors32, "32-bit Memory Errors")
KAV_DMI_NAMED(DmiBuiltInPointingDevice, "Built-in Pointing Device")
KAV_DMI_NAMED(DmiPortableBattery, "Portable Battery")
KAV_DMI_NAMED(DmiSystemReset, "System Reset")
KAV_DMI_NAMED(DmiHardwareSecurity, "Hardware Security")
KAV_DMI_NAMED(DmiSystemPowerControl, "System Power Control")
KAV_DMI_NAMED(DmiVoltageProbe, "Voltage Probe")
KAV_DMI_NAMED(DmiCoolingDevice, "Cooling Device")
KAV_DMI_NAMED(DmiTemperatureProbe, "Temperature Probe")
KAV_DMI_NAMED(DmiElectricalCurrentProbe, "Electrical Current Probe")
KAV_DMI_NAMED(DmiOOBRemoteAccess, "Out-of-Band Remote Access")
KAV_DMI_NAMED(DmiBootIntegrityServiceEntryPoint, "Boot Integrity Service Entry Point")
KAV_DMI_NAMED(DmiSystemBoot, "System Boot")
KAV_DMI_NAMED(DmiMemoryErrors64, "64-bit Memory Errors")
KAV_DMI_NAMED(DmiMgmtDevice, "Management Device")
KAV_DMI_NAMED(DmiMgmtDeviceComponent, "Management Device Component")
KAV_DMI_NAMED(DmiMgmtDeviceThresholdData, "Management Device Threshold Data")
KAV_DMI_NAMED(DmiMemoryChannel, "Memory Channel")
KAV_DMI_NAMED(DmiIPMIDevice, "IPMI Device")
KAV_DMI_NAMED(DmiInactive, "Inactive")

#undef KAV_DMI_NAMED
#endif

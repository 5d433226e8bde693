#ifndef TOKD_SMBIOS_H
#define TOKD_SMBIOS_H
// The daemon's SMBIOS 2.x reader: the table is read once from the host's
// device and the structures of one type are decoded into fixed records.

#include <cstdint>

struct SMBIOS_HEADER {
    uint8_t byType;
    uint8_t byLength;
    uint16_t wHandle;
};

struct _SMBIOS_BIOS_INFORMATION {
    SMBIOS_HEADER header;
    char vendor[128];
    char version[64];
    char releaseDate[64];
    uint32_t address;
    uint16_t romSize;
    uint8_t characteristics[8];
    uint8_t extCharacteristics1;
    uint8_t extCharacteristics2;
};

struct _SMBIOS_SYSTEM_INFORMATION {
    SMBIOS_HEADER header;
    char manufacturer[64];
    char productName[128];
    char version[128];
    char serialNumber[128];
    char systemUUID[40];
    uint8_t wakeupType;
    char skuNumber[128];
    char family[64];
};

struct _SMBIOS_SystemSlot {
    SMBIOS_HEADER header;
    char slotDesignation[128];
    uint8_t slotType, dataBusWidth, currentUsage, slotLength;
    uint16_t slotID;
    uint8_t characteristics1, characteristics2;
    uint16_t segmentGroupNum;
    uint8_t busNum, devFuncNum;
};

struct _SMBIOS_ONBOARD_DEVICES_EX_INFORMATION {
    SMBIOS_HEADER header;
    char byReference[128];
    uint8_t byDeviceType, byDevTypeInstance;
    uint16_t wSegment;
    uint8_t byBusNumber, byFunctionNumber, byDeviceNumber;
};

struct _VLSMBIOS_SERV_SYS_ID {
    SMBIOS_HEADER header;
    char serverSystemIdStr[32];
};

struct _VLSMBIOS_DEVICE_COR {
    SMBIOS_HEADER header;
    uint16_t devHandle, smbusHandle, pciVendor, pciDevice, pciSubVen, pciSubDev;
    uint8_t pciClass, pciSubClass;
    uint16_t parentHandle, flags;
    uint8_t devType, devLoc, devInst, devSubInst, bay, enc;
    char uefiPath[128], uefiName[128], Name[128], uefiLoc[128];
    uint16_t map2dev;
};

struct _VLSMBIOS_VLR_RACK_INFO {
    SMBIOS_HEADER header;
    uint8_t totalEnclosureBays, usedEnclosureBays;
    char rackName[256], enclosureName[128], enclosureModel[128];
    int enclosureBayNumber;
    char enclosureSerialNumber[128];
};

struct GbxPortMap {
    uint8_t mezzPort, connection, portOffset, bayWidth;
};
struct GbxConnectorEntry {
    GbxPortMap portMap[8];
};
struct SMBIOS_NIC_PORT_MAP_INFO {
    SMBIOS_HEADER header;
    uint8_t byGbxTableVersion;
    uint8_t byIOBays;
    GbxConnectorEntry connector[4];
};

struct _VLSMBIOS_FW_INV {
    SMBIOS_HEADER header;
    uint16_t devHandle;
    uint32_t fwPackageVer;
    char fwPackageVerStr[128];
};

struct _QOV_FW_TBL {
    uint8_t busNumber, deviceNumber, functionNumber;
    char fwPackageVerStr[128], Name[128], uefiLoc[128];
};

int SmBiosInit(int smbiosOnly);
void SmBiosDeinit();
int getSmbiosRecordsByType(int type, void** records, int* count);
int allocMemForRecords(int type, void** records, int count);
void getFwTable(_QOV_FW_TBL** table, int* count);
void getQovFwTable(_QOV_FW_TBL** table, int* count);
void getFwVersionfromBios(int bus, int device, char* text);

int DmiBios_Decode(void* records, const uint8_t* structure, int index);
int DmiSystemInfo_decode(void* records, const uint8_t* structure, int index);
int DmiSystemSlot_Decode(void* records, const uint8_t* structure, int index);
int DmiOnboardDevicesEx_decode(void* records, const uint8_t* structure, int index);
int DmiQNZServerSystemId_decode(void* records, const uint8_t* structure, int index);
int DmiDeviceCorrelation_decode(void* records, const uint8_t* structure, int index);
int DmiQNZRackLocation_decode(void* records, const uint8_t* structure, int index);
int DmiQNZBladePortMap_decode(void* records, const uint8_t* structure, int index);
int DmiFWInventory_decode(void* records, const uint8_t* structure, int index);

// Each writes `count` decoded records (or table entries) to standard output,
// a field a line and a blank line after each.
void DmiBios_Print(const void* records, int count);
void DmiSystemInfo_print(const void* records, int count);
void DmiSystemSlot_Print(const void* records, int count);
void DmiOnboardDevicesEx_Print(const void* records, int count);
void DmiQNZServerSystemId_Print(const void* records, int count);
void DmiDeviceCorrelation_Print(const void* records, int count);
void DmiQNZRackLocation_Print(const void* records, int count);
void DmiQNZBladePortMap_Print(const void* records, int count);
void DmiFWInventory_Print(const void* records, int count);
void QovFwTable_Print(const _QOV_FW_TBL* table, int count);

#endif

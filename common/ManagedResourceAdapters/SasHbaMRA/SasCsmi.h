#ifndef KAV_SASCSMI_H
#define KAV_SASCSMI_H
// The SAS controllers' control devices and the requests of the CSMI SAS
// interface that open and identify them.

#include <cstddef>
#include <cstdint>

#include "KAVExport.h"
#include "SasRecords.h"

// Request codes and buffer sizes (header of 20 bytes included).
enum : uint32_t {
    CC_CSMI_SAS_GET_DRIVER_INFO = 0xCC770001,
    CC_CSMI_SAS_GET_CNTLR_CONFIG = 0xCC770002,
    CC_CSMI_SAS_GET_CNTLR_STATUS = 0xCC770003,
    CC_CSMI_SAS_GET_RAID_INFO = 0xCC77000A,
    CC_CSMI_SAS_GET_RAID_CONFIG = 0xCC77000B,
    CC_CSMI_SAS_GET_PHY_INFO = 0xCC770014,
    CC_CSMI_SAS_SMP_PASSTHRU = 0xCC770017,
    CC_CSMI_SAS_SSP_PASSTHRU = 0xCC770018,
    CC_CSMI_SAS_STP_PASSTHRU = 0xCC770019,
    CC_CSMI_SAS_GET_SATA_SIGNATURE = 0xCC770020,
    CC_CSMI_SAS_GET_SCSI_ADDRESS = 0xCC770021,
    CC_CSMI_SAS_GET_DEVICE_ADDRESS = 0xCC770022,
    CC_CSMI_SAS_GET_CONNECTOR_INFO = 0xCC770024,
    CC_CSMI_SAS_GET_LOCATION = 0xCC770025,
    CC_CSMI_SAS_GET_CARRIER_INFO = 0xCC770026,
    CC_CSMI_SAS_READ_I2C = 0xCC770028,
    // The MPT driver's host information, on the same control device.
    MPT_HOST_INFO = 0x80645A14,
    SG_GET_SCSI_ID_REQUEST = 0x2276
};
enum {
    CSMI_DRIVER_INFO_SIZE = 196,
    CSMI_CNTLR_CONFIG_SIZE = 200,
    CSMI_CNTLR_STATUS_SIZE = 56,
    CSMI_RAID_INFO_SIZE = 120,
    CSMI_RAID_CONFIG_HEADER = 56, // then one CSMI_SAS_RAID_DRIVES per drive
    CSMI_PHY_INFO_SIZE = 2072,
    CSMI_SMP_SIZE = 2084,
    CSMI_SSP_HEADER = 364, // plus the data
    CSMI_SSP_DATA = 360,
    CSMI_STP_HEADER = 160, // plus the data
    CSMI_STP_DATA = 156,
    CSMI_SATA_SIGNATURE_SIZE = 44,
    CSMI_SCSI_ADDRESS_SIZE = 40,
    CSMI_DEVICE_ADDRESS_SIZE = 40,
    CSMI_CONNECTOR_INFO_SIZE = 1172,
    CSMI_LOCATION_SIZE = 24508, // room for 255 identifiers of 96 bytes
    CSMI_LOCATION_ID_SIZE = 96,
    CSMI_CARRIER_INFO_SIZE = 56,
    CSMI_READ_I2C_SIZE = 540,
    QN_HOST_INFO_SIZE = 100
};
enum { SAS_MAX_HANDLES = 10 };

#pragma pack(push, 1)
struct IOCTL_HEADER {
    uint32_t IOControllerNumber;
    uint32_t Length;
    uint32_t ReturnCode;
    uint32_t Timeout;
    uint16_t Direction;
    uint16_t Reserved;
};
static_assert(sizeof(IOCTL_HEADER) == 20, "CSMI header");

// One phy of the controller and what is attached to it (64 bytes).
struct CSMI_SAS_IDENTIFY {
    BYTE bDeviceType; // 0x10 end device, 0x20 edge expander, 0x30 fan-out expander
    BYTE bRestricted;
    BYTE bInitiatorPortProtocol;
    BYTE bTargetPortProtocol; // bit 0 SATA, 1 SMP, 2 STP, 3 SSP
    BYTE bRestricted2[8];
    BYTE bSASAddress[8];
    BYTE bPhyIdentifier;
    BYTE bSignalClass;
    BYTE bReserved[6];
};
struct CSMI_SAS_PHY_ENTITY {
    CSMI_SAS_IDENTIFY Identify;
    BYTE bPortIdentifier;
    BYTE bNegotiatedLinkRate;
    BYTE bMinimumLinkRate;
    BYTE bMaximumLinkRate;
    BYTE bPhyChangeCount;
    BYTE bAutoDiscover;
    BYTE bPhyFeatures;
    BYTE bReserved;
    CSMI_SAS_IDENTIFY Attached;
};
#pragma pack(pop)
static_assert(sizeof(CSMI_SAS_IDENTIFY) == 28, "CSMI identify");
static_assert(sizeof(CSMI_SAS_PHY_ENTITY) == 64 && offsetof(CSMI_SAS_PHY_ENTITY, Attached) == 36, "CSMI phy entry");

struct HBA_INDEX_MAP {
    int fd;
    int controller;
};

extern "C" {
KAV_EXPORT int GetSasHostCount();
KAV_EXPORT int OpenMptDevice(int driver);
KAV_EXPORT int OpenSasHandle(int driver, SAS_HANDLE* out);
KAV_EXPORT int IsCsmiController(SAS_HANDLE handle, void* configBuffer);
KAV_EXPORT int SasGetNextHba(SAS_HANDLE current, SAS_HANDLE* next, ULONG* index, int hostCount);
KAV_EXPORT int SasDeviceIoControl(SAS_HANDLE handle, uint32_t code, void* buffer, uint32_t size, uint32_t* returned);
KAV_EXPORT int CsmiSasGetDriverInfo(SAS_HANDLE handle, void* buffer);
KAV_EXPORT int CsmiSasGetControllerConfig(SAS_HANDLE handle, void* buffer);
KAV_EXPORT int CsmiSasGetControllerStatus(SAS_HANDLE handle, void* buffer);
KAV_EXPORT int CsmiSasGetRaidInfo(SAS_HANDLE handle, void* buffer);
KAV_EXPORT int CsmiSasGetRaidConfig(SAS_HANDLE handle, uint32_t size, void* buffer);
KAV_EXPORT int CsmiSasGetPhyInfo(SAS_HANDLE handle, void* buffer);
// -2: the request went through but the connection status or the SMP
// function result is not 0.
KAV_EXPORT int CsmiSasSmpPassThru(SAS_HANDLE handle, void* buffer);
// The size is 364 plus the data length in the buffer; -2: the connection
// status or the SCSI status is not 0. The returned-byte output is not written.
KAV_EXPORT int CsmiSasSspPassThru(SAS_HANDLE handle, void* buffer, uint32_t* returned);
// The size is 160 plus the data length in the buffer.
KAV_EXPORT int CsmiSasStpPassThru(SAS_HANDLE handle, void* buffer, uint32_t* returned);
KAV_EXPORT int CsmiSasGetSataSignature(SAS_HANDLE handle, void* buffer);
KAV_EXPORT int CsmiSasGetScsiAddress(SAS_HANDLE handle, void* buffer);
KAV_EXPORT int CsmiSasGetDeviceAddress(SAS_HANDLE handle, void* buffer);
KAV_EXPORT int CsmiSasGetConnectorInfo(SAS_HANDLE handle, void* buffer);
KAV_EXPORT int CsmiSasGetLocation(SAS_HANDLE handle, uint32_t size, void* buffer);
KAV_EXPORT int CsmiSasGetKesloCarrierInfo(SAS_HANDLE handle, void* buffer);
KAV_EXPORT int CsmiSasReadI2C(SAS_HANDLE handle, void* buffer);

// The inventory (a zero-filled root the first time) and its refresh.
KAV_EXPORT int CreateSasLists(SAS_LL_HEAD* root);
KAV_EXPORT int UpdateSasData(SAS_LL_HEAD* root);
KAV_EXPORT BYTE UpdateSasHbaData(SAS_LL_HBA* hba);
KAV_EXPORT int GetPciSlotNumber(int domain, int bus, int device, int function);
KAV_EXPORT void GetHBASlot(SAS_LL_HBA* hba, const void* configBuffer);
KAV_EXPORT void KAVPhyslocInit();
KAV_EXPORT void KAVPhyslocClose();
// The drive's bay and carrier handle from its location.
KAV_EXPORT int GetDriveName(SAS_LL_HBA* hba, SAS_LL_PHYDRV* drive);
// Gives the logical drives and drives their SCSI generic nodes.
KAV_EXPORT int SasGetLogicalDriveMapping(SAS_LL_HBA* hba);
}

// Whether the enumeration's last probe found no controller that answers.
bool SasLastProbeFailed();
// The controller number the handle map holds for a handle (-1: none).
int SasControllerOfHandle(SAS_HANDLE handle);

#endif

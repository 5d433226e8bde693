#ifndef KAV_SASCSMI_H
#define KAV_SASCSMI_H
// The SAS controllers' control devices and the requests of the CSMI SAS
// interface that open and identify them.

#include <cstdint>

#include "KAVExport.h"
#include "SasRecords.h"

// Request codes and buffer sizes (header of 20 bytes included).
enum : uint32_t {
    CC_CSMI_SAS_GET_DRIVER_INFO = 0xCC770001,
    CC_CSMI_SAS_GET_CNTLR_CONFIG = 0xCC770002,
    CC_CSMI_SAS_GET_CNTLR_STATUS = 0xCC770003
};
enum { CSMI_DRIVER_INFO_SIZE = 196, CSMI_CNTLR_CONFIG_SIZE = 200, CSMI_CNTLR_STATUS_SIZE = 56 };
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
#pragma pack(pop)
static_assert(sizeof(IOCTL_HEADER) == 20, "CSMI header");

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
}

#endif

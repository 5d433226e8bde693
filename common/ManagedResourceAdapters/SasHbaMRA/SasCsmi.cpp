// Opening the SAS controllers and the CSMI requests that identify them.

#include "SasCsmi.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <vector>

#include "Host/HostSeam.h"
#include "Logger.h"
#include "PCIMRI.h"

namespace {

// Process-wide: the handle map, the current controller number and the one
// enumeration of the controllers.
HBA_INDEX_MAP handleMap[SAS_MAX_HANDLES];
// Number of used entries in handleMap. SasGetNextHba is the only place that adds one, and nothing
// lowers the count.
int handleCount;
// Controller number written into the next request header. It matters mainly while a controller is
// being probed, when its handle is not in handleMap yet.
int currentController;
// Place of the last controller probed. Neither this nor limit is reset once the enumeration ends,
// so later calls find nothing more.
int position = -1;
int limit = -1;
bool haveList;
bool lastProbeFailed;
std::vector<std::string> mptList;

Logger& libraryLog()
{
    static Logger log("KAVSASHBA");
    return log;
}

// Collects the iocN entries, or an empty list if the directory cannot be opened. The sort is by
// text, so ioc10 comes before ioc2; SasGetNextHba therefore reads the controller number from the
// name, not from the place in the list.
std::vector<std::string> readMpt()
{
    std::vector<std::string> names;
    DIR* d = opendir(KAVHost::hostPath("/proc/mpt").c_str());
    if (!d)
        return names;
    while (struct dirent* e = readdir(d))
        if (strcmp(e->d_name, ".") && strcmp(e->d_name, "..") && strncmp(e->d_name, "ioc", 3) == 0)
            names.push_back(e->d_name);
    closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

// Fills the header that every CSMI request shares. Length counts only the bytes after the 20-byte
// header, so a 196-byte driver info buffer gets 176. The size must be at least 20 or the unsigned
// subtraction wraps.
int request(SAS_HANDLE h, uint32_t code, void* buffer, uint32_t size)
{
    IOCTL_HEADER* hdr = static_cast<IOCTL_HEADER*>(buffer);
    hdr->Length = size - sizeof(IOCTL_HEADER);
    hdr->ReturnCode = 0;
    hdr->Timeout = 60;
    return SasDeviceIoControl(h, code, buffer, size, nullptr);
}

} // namespace

extern "C" {

// Counts PCI mass storage devices (class 1) whose subclass is SAS (7) or SCSI (0).
int GetSasHostCount()
{
    PCIMRI pci(libraryLog());
    int n = 0;
    for (const PCIDevice& d : pci.pciDevices)
        if (d.classCode == 1 && (d.subClassCode == 7 || d.subClassCode == 0))
            ++n;
    return n;
}

int OpenMptDevice(int driver)
{
    if (driver == 0)
        return KAVHost::devOpen("/dev/mptctl_sas", O_RDONLY);
    if (driver == 1)
        return KAVHost::devOpen("/dev/mpt2ctl", O_RDONLY);
    return -1;
}

int SasDeviceIoControl(SAS_HANDLE handle, uint32_t code, void* buffer, uint32_t, uint32_t*)
{
    LX_SAS_HANDLE* h = static_cast<LX_SAS_HANDLE*>(handle);
    if (!h || !buffer)
        return -1;
    // A handle missing from the map leaves currentController as it was, which is how the probe in
    // OpenSasHandle reaches the number SasGetNextHba has just set.
    for (int i = 0; i < handleCount; ++i)
        if (handleMap[i].fd == h->LxHandle)
            currentController = handleMap[i].controller;
    IOCTL_HEADER* hdr = static_cast<IOCTL_HEADER*>(buffer);
    hdr->IOControllerNumber = static_cast<uint32_t>(currentController);
    hdr->Direction = 0;
    int rc = KAVHost::devIoctl(h->LxHandle, code, buffer);
    // Two levels of failure: the ioctl itself, whose code is passed on, and a request the driver
    // accepted but answered with a nonzero ReturnCode, reported as -1.
    if (rc != 0)
        return rc;
    return hdr->ReturnCode != 0 ? -1 : 0;
}

int CsmiSasGetDriverInfo(SAS_HANDLE h, void* b)
{
    return request(h, CC_CSMI_SAS_GET_DRIVER_INFO, b, CSMI_DRIVER_INFO_SIZE);
}
int CsmiSasGetControllerConfig(SAS_HANDLE h, void* b)
{
    return request(h, CC_CSMI_SAS_GET_CNTLR_CONFIG, b, CSMI_CNTLR_CONFIG_SIZE);
}
int CsmiSasGetControllerStatus(SAS_HANDLE h, void* b)
{
    return request(h, CC_CSMI_SAS_GET_CNTLR_STATUS, b, CSMI_CNTLR_STATUS_SIZE);
}

int CsmiSasGetRaidInfo(SAS_HANDLE h, void* b) { return request(h, CC_CSMI_SAS_GET_RAID_INFO, b, CSMI_RAID_INFO_SIZE); }
int CsmiSasGetRaidConfig(SAS_HANDLE h, uint32_t size, void* b)
{
    // A size below the header would wrap the Length computed in request.
    return size < sizeof(IOCTL_HEADER) ? -1 : request(h, CC_CSMI_SAS_GET_RAID_CONFIG, b, size);
}
int CsmiSasGetPhyInfo(SAS_HANDLE h, void* b) { return request(h, CC_CSMI_SAS_GET_PHY_INFO, b, CSMI_PHY_INFO_SIZE); }

int CsmiSasSmpPassThru(SAS_HANDLE h, void* b)
{
    int rc = request(h, CC_CSMI_SAS_SMP_PASSTHRU, b, CSMI_SMP_SIZE);
    if (rc != 0)
        return rc;
    const uint8_t* p = static_cast<const uint8_t*>(b);
    return p[1056] != 0 || p[1066] != 0 ? -2 : 0;
}

int CsmiSasSspPassThru(SAS_HANDLE h, void* b, uint32_t*)
{
    uint8_t* p = static_cast<uint8_t*>(b);
    uint32_t length;
    // The caller must have stored the data length at offset 88 beforehand, as it sets the request
    // size: 8 data bytes give 372 in total and a header Length of 352.
    memcpy(&length, p + 88, 4);
    int rc = request(h, CC_CSMI_SAS_SSP_PASSTHRU, b, CSMI_SSP_HEADER + length);
    if (rc != 0)
        return rc;
    return p[92] != 0 || p[97] != 0 ? -2 : 0;
}

int CsmiSasStpPassThru(SAS_HANDLE h, void* b, uint32_t*)
{
    uint32_t length;
    memcpy(&length, static_cast<uint8_t*>(b) + 60, 4);
    return request(h, CC_CSMI_SAS_STP_PASSTHRU, b, CSMI_STP_HEADER + length);
}

int CsmiSasGetSataSignature(SAS_HANDLE h, void* b)
{
    return request(h, CC_CSMI_SAS_GET_SATA_SIGNATURE, b, CSMI_SATA_SIGNATURE_SIZE);
}
int CsmiSasGetScsiAddress(SAS_HANDLE h, void* b)
{
    return request(h, CC_CSMI_SAS_GET_SCSI_ADDRESS, b, CSMI_SCSI_ADDRESS_SIZE);
}
int CsmiSasGetDeviceAddress(SAS_HANDLE h, void* b)
{
    return request(h, CC_CSMI_SAS_GET_DEVICE_ADDRESS, b, CSMI_DEVICE_ADDRESS_SIZE);
}
int CsmiSasGetConnectorInfo(SAS_HANDLE h, void* b)
{
    return request(h, CC_CSMI_SAS_GET_CONNECTOR_INFO, b, CSMI_CONNECTOR_INFO_SIZE);
}
int CsmiSasGetLocation(SAS_HANDLE h, uint32_t size, void* b)
{
    return size < sizeof(IOCTL_HEADER) ? -1 : request(h, CC_CSMI_SAS_GET_LOCATION, b, size);
}
int CsmiSasGetKesloCarrierInfo(SAS_HANDLE h, void* b)
{
    return request(h, CC_CSMI_SAS_GET_CARRIER_INFO, b, CSMI_CARRIER_INFO_SIZE);
}
int CsmiSasReadI2C(SAS_HANDLE h, void* b) { return request(h, CC_CSMI_SAS_READ_I2C, b, CSMI_READ_I2C_SIZE); }

// Returns 0 for yes. The buffer must hold 200 bytes and is cleared first, so no old content
// remains if the request fails.
int IsCsmiController(SAS_HANDLE handle, void* config)
{
    memset(config, 0, CSMI_CNTLR_CONFIG_SIZE);
    return CsmiSasGetControllerConfig(handle, config);
}

// On success the caller owns the handle and its open descriptor. On every failure the descriptor
// and memory are released and *out stays null.
int OpenSasHandle(int driver, SAS_HANDLE* out)
{
    if (!out)
        return -1;
    *out = nullptr;
    void* p = nullptr;
    if (SasGetMemory(sizeof(LX_SAS_HANDLE), &p) != 0)
        return -1;
    LX_SAS_HANDLE* h = static_cast<LX_SAS_HANDLE*>(p);
    h->LxHandle = OpenMptDevice(driver);
    if (h->LxHandle < 0) {
        SasFreeMemory(h);
        return -1;
    }
    void* work = nullptr;
    // An open control device does not prove that the controller exists, so it must also answer a
    // configuration request before the handle is given out.
    int rc = SasGetMemory(16384, &work) == 0 ? IsCsmiController(h, work) : -1;
    SasFreeMemory(work);
    if (rc != 0) {
        KAVHost::devClose(h->LxHandle);
        SasFreeMemory(h);
        return -1;
    }
    *out = h;
    return 0;
}

// Returns the next controller that answers, one per call. The result is always 0; a null *next
// marks the end. Listed iocN entries are tried with driver 0, the remaining places with driver 1,
// numbered again from 0: with ioc0 and ioc1 listed and a host count of 3, place 2 becomes
// controller 0 of driver 1.
int SasGetNextHba(SAS_HANDLE, SAS_HANDLE* next, ULONG* index, int hostCount)
{
    if (limit < 0)
        limit = hostCount;
    if (index)
        *index = 0;
    if (next)
        *next = nullptr;
    if (hostCount <= 0 || !next)
        return 0;
    if (!haveList) {
        mptList = readMpt();
        haveList = true;
    }
    while (++position < limit) {
        const int listed = static_cast<int>(mptList.size());
        int controller = 0, driver = 0;
        if (position < listed) {
            if (sscanf(mptList[position].c_str(), "ioc%d", &controller) != 1)
                continue;
        } else {
            controller = position - listed;
            driver = 1;
        }
        // Must be set before OpenSasHandle, whose probe sends a request on a handle the map does
        // not know yet.
        currentController = controller;
        SAS_HANDLE h = nullptr;
        lastProbeFailed = OpenSasHandle(driver, &h) != 0;
        if (lastProbeFailed)
            continue;
        // The map has room for ten controllers: a further one is closed
        // rather than written past the map's end.
        if (handleCount >= SAS_MAX_HANDLES) {
            fprintf(stderr, "vmasasd: more than %d SAS controllers, controller %d left out\n", SAS_MAX_HANDLES,
                    controller);
            CloseSasHandle(h);
            continue;
        }
        handleMap[handleCount].fd = static_cast<LX_SAS_HANDLE*>(h)->LxHandle;
        handleMap[handleCount].controller = controller;
        ++handleCount;
        // The index is the place in the enumeration, so controllers that failed their probe leave
        // gaps in the numbers.
        if (index)
            *index = static_cast<ULONG>(position);
        *next = h;
        return 0;
    }
    mptList.clear();
    haveList = false;
    return 0;
}

} // extern "C"

bool SasLastProbeFailed() { return lastProbeFailed; }

// Looks the descriptor up without touching currentController, so asking does not change the number
// used for later requests.
int SasControllerOfHandle(SAS_HANDLE handle)
{
    const LX_SAS_HANDLE* h = static_cast<const LX_SAS_HANDLE*>(handle);
    if (!h)
        return -1;
    for (int i = 0; i < handleCount; ++i)
        if (handleMap[i].fd == h->LxHandle)
            return handleMap[i].controller;
    return -1;
}

// The parallel SCSI adapter: the scan of the MPT driver's controllers, the
// list built from it and its refresh.

#include "ScsiMRA.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <vector>

#include "Host/HostSeam.h"
#include "Logger.h"
#include "PCIMRI.h"

namespace {

const char* const controlDevice = "/dev/mptctl_spi";
const unsigned long IOC_INFO = 0xC0586D11;
const unsigned long HOST_INFO = 0x80645A14;
const int MAX_CONTROLLERS = 32;

#pragma pack(push, 1)
struct mpt_ioctl_header {
    uint32_t iocnum;
    uint32_t port;
    int32_t maxDataSize;
};
struct mpt_ioctl_iocinfo {
    mpt_ioctl_header hdr;
    int32_t adapterType;
    int32_t port;
    int32_t pciId;
    int32_t hwRev;
    int32_t subSystemDevice;
    int32_t subSystemVendor;
    int32_t numDevices;
    int32_t FWVersion;
    int32_t BIOSVersion;
    char driverVersion[32];
    uint8_t busChangeEvent;
    uint8_t hostId;
    uint8_t rsvd[2];
    uint32_t pciInfo; // bits 0-4 device, 5-7 function, 8-31 bus
};
struct qn_host_info {
    uint32_t iocnum, host, channel, id, lun;
    uint16_t vendor, device, subsystem_vendor, subsystem_id;
    uint8_t devfn, bus;
    uint16_t host_no;
    uint8_t fw_version[16];
    uint8_t serial_number[24];
    uint32_t ioc_status;
    uint32_t bus_phys_width;
    uint32_t base_io_addr;
    uint8_t upic_info[4];
    uint32_t hard_resets, soft_resets, timeouts;
};
#pragma pack(pop)
static_assert(sizeof(mpt_ioctl_iocinfo) == 88, "IOC information record");
static_assert(sizeof(qn_host_info) == 100, "host information record");

struct SCSI_CNTRL {
    unsigned char domain, bus, device, func, slot, model;
    int scsi_host_number, baseIOAddr, controller_type, controller_seq, adapterType, port, fwVers;
    char swVers[32];
    char vendorname[40], modelname[40], productname[40];
    int status;
    char cntlrSerialNum[17];
};

SCSI_CNTRL scanTable[MAX_CONTROLLERS];
int numHosts;
scsicntrl* listHead;

// The list lives as long as the library: freed when it is unloaded (the
// object manager unloads an idle module and loads it again).
struct ListOwner {
    ~ListOwner()
    {
        while (listHead) {
            scsicntrl* next = listHead->next;
            free(listHead);
            listHead = next;
        }
    }
} listOwner;

Logger& libraryLog()
{
    static Logger log("KAVSCSIHBA");
    return log;
}

struct FamilyRow {
    int subsystem_id, ctlr_type, ctlr_model;
};
const FamilyRow familyMap[] = {
    {0x00DA << 16 | 0x0B3E, 3, 14}, {0x00F4 << 16 | 0x0B3E, 3, 18}, {0x3108 << 16 | 0x1E8B, 3, 17},
    {0x322A << 16 | 0x1E8B, 3, 19}, {0x1000 << 16 | 0x1000, 3, 20},
};

const char* modelName(int model)
{
    switch (model) {
    case 14: return "SCSI_CNTRL_MODEL_LSI_U320";
    case 16: return "SCSI_CNTRL_GENERIC";
    case 17: return "SCSI_CNTRL_MODEL_LSI_U320G2";
    case 18: return "SCSI_CNTRL_MODEL_LSI_U320G1";
    case 19: return "SCSI_CNTRL_MODEL_LSIU320E";
    case 20: return "SCSI_CNTRL_MODEL_LSIU320E_DUAL";
    default: return "";
    }
}

// Copies a fixed-width device text up to its first NUL or its end.
void copyField(char* dest, size_t destSize, const void* src, size_t srcSize)
{
    size_t n = std::min(srcSize, destSize - 1);
    const void* nul = memchr(src, 0, n);
    if (nul)
        n = static_cast<size_t>(static_cast<const char*>(nul) - static_cast<const char*>(src));
    memcpy(dest, src, n);
    dest[n] = 0;
}

bool iocInfo(int fd, int ioc, mpt_ioctl_iocinfo& info)
{
    memset(&info, 0, sizeof info);
    info.hdr.iocnum = static_cast<uint32_t>(ioc);
    info.hdr.port = 0;
    info.hdr.maxDataSize = sizeof info;
    return vmascsid_logic_ioctl(fd, IOC_INFO, &info) == 0;
}

bool hostInfo(int fd, int ioc, qn_host_info& info)
{
    memset(&info, 0, sizeof info);
    info.iocnum = static_cast<uint32_t>(ioc);
    return vmascsid_logic_ioctl(fd, HOST_INFO, &info) == 0;
}

int openControl()
{
    int fd = KAVHost::devOpen(controlDevice, O_RDONLY);
    if (fd < 0)
        printf("No Scsi Controller\n");
    return fd;
}

// Fills the scan entry for one controller number; false when it is not a
// parallel SCSI controller that answered.
bool scanController(int fd, int ioc, SCSI_CNTRL& e)
{
    mpt_ioctl_iocinfo info;
    if (!iocInfo(fd, ioc, info) || info.adapterType != 0)
        return false;
    memset(&e, 0, sizeof e);
    e.bus = static_cast<unsigned char>(info.pciInfo >> 8);
    e.device = info.pciInfo & 0x1F;
    e.func = (info.pciInfo >> 5) & 0x7;
    e.adapterType = info.adapterType;
    e.port = info.port;
    e.fwVers = info.FWVersion;
    copyField(e.swVers, sizeof e.swVers, info.driverVersion, sizeof info.driverVersion);
    e.slot = static_cast<unsigned char>(GetPciSlotNumber(0, e.bus, e.device, e.func));
    e.controller_type = 3;
    e.controller_seq = ioc;
    qn_host_info h;
    if (hostInfo(fd, ioc, h)) {
        e.model = static_cast<unsigned char>(get_ctlr_model(h.subsystem_id << 16 | h.subsystem_vendor));
        e.scsi_host_number = h.host_no;
        e.baseIOAddr = static_cast<int>(h.base_io_addr);
        e.status = static_cast<int>(h.ioc_status);
        copyField(e.cntlrSerialNum, sizeof e.cntlrSerialNum, h.serial_number, sizeof h.serial_number);
    }
    return true;
}

std::vector<std::string> mptEntries()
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

int scanByDirectory()
{
    int fd = openControl();
    if (fd < 0)
        return 0;
    int count = 0;
    for (const std::string& name : mptEntries()) {
        int ioc;
        if (count >= MAX_CONTROLLERS || sscanf(name.c_str(), "ioc%d", &ioc) != 1)
            continue;
        if (scanController(fd, ioc, scanTable[count]))
            ++count;
    }
    KAVHost::devClose(fd);
    return count;
}

int scanByNumber(int hosts)
{
    int fd = openControl();
    if (fd < 0)
        return 0;
    int count = 0;
    for (int ioc = 0; ioc < MAX_CONTROLLERS && count < hosts; ++ioc)
        if (scanController(fd, ioc, scanTable[count]))
            ++count;
    KAVHost::devClose(fd);
    return count;
}

void fillRecord(scsicntrl& r, const SCSI_CNTRL& e)
{
    r.vlrScsiCntlrCondition = 2;
    r.vlrScsiCntlrPreviousCondition = 2;
    r.vlrScsiCntlrBusWidth = 3;
    r.vlrScsiCntlrSlot = e.slot;
    r.vlrScsiCntlrIndex = e.slot;
    r.vlrScsiCntlrPort = e.port;
    r.vlrScsiCntlrBusIndex = e.func + 1;
    r.vlrScsiCntlrModel = e.model;
    r.vlrScsiCntlrBaseIOAddr = e.baseIOAddr;
    r.vlrScsiCntlrFWVers = e.fwVers;
    copyField(r.vlrScsiCntlrSWVers, sizeof r.vlrScsiCntlrSWVers, e.swVers, sizeof e.swVers);
    copyField(r.vlrScsiCntlrVendorName, sizeof r.vlrScsiCntlrVendorName, e.vendorname, sizeof e.vendorname);
    copyField(r.vlrScsiCntlrSerialNum, sizeof r.vlrScsiCntlrSerialNum, e.cntlrSerialNum, sizeof e.cntlrSerialNum);
    r.vlrScsiCntlrStatus = e.status;
    snprintf(r.vlrScsiCntlrHwLocation, sizeof r.vlrScsiCntlrHwLocation, "Slot %d", e.slot);
    snprintf(r.vlrScsiCntlrModelName, sizeof r.vlrScsiCntlrModelName, "%s", modelName(e.model));
    switch (e.model) {
    case 14: case 17: case 18: case 19: case 20:
        snprintf(r.vlrScsiCntlrVendorName, sizeof r.vlrScsiCntlrVendorName, "LSI");
        break;
    default:
        break;
    }
    if (e.controller_type == 3)
        snprintf(r.driver, sizeof r.driver, "mptscsih");
    r.host = e.scsi_host_number;
    r.controller_type = static_cast<unsigned int>(e.controller_type);
    r.controller_seq = static_cast<unsigned int>(e.controller_seq);
    snprintf(r.vlrScsiCntlrProductName, sizeof r.vlrScsiCntlrProductName, "%s", r.vlrScsiCntlrModelName);
}

void buildList()
{
    scsicntrl** tail = &listHead;
    for (int n = 0; n < numHosts && n < MAX_CONTROLLERS; ++n) {
        scsicntrl* r = static_cast<scsicntrl*>(calloc(1, sizeof(scsicntrl)));
        if (!r)
            break;
        r->vlrScsiCntlrIndex = n;
        r->vlrScsiCntlrCondition = r->vlrScsiCntlrPreviousCondition = 2;
        r->vlrScsiCntlrStatus = r->vlrScsiCntlrPreviousStatus = 2;
        r->vlrScsiCntlrModel = 1;
        r->vlrScsiCntlrBusWidth = 3;
        r->host = -1;
        fillRecord(*r, scanTable[n]);
        *tail = r;
        tail = &r->next;
    }
}

void refresh()
{
    for (scsicntrl* r = listHead; r; r = r->next) {
        if (r->controller_type != 3)
            continue;
        int fd = openControl();
        if (fd < 0)
            continue;
        int ioc = static_cast<int>(r->controller_seq);
        mpt_ioctl_iocinfo info;
        if (iocInfo(fd, ioc, info) && info.adapterType == 0) {
            r->vlrScsiCntlrFWVers = info.FWVersion;
            copyField(r->vlrScsiCntlrSWVers, sizeof r->vlrScsiCntlrSWVers, info.driverVersion, sizeof info.driverVersion);
        }
        qn_host_info h;
        if (hostInfo(fd, ioc, h)) {
            r->vlrScsiCntlrStatus = static_cast<int>(h.ioc_status);
            copyField(r->vlrScsiCntlrSerialNum, sizeof r->vlrScsiCntlrSerialNum, h.serial_number,
                      sizeof h.serial_number);
        }
        KAVHost::devClose(fd);
    }
}

} // namespace

extern "C" {

int vmascsid_logic_ioctl(int fd, unsigned long request, void* buffer) { return KAVHost::devIoctl(fd, request, buffer); }

int get_ctlr_type(int key)
{
    int type = -1;
    for (const FamilyRow& r : familyMap)
        if (r.subsystem_id == key)
            type = r.ctlr_type;
    return type;
}

int get_ctlr_model(int key)
{
    int model = SCSI_CNTRL_MODEL_GENERIC;
    for (const FamilyRow& r : familyMap)
        if (r.subsystem_id == key)
            model = r.ctlr_model;
    return model;
}

int GetScsiHostCount()
{
    PCIMRI pci(libraryLog());
    int n = 0;
    for (const PCIDevice& d : pci.pciDevices)
        if (d.classCode == 1 && d.subClassCode == 0)
            ++n;
    return n;
}

int CreateScsiHBAList()
{
    int count = scanByDirectory();
    int hosts = GetScsiHostCount();
    if (hosts != 0 && hosts != count)
        count = scanByNumber(hosts);
    numHosts = count;
    return count;
}

scsicntrl* do_controller_poll(int first)
{
    if (first == 1) {
        if (!listHead)
            buildList();
    } else {
        refresh();
    }
    return listHead;
}

} // extern "C"

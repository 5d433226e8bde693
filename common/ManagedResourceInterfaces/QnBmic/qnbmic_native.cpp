// The native driver path: the management API signatures, the handle, the
// discovery of native controllers and the native forms of the commands.

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "qnbmic_internal.h"

#ifndef QNBMIC_API_VENDOR
#define QNBMIC_API_VENDOR "QNCB"
#endif

extern "C" {

vmk_MgmtCallbackInfo qncbMgmtCallbackInfo[4] = {
    {VMK_MGMT_CALLBACK_KERNEL, nullptr, 1, 2, {1776, 4, 0, 0}, {VMK_MGMT_PARMTYPE_OUT, VMK_MGMT_PARMTYPE_OUT, 0, 0},
     QNCB_CB_DRIVER_INFO},
    {VMK_MGMT_CALLBACK_KERNEL, nullptr, 1, 3, {4, 12, 4, 0},
     {VMK_MGMT_PARMTYPE_IN, VMK_MGMT_PARMTYPE_OUT, VMK_MGMT_PARMTYPE_OUT, 0}, QNCB_CB_PCI_INFO},
    {VMK_MGMT_CALLBACK_KERNEL, nullptr, 1, 3, {4, 86, 4, 0},
     {VMK_MGMT_PARMTYPE_IN, VMK_MGMT_PARMTYPE_INOUT, VMK_MGMT_PARMTYPE_OUT, 0}, QNCB_CB_PASSTHRU},
    {VMK_MGMT_CALLBACK_KERNEL, nullptr, 1, 2, {4, 4, 0, 0}, {VMK_MGMT_PARMTYPE_IN, VMK_MGMT_PARMTYPE_OUT, 0, 0},
     QNCB_CB_RESERVED},
};

vmk_MgmtApiSignature pqiMgmtApiSig = {0x01000000, "smartpqi.api", QNBMIC_API_VENDOR, 4, qncbMgmtCallbackInfo};
vmk_MgmtApiSignature qncbMgmtApiSig = {0x01000000, "nqncb.api", QNBMIC_API_VENDOR, 4, qncbMgmtCallbackInfo};

vmk_MgmtUserHandle init_nqncb(void)
{
    vmk_MgmtUserHandle h = nullptr;
    int rc = vmk_MgmtUserInit(&pqiMgmtApiSig, 0, &h);
    if (h == nullptr)
        rc = vmk_MgmtUserInit(&qncbMgmtApiSig, 0, &h);
    if (rc == 0 && h != nullptr)
        return h;
    fprintf(stderr, "Failed to initialize management handle, 0x%x.\n", static_cast<unsigned>(rc));
    return nullptr;
}

} // extern "C"

namespace {

int queryDriver(vmk_MgmtUserHandle h, QNCB_DriverInfo* info)
{
    if (h == nullptr) {
        fprintf(stderr, "Uninitialized.\n");
        return -1;
    }
    uint32_t result = 0;
    memset(info, 0, sizeof *info);
    int rc = vmk_MgmtUserCallbackInvokeInt(h, 0, QNCB_CB_DRIVER_INFO, 2, info, &result);
    if (rc != 0) {
        fprintf(stderr, "Failed to invoke callback, 0x%x.\n", static_cast<unsigned>(rc));
        return rc;
    }
    if (result != 0) {
        fprintf(stderr, "Failed to query instances, error returned from driver, 0x%x.", result);
        return static_cast<int>(result);
    }
    return 0;
}

void copyName(char* dst, const char* src)
{
    memcpy(dst, src, 31);
    dst[31] = '\0';
}

} // namespace

using namespace QnBmic;

extern "C" {

int bmic_nqncb_discover_controllers(vmk_MgmtUserHandle h, bmic_controller_address_t** head, QNCB_DriverInfo* info)
{
    if (head == nullptr || info == nullptr)
        return -1;
    *head = nullptr;
    int rc = queryDriver(h, info);
    if (rc != 0)
        return rc;
    bmic_controller_address_t** tail = head;
    for (uint32_t i = 0; i < QNCB_MAX_INSTANCES; ++i) {
        uint32_t id = info->deviceInstances[i].id;
        if (id == 0xFFFFFFFF)
            continue;
        bmic_identify_controller_t ident;
        cobalt_error_info_t err;
        memset(&err, 0, sizeof err);
        if (identifyController(nativeTarget(h, i), &ident, &err) != 0 || err.command_status != 0 ||
            !whitelisted(ident))
            continue;
        bmic_controller_address_t* n =
            static_cast<bmic_controller_address_t*>(calloc(1, sizeof(bmic_controller_address_t)));
        if (n == nullptr)
            return -1;
        n->slot = static_cast<uint16_t>(id & 0xFFFF);
        *tail = n;
        tail = &n->next;
    }
    return 0;
}

int bmic_nqncb_identify_driver_info(vmk_MgmtUserHandle h, char* driver_name, char* driver_version)
{
    if (driver_name == nullptr || driver_version == nullptr)
        return -1;
    driver_name[0] = driver_version[0] = '\0';
    QNCB_DriverInfo* info = static_cast<QNCB_DriverInfo*>(calloc(1, sizeof(QNCB_DriverInfo)));
    if (info == nullptr)
        return -1;
    int rc = queryDriver(h, info);
    if (rc == 0) {
        copyName(driver_name, info->driverName);
        copyName(driver_version, info->driverVersion);
    }
    free(info);
    return rc;
}

int bmic_nqncb_get_pci_info(vmk_MgmtUserHandle h, uint32_t instance, bmic_controller_pci_info_t* info)
{
    if (info == nullptr)
        return -1;
    memset(info, 0, sizeof *info);
    qncbPciInfo p;
    memset(&p, 0, sizeof p);
    uint32_t result = 0;
    if (vmk_MgmtUserCallbackInvokeInt(h, 0, QNCB_CB_PCI_INFO, 3, &instance, &p, &result) != 0)
        return -1;
    info->bus = p.Bus;
    info->device = static_cast<uint8_t>(p.DevFn >> 3);
    info->function = static_cast<uint8_t>(p.DevFn & 7);
    info->domain = p.Segment;
    // The board id is taken from the first word after the segment.
    info->boardID = p.PciID;
    return 0;
}

#define NATIVE nativeTarget(h, instance)

int bmic_nqncb_notify_on_event(vmk_MgmtUserHandle h, uint32_t instance, bmic_notify_on_event_t* buf,
                               cobalt_error_info_t* err)
{
    return notifyOnEvent(NATIVE, buf, err);
}

int bmic_nqncb_identify_controller(vmk_MgmtUserHandle h, uint32_t instance, bmic_identify_controller_t* buf,
                                   cobalt_error_info_t* err)
{
    return identifyController(NATIVE, buf, err);
}

int bmic_nqncb_identify_logical_drive(vmk_MgmtUserHandle h, uint32_t instance, int ld,
                                      bmic_identify_logical_drive_t* buf, cobalt_error_info_t* err)
{
    return buf == nullptr ? -1 : bmicRead(NATIVE, 0x10, ld, buf, sizeof *buf, err);
}

int bmic_nqncb_identify_logical_drive_status(vmk_MgmtUserHandle h, uint32_t instance, int ld,
                                             bmic_identify_logical_drive_status_t* buf, cobalt_error_info_t* err)
{
    return buf == nullptr ? -1 : bmicRead(NATIVE, 0x12, ld, buf, sizeof *buf, err);
}

int bmic_nqncb_identify_logical_drive_status_alloc(vmk_MgmtUserHandle h, uint32_t instance, int ld,
                                                   bmic_identify_logical_drive_status_t** buf, uint32_t* size,
                                                   cobalt_error_info_t* err)
{
    return ldStatusAlloc(NATIVE, ld, buf, size, err);
}

int bmic_nqncb_identify_physical_device(vmk_MgmtUserHandle h, uint32_t instance, int drive,
                                        bmic_identify_physical_device_t* buf, cobalt_error_info_t* err)
{
    return identifyPhysical(NATIVE, drive, buf, sizeof(bmic_identify_physical_device_t), err);
}

int bmic_nqncb_inquiry(vmk_MgmtUserHandle h, uint32_t instance, uint8_t page, void* buf, uint8_t len,
                       cobalt_error_info_t* err)
{
    return inquiry(NATIVE, page, buf, len, err);
}

int bmic_nqncb_sense_configuration(vmk_MgmtUserHandle h, uint32_t instance, uint32_t ld,
                                   bmic_sense_configuration_t* buf, cobalt_error_info_t* err)
{
    return senseConfiguration(NATIVE, 0x50, ld, buf, err);
}

int bmic_nqncb_sense_controller_parameters(vmk_MgmtUserHandle h, uint32_t instance,
                                           bmic_controller_parameters_t* buf, cobalt_error_info_t* err)
{
    return buf == nullptr ? -1 : bmicRead(NATIVE, 0x64, 0, buf, sizeof *buf, err);
}

int bmic_nqncb_sense_bus_parameters(vmk_MgmtUserHandle h, uint32_t instance, const uint8_t* bus_value,
                                    bmic_sense_bus_parameters_t* buf, cobalt_error_info_t* err)
{
    return senseBus(NATIVE, bus_value, buf, err);
}

int bmic_nqncb_sense_subsystem_info(vmk_MgmtUserHandle h, uint32_t instance, bmic_sense_subsystem_info_t* buf,
                                    cobalt_error_info_t* err)
{
    return buf == nullptr ? -1 : bmicRead(NATIVE, 0x66, 0, buf, sizeof *buf, err);
}

int bmic_nqncb_posted_write_status(vmk_MgmtUserHandle h, uint32_t instance, bmic_posted_write_status_t* buf,
                                   cobalt_error_info_t* err)
{
    return buf == nullptr ? -1 : bmicRead(NATIVE, 0xC1, 0, buf, sizeof *buf, err);
}

int bmic_nqncb_sense_monitor_and_performance_statistics(vmk_MgmtUserHandle h, uint32_t instance, int drive,
                                                        int since_flag,
                                                        bmic_sense_monitor_and_performance_statistics_t* buf,
                                                        cobalt_error_info_t* err)
{
    return mnpStats(NATIVE, drive, since_flag, buf, err);
}

int bmic_nqncb_sense_erase_progress(vmk_MgmtUserHandle h, uint32_t instance, void* buf, cobalt_error_info_t* err)
{
    return eraseProgress(NATIVE, buf, err);
}

int bmic_nqncb_get_mirror_drive_pairs_and_parity_drive_groups(vmk_MgmtUserHandle h, uint32_t instance, int ld,
                                                              void* buf, uint32_t size, cobalt_error_info_t* err)
{
    return mirrorPairs(NATIVE, ld, buf, size, err);
}

int bmic_nqncb_allocate_and_get_mirror_drive_pairs_and_parity_drive_groups(vmk_MgmtUserHandle h, uint32_t instance,
                                                                           int ld, void** buf, uint32_t* size,
                                                                           cobalt_error_info_t* err)
{
    return mirrorPairsAlloc(NATIVE, ld, buf, size, err);
}

int bmic_nqncb_fail_physical_drive(vmk_MgmtUserHandle h, uint32_t instance, uint32_t drive, cobalt_error_info_t* err)
{
    return failDrive(NATIVE, drive, err);
}

int bmic_nqncb_blink_physical_drives(vmk_MgmtUserHandle h, uint32_t instance, bmic_blink_physical_drives_t* rec,
                                     uint32_t size, cobalt_error_info_t* err)
{
    return blinkDrives(NATIVE, rec, size, err);
}

int bmic_nqncb_blink_physical_drive(vmk_MgmtUserHandle h, uint32_t instance, int drive, uint32_t tenths)
{
    return blinkOne(NATIVE, drive, tenths);
}

int bmic_nqncb_blink_physical_drive_set(vmk_MgmtUserHandle h, uint32_t instance, const uint8_t* set, int setsize,
                                        uint32_t tenths)
{
    return blinkSet(NATIVE, set, setsize, tenths);
}

int bmic_nqncb_stop_blinking_drives(vmk_MgmtUserHandle h, uint32_t instance) { return stopBlinking(NATIVE); }

#undef NATIVE

} // extern "C"

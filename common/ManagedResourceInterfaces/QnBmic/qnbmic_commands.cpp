// The controller commands, each built once for both transports, and their
// device-node forms.

#include <cassert>
#include <cstdlib>
#include <cstring>

#include "qnbmic_internal.h"

namespace QnBmic {

namespace {

const uint32_t kLdStatusSize = sizeof(bmic_identify_logical_drive_status_t);
const uint32_t kMirrorMin = sizeof(bmic_mirror_drive_pairs_and_parity_groups);
const uint32_t kMirrorMax = 23100;
const uint32_t kEraseSize = 8704;

bool good(int rc, const cobalt_error_info_t& err) { return rc == 0 && err.command_status == 0; }

void put32be(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}

} // namespace

int identifyController(const Target& t, bmic_identify_controller_t* buf, cobalt_error_info_t* err)
{
    if (buf == nullptr)
        return -1;
    return bmicRead(t, 0x11, 0, buf, sizeof *buf, err);
}

int identifyPhysical(const Target& t, int drive, void* buf, uint32_t size, cobalt_error_info_t* err)
{
    if (buf == nullptr)
        return -1;
    if (err != nullptr)
        memset(err, 0, sizeof *err);
    uint8_t cdb[16];
    bmicBlock(cdb, BMIC_XFER_READ, 0x15, 0, size);
    // The drive's low byte goes in byte 2 when the command is addressed to
    // the controller itself, in byte 5 otherwise.
    cdb[1] = 0;
    if (t.lunIsZero())
        cdb[2] = static_cast<uint8_t>(drive & 0xFF);
    else
        cdb[5] = static_cast<uint8_t>(drive & 0xFF);
    cdb[9] = static_cast<uint8_t>((drive >> 8) & 0xFF);
    return send(t, cdb, 10, BMIC_XFER_READ, buf, size, err);
}

int ldStatusAlloc(const Target& t, int ld, bmic_identify_logical_drive_status_t** buf, uint32_t* size,
                  cobalt_error_info_t* err)
{
    if (buf == nullptr || size == nullptr)
        return -1;
    uint32_t cur = *size < kLdStatusSize ? kLdStatusSize : *size;
    void* b = *buf;
    if (b == nullptr || cur != *size) {
        void* n = realloc(b, cur);
        if (n == nullptr)
            return -1;
        b = n;
    }
    cobalt_error_info_t local;
    cobalt_error_info_t* e = err != nullptr ? err : &local;
    for (;;) {
        memset(b, 0, cur);
        int rc = bmicRead(t, 0x12, ld, b, cur, e);
        if (rc != 0) {
            free(b);
            *buf = nullptr;
            *size = 0;
            return rc;
        }
        uint32_t total = bmic32_to_cpu(static_cast<uint8_t*>(b) + 1020);
        bool sizeable = e->command_status == 0 || e->command_status == BMIC_COMMAND_STATUS_DATA_UNDERRUN ||
                        e->command_status == BMIC_COMMAND_STATUS_DATA_OVERRUN;
        // Done when the whole structure came, when the controller refused
        // the command, or when it asks for the size it already has.
        if ((e->command_status == 0 && cur >= total) || !sizeable || total == cur || total < kLdStatusSize ||
            total > 0xFFFF) {
            *buf = static_cast<bmic_identify_logical_drive_status_t*>(b);
            *size = cur;
            return 0;
        }
        free(b);
        cur = total;
        b = malloc(cur);
        if (b == nullptr) {
            *buf = nullptr;
            *size = 0;
            return -1;
        }
    }
}

int blinkDrives(const Target& t, bmic_blink_physical_drives_t* rec, uint32_t size, cobalt_error_info_t* err)
{
    if (rec == nullptr)
        return -1;
    uint8_t cdb[16];
    memset(cdb, 0, sizeof cdb);
    cdb[0] = 0x26;
    cdb[6] = 0x16;
    return send(t, cdb, 16, BMIC_XFER_WRITE, rec, size, err);
}

namespace {

int blinkRecord(const Target& t, bmic_blink_physical_drives_t* rec)
{
    cobalt_error_info_t err;
    memset(&err, 0, sizeof err);
    return good(blinkDrives(t, rec, sizeof *rec, &err), err) ? 0 : -1;
}

} // namespace

int blinkOne(const Target& t, int drive, uint32_t tenths)
{
    if (drive < 0 || drive > 255)
        return -1;
    bmic_blink_physical_drives_t* rec =
        static_cast<bmic_blink_physical_drives_t*>(calloc(1, sizeof(bmic_blink_physical_drives_t)));
    if (rec == nullptr)
        return -1;
    rec->blink_duration_10ths_of_seconds = tenths;
    rec->blink_seek_enable[drive] = 1;
    int rc = blinkRecord(t, rec);
    free(rec);
    return rc;
}

int blinkSet(const Target& t, const uint8_t* set, int setsize, uint32_t tenths)
{
    if (setsize > 256 || setsize < 0 || (set == nullptr && setsize > 0))
        return -1;
    bmic_blink_physical_drives_t* rec =
        static_cast<bmic_blink_physical_drives_t*>(calloc(1, sizeof(bmic_blink_physical_drives_t)));
    if (rec == nullptr)
        return -1;
    rec->blink_duration_10ths_of_seconds = tenths;
    if (setsize > 0)
        memcpy(rec->blink_seek_enable, set, setsize);
    int rc = blinkRecord(t, rec);
    free(rec);
    return rc;
}

int stopBlinking(const Target& t) { return blinkSet(t, nullptr, 0, 0); }

int senseConfiguration(const Target& t, uint8_t code, uint32_t ld, bmic_sense_configuration_t* buf,
                       cobalt_error_info_t* err)
{
    assert((ld & 0xffff0000) == 0);
    if (buf == nullptr)
        return -1;
    return bmicRead(t, code, static_cast<int>(ld), buf, sizeof *buf, err);
}

int mirrorPairs(const Target& t, int ld, void* buf, uint32_t size, cobalt_error_info_t* err)
{
    if (size > 65535 || ld > 255 || ld < 0 || buf == nullptr)
        return -1;
    uint8_t cdb[16];
    memset(cdb, 0, sizeof cdb);
    cdb[0] = 0x26;
    cdb[1] = static_cast<uint8_t>(ld);
    cdb[6] = 0x5D;
    cdb[7] = static_cast<uint8_t>(size >> 8);
    cdb[8] = static_cast<uint8_t>(size);
    return send(t, cdb, 16, BMIC_XFER_READ, buf, size, err);
}

int mirrorPairsAlloc(const Target& t, int ld, void** buf, uint32_t* size, cobalt_error_info_t* err)
{
    if (buf == nullptr || size == nullptr)
        return -1;
    cobalt_error_info_t local;
    cobalt_error_info_t* e = err != nullptr ? err : &local;
    uint32_t cur = kMirrorMin;
    void* b = calloc(1, cur);
    if (b == nullptr)
        return -1;
    for (;;) {
        int rc = mirrorPairs(t, ld, b, cur, e);
        uint32_t total = bmic32_to_cpu(static_cast<uint8_t*>(b) + 516);
        if (total > kMirrorMax)
            total = kMirrorMax;
        if (rc == 0 && e->command_status == BMIC_COMMAND_STATUS_DATA_OVERRUN && cur < total) {
            free(b);
            cur = total;
            b = calloc(1, cur);
            if (b == nullptr)
                return -1;
            continue;
        }
        *buf = b;
        *size = cur;
        return rc;
    }
}

int senseBus(const Target& t, const uint8_t* value, bmic_sense_bus_parameters_t* buf, cobalt_error_info_t* err)
{
    if (buf == nullptr || value == nullptr)
        return -1;
    uint8_t cdb[16];
    memset(cdb, 0, sizeof cdb);
    cdb[0] = 0x26;
    memcpy(cdb + 2, value, 4);
    cdb[6] = 0x65;
    return send(t, cdb, 16, BMIC_XFER_READ, buf, sizeof *buf, err);
}

int mnpStats(const Target& t, int drive, int since, bmic_sense_monitor_and_performance_statistics_t* buf,
             cobalt_error_info_t* err)
{
    if (buf == nullptr)
        return -1;
    uint8_t cdb[16];
    memset(cdb, 0, sizeof cdb);
    cdb[0] = 0x26;
    cdb[2] = static_cast<uint8_t>(drive & 0xFF);
    cdb[3] = static_cast<uint8_t>(since & 1);
    cdb[4] = 2;
    cdb[6] = 0xA0;
    cdb[9] = static_cast<uint8_t>((drive >> 8) & 0xFF);
    return send(t, cdb, 16, BMIC_XFER_READ, buf, sizeof *buf, err);
}

int eraseProgress(const Target& t, void* buf, cobalt_error_info_t* err)
{
    if (buf == nullptr)
        return -1;
    uint8_t cdb[16];
    memset(cdb, 0, sizeof cdb);
    cdb[0] = 0x26;
    cdb[6] = 0xE5;
    cdb[7] = static_cast<uint8_t>(kEraseSize >> 8);
    cdb[8] = static_cast<uint8_t>(kEraseSize & 0xFF);
    return send(t, cdb, 16, BMIC_XFER_READ, buf, kEraseSize, err);
}

int failDrive(const Target& t, uint32_t drive, cobalt_error_info_t* err)
{
    uint8_t data[4] = {static_cast<uint8_t>(drive), static_cast<uint8_t>(drive >> 8),
                       static_cast<uint8_t>(drive >> 16), static_cast<uint8_t>(drive >> 24)};
    uint8_t cdb[16];
    memset(cdb, 0, sizeof cdb);
    cdb[0] = 0x27;
    cdb[6] = 0xF1;
    cdb[8] = 4;
    return send(t, cdb, 16, BMIC_XFER_WRITE, data, sizeof data, err);
}

int notifyOnEvent(const Target& t, bmic_notify_on_event_t* buf, cobalt_error_info_t* err)
{
    if (buf == nullptr)
        return -1;
    uint8_t cdb[16];
    memset(cdb, 0, sizeof cdb);
    cdb[0] = 0xC0;
    cdb[1] = 0xD0;
    cdb[7] = 0x01;
    put32be(cdb + 8, sizeof *buf);
    return send(t, cdb, 16, BMIC_XFER_READ, buf, sizeof *buf, err);
}

int inquiry(const Target& t, uint8_t page, void* buf, uint8_t len, cobalt_error_info_t* err)
{
    if (buf == nullptr)
        return -1;
    uint8_t cdb[6] = {0x12, static_cast<uint8_t>(page != 0 ? 1 : 0), page, 0, len, 0};
    return send(t, cdb, 6, BMIC_XFER_READ, buf, len, err);
}

} // namespace QnBmic

using namespace QnBmic;

extern "C" {

#define NODE nodeTarget(fd, lun)

int bmic_identify_controller(int fd, const uint8_t* lun, bmic_identify_controller_t* buf, cobalt_error_info_t* err)
{
    return identifyController(NODE, buf, err);
}

int bmic_identify_logical_drive(int fd, const uint8_t* lun, int ld, bmic_identify_logical_drive_t* buf,
                                cobalt_error_info_t* err)
{
    return buf == nullptr ? -1 : bmicRead(NODE, 0x10, ld, buf, sizeof *buf, err);
}

int bmic_identify_logical_drive_status(int fd, const uint8_t* lun, int ld, bmic_identify_logical_drive_status_t* buf,
                                       cobalt_error_info_t* err)
{
    return buf == nullptr ? -1 : bmicRead(NODE, 0x12, ld, buf, sizeof *buf, err);
}

int bmic_identify_logical_drive_status_alloc(int fd, const uint8_t* lun, int ld,
                                             bmic_identify_logical_drive_status_t** buf, uint32_t* size,
                                             cobalt_error_info_t* err)
{
    return ldStatusAlloc(NODE, ld, buf, size, err);
}

int bmic_identify_physical_device(int fd, const uint8_t* lun, int drive, bmic_identify_physical_device_t* buf,
                                  cobalt_error_info_t* err)
{
    return identifyPhysical(NODE, drive, buf, sizeof(bmic_identify_physical_device_t), err);
}

int bmic_small_identify_physical_device(int fd, const uint8_t* lun, int drive,
                                        bmic_small_identify_physical_device_t* buf, cobalt_error_info_t* err)
{
    return identifyPhysical(NODE, drive, buf, sizeof(bmic_small_identify_physical_device_t), err);
}

int bmic_blink_physical_drives(int fd, const uint8_t* lun, bmic_blink_physical_drives_t* rec, uint32_t size,
                               cobalt_error_info_t* err)
{
    return blinkDrives(NODE, rec, size, err);
}

int bmic_blink_physical_drive(int fd, const uint8_t* lun, int drive, uint32_t tenths)
{
    return blinkOne(NODE, drive, tenths);
}

int bmic_blink_physical_drive_set(int fd, const uint8_t* lun, const uint8_t* set, int setsize, uint32_t tenths)
{
    return blinkSet(NODE, set, setsize, tenths);
}

int bmic_stop_blinking_drives(int fd, const uint8_t* lun) { return stopBlinking(NODE); }

int bmic_sense_configuration(int fd, const uint8_t* lun, uint32_t ld, bmic_sense_configuration_t* buf,
                             cobalt_error_info_t* err)
{
    return senseConfiguration(NODE, 0x50, ld, buf, err);
}

int bmic_sense_original_configuration(int fd, const uint8_t* lun, uint32_t ld, bmic_sense_configuration_t* buf,
                                      cobalt_error_info_t* err)
{
    return senseConfiguration(NODE, 0x55, ld, buf, err);
}

int bmic_get_mirror_drive_pairs_and_parity_drive_groups(int fd, const uint8_t* lun, int ld, void* buf, uint32_t size,
                                                        cobalt_error_info_t* err)
{
    return mirrorPairs(NODE, ld, buf, size, err);
}

int bmic_allocate_and_get_mirror_drive_pairs_and_parity_drive_groups(int fd, const uint8_t* lun, int ld, void** buf,
                                                                     uint32_t* size, cobalt_error_info_t* err)
{
    return mirrorPairsAlloc(NODE, ld, buf, size, err);
}

int bmic_sense_controller_parameters(int fd, const uint8_t* lun, bmic_controller_parameters_t* buf,
                                     cobalt_error_info_t* err)
{
    return buf == nullptr ? -1 : bmicRead(NODE, 0x64, 0, buf, sizeof *buf, err);
}

int bmic_sense_bus_parameters(int fd, const uint8_t* lun, const uint8_t* bus_value, bmic_sense_bus_parameters_t* buf,
                              cobalt_error_info_t* err)
{
    return senseBus(NODE, bus_value, buf, err);
}

uint8_t bmic_sense_bus_parameters_init_scsi_box_and_bus(uint8_t* value, uint8_t box, uint8_t bus)
{
    value[0] = 0;
    value[1] = 0;
    value[2] = box;
    value[3] = bus;
    return bus;
}

uint8_t bmic_sense_bus_parameters_init_sas_box_index(uint8_t* value, uint8_t box_index)
{
    value[0] = 0;
    value[1] = 0;
    value[2] = 0;
    value[3] = box_index;
    return box_index;
}

int bmic_sense_subsystem_info(int fd, const uint8_t* lun, bmic_sense_subsystem_info_t* buf, cobalt_error_info_t* err)
{
    return buf == nullptr ? -1 : bmicRead(NODE, 0x66, 0, buf, sizeof *buf, err);
}

int bmic_pause_background_activity(int fd, const uint8_t* lun, int disable_hotplug_events, cobalt_error_info_t* err)
{
    uint8_t* buf = static_cast<uint8_t*>(calloc(1, 512));
    if (buf == nullptr)
        return -1;
    uint8_t cdb[16];
    memset(cdb, 0, sizeof cdb);
    cdb[0] = 0x26;
    cdb[5] = disable_hotplug_events ? 1 : 0;
    cdb[6] = 0x98;
    int rc = send(NODE, cdb, 16, BMIC_XFER_READ, buf, 512, err);
    free(buf);
    return rc;
}

int bmic_resume_background_activity(int fd, const uint8_t* lun, cobalt_error_info_t* err)
{
    uint8_t* buf = static_cast<uint8_t*>(calloc(1, 512));
    if (buf == nullptr)
        return -1;
    uint8_t cdb[16];
    memset(cdb, 0, sizeof cdb);
    cdb[0] = 0x26;
    cdb[6] = 0x99;
    int rc = send(NODE, cdb, 16, BMIC_XFER_READ, buf, 512, err);
    free(buf);
    return rc;
}

int bmic_sense_monitor_and_performance_statistics(int fd, const uint8_t* lun, int drive, int since_flag,
                                                  bmic_sense_monitor_and_performance_statistics_t* buf,
                                                  cobalt_error_info_t* err)
{
    return mnpStats(NODE, drive, since_flag, buf, err);
}

int bmic_posted_write_status(int fd, const uint8_t* lun, bmic_posted_write_status_t* buf, cobalt_error_info_t* err)
{
    return buf == nullptr ? -1 : bmicRead(NODE, 0xC1, 0, buf, sizeof *buf, err);
}

int bmic_sense_erase_progress(int fd, const uint8_t* lun, void* buf, cobalt_error_info_t* err)
{
    return eraseProgress(NODE, buf, err);
}

int bmic_fail_physical_drive(int fd, const uint8_t* lun, uint32_t drive, cobalt_error_info_t* err)
{
    return failDrive(NODE, drive, err);
}

int bmic_notify_on_event(int fd, const uint8_t* lun, bmic_notify_on_event_t* buf, cobalt_error_info_t* err)
{
    return notifyOnEvent(NODE, buf, err);
}

int bmic_inquiry(int fd, const uint8_t* lun, uint8_t page, void* buf, uint8_t len, cobalt_error_info_t* err)
{
    return inquiry(NODE, page, buf, len, err);
}

#undef NODE

} // extern "C"
